#pragma once
// A command receiver that applies a value only once a fixed delay has passed
// without a newer one: a burst of remote values ends in one command, with
// the last value.

#include "widgets/zvt_commandreceiver.h"

class zvt_commandreceiver_delayed : public zvt_commandreceiver {
public:
    explicit zvt_commandreceiver_delayed(int delay_ms);

    // Applies a waiting value more than the delay after it was requested and
    // sends (command id, value as requested, 0, 4); then the base tick.
    void tick() override;
    // Requests the value as set_value does; sends nothing itself.
    bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) override;
    // Requests the value and restarts the delay; the value itself waits.
    // A NaN or infinite value is ignored.
    void set_value(float v) override;

private:
    int request_time = 0;
    int delay;
    float requested_value = 0.0f;
    bool pending = false;
};
