/*
 * Hands each received datagram to the owner's queue without parsing it.
 */
#include "control/OscListener.h"

#include "control/zvt_osc.h"

void OscListener::ProcessPacket(const char* data, int size, const IpEndpointName& sender) {
    try {
        owner.queue_packet(data, size, sender);
    } catch (...) {
    }
}
