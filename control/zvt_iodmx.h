#pragma once
// The DMX input device (Enttec serial interface and Art-Net). One instance,
// kept in global_iodmx; created first of the input devices. Its keys are
// universe 0 and the channel 1 to 512.

#include "control/zvt_iobase.h"

class zvt_iodmx : public zvt_iobase {
public:
    zvt_iodmx() : zvt_iobase("dmxmappings") {}

    // The channel number; "---" for no key.
    wxString event_to_text(int keyA, int keyB) const override;
    // Universe 0 and the number; no key (-33, -33) for a text that is no number.
    void text_to_event(const wxString& text, int& keyA, int& keyB) const override;

private:
    // Route formulas read the device through dmx() while it exists.
    zvt_providerlist<const zvt_route::t_last_values>::t_entry route_input{
        zvt_route::last_values(zvt_route::t_input::dmx), *this};
};
