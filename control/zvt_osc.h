#pragma once
// The OSC manager: receives OSC datagrams on its own thread, queues them,
// and dispatches them once per paint to the widgets their addresses name.
// One instance, kept in global_osc.

class zvt_osc {
public:
    zvt_osc() = default;
    zvt_osc(const zvt_osc&) = delete;
    zvt_osc& operator=(const zvt_osc&) = delete;

    // Dispatches the packets received since the last paint. GUI thread, first
    // in every painted frame.
    void process_received();
};
