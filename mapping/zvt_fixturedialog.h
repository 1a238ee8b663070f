#pragma once
// What a pixel grabber asks of the "DMX Grabber" dialog, which lives in a
// layer above: to edit a fixture and a start channel. The dialog's owner
// enters a server for as long as it exists; without one nothing is asked.
// GUI thread only.

#include "core/zvt_providerlist.h"

class zvt_dmx_fixture_model;

class zvt_fixturedialog {
public:
    zvt_fixturedialog() = default;
    zvt_fixturedialog(const zvt_fixturedialog&) = delete;
    zvt_fixturedialog& operator=(const zvt_fixturedialog&) = delete;
    virtual ~zvt_fixturedialog() = default;

    // Shows the dialog modally on the fixture and start channel; true when
    // it ended with OK, and both then hold what it built. On Cancel they may
    // hold a loaded file's fixture: callers hand in copies.
    virtual bool define(zvt_dmx_fixture_model& fixture, int& start_channel) = 0;

    // Null while nobody serves it.
    static zvt_fixturedialog* current() { return servers().current(); }
    static zvt_providerlist<zvt_fixturedialog>& servers();
};
