#pragma once
// Where replies to the OSC peer go, for code below the OSC object (the
// compression thread reports a finished movie from its own thread). The OSC
// object enters itself while it exists; without it a reply goes nowhere.

#include <atomic>

namespace osc {
class OutboundPacketStream;
}

class zvt_replypeer {
public:
    zvt_replypeer() = default;
    zvt_replypeer(const zvt_replypeer&) = delete;
    zvt_replypeer& operator=(const zvt_replypeer&) = delete;
    virtual ~zvt_replypeer() = default;

    virtual void send_to_reply_peer(const osc::OutboundPacketStream& packet) = 0;

    // Whether a reply would go anywhere. Any thread.
    static bool present();
    // Through the entered peer, or nowhere. Any thread.
    static void send(const osc::OutboundPacketStream& packet);
    static void enter(zvt_replypeer* peer);
    // Withdraws the peer if it is the one entered.
    static void withdraw(zvt_replypeer* going);

private:
    static std::atomic<zvt_replypeer*>& entered();
};
