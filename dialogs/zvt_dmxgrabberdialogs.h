#pragma once
// Serves the pixel grabbers' "Define Fixture ": shows the "DMX Grabber"
// dialog over the fixture and start channel they hand in. Entered for as
// long as it exists. GUI thread only.

#include "mapping/zvt_fixturedialog.h"

class wxWindow;

class zvt_dmxgrabberdialogs : public zvt_fixturedialog {
public:
    // The dialogs' parent (the main frame); null for none.
    explicit zvt_dmxgrabberdialogs(wxWindow* parent) : parent(parent) {}

    bool define(zvt_dmx_fixture_model& fixture, int& start_channel) override;

private:
    wxWindow* parent;
    zvt_providerlist<zvt_fixturedialog>::t_entry entry{servers(), *this};
};
