#pragma once
// The MIDI input device. One instance, kept in global_iomidi; created after
// the DMX device. Its keys are the channel (the status byte's low four bits)
// and the first data byte.

#include "control/zvt_iobase.h"

class zvt_iomidi : public zvt_iobase {
public:
    zvt_iomidi() : zvt_iobase("midimappings") {}

    // "keyA/keyB" in decimal; "--/--" for no key.
    wxString event_to_text(int keyA, int keyB) const override;
    // Two whole decimal numbers between "/", empty pieces skipped; anything
    // else is no key (-33, -33).
    void text_to_event(const wxString& text, int& keyA, int& keyB) const override;
};
