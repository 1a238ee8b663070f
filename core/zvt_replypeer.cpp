/*
 * The entered peer lives in one atomic function-local static. withdraw empties it only while it
 * still holds the leaving peer, so a peer entered later is not erased.
 */
#include "core/zvt_replypeer.h"

bool zvt_replypeer::present() {
    return entered().load() != nullptr;
}

void zvt_replypeer::send(const osc::OutboundPacketStream& packet) {
    if (zvt_replypeer* peer = entered().load())
        peer->send_to_reply_peer(packet);
}

void zvt_replypeer::enter(zvt_replypeer* peer) {
    entered().store(peer);
}

void zvt_replypeer::withdraw(zvt_replypeer* going) {
    zvt_replypeer* expected = going;
    entered().compare_exchange_strong(expected, nullptr);
}

std::atomic<zvt_replypeer*>& zvt_replypeer::entered() {
    static std::atomic<zvt_replypeer*> peer{nullptr};
    return peer;
}
