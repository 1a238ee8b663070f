/*
 * Postpones values: set_value and receive_osc only record the value and the canvas clock, and tick
 * applies it and sends one command once the delay has passed.
 */
#include "widgets/zvt_commandreceiver_delayed.h"

#include "core/zvt_globals.h"

#include <oscpack/osc/OscReceivedElements.h>

#include <cmath>

zvt_commandreceiver_delayed::zvt_commandreceiver_delayed(int delay_ms) : delay(delay_ms) {}

void zvt_commandreceiver_delayed::tick() {
    // The wait must exceed the delay: with a delay of 100 and a request at 1000, the first tick
    // with the clock past 1100 applies it.
    if (pending && frame_time_ms - request_time > delay) {
        pending = false;
        // The base setter: this class's set_value would only request it again.
        zvt_commandreceiver::set_value(requested_value);
        send_command(requested_value, 0.0f, 4.0f);
    }
    zvt_commandreceiver::tick();
}

bool zvt_commandreceiver_delayed::receive_osc(const osc::ReceivedMessage& message,
                                              const wxString& message_id) {
    float number = 1.0f;
    // A message without arguments requests 1; an argument that is not a number rejects the message
    // and leaves any waiting value alone.
    if (message.ArgumentCount() != 0 && !osc_number(message, message_id, number))
        return false;
    set_value(number);
    return true;
}

void zvt_commandreceiver_delayed::set_value(float v) {
    if (!std::isfinite(v))
        return;
    request_time = frame_time_ms;
    requested_value = v;
    pending = true;
}
