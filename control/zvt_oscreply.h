#pragma once
// A reply under "/zvt/reply" to a received OSC request: a bundle with the
// immediate time tag holding one message whose arguments are the request's
// message id (only when it has one), the request's address pattern, the
// time tag 1, and then what the replying object adds. The packet buffer is
// sized from its content, so a long address never runs over it; a reply
// that would not fit one UDP datagram is dropped and counted instead of
// being cut. Sent to the reply peer through global_osc. GUI thread.

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <functional>

namespace osc {
class OutboundPacketStream;
class ReceivedMessage;
} // namespace osc

class zvt_oscreply {
public:
    // The largest payload one UDP datagram over IPv4 carries.
    static constexpr std::size_t max_datagram = 65507;

    // argument_bytes: an upper bound of what add_arguments writes, type tags
    // not counted. False when nothing was sent: the reply did not fit a
    // datagram (counted), or there is no OSC manager.
    static bool send(const osc::ReceivedMessage& request, const wxString& message_id,
                     std::size_t argument_bytes, std::size_t argument_count,
                     const std::function<void(osc::OutboundPacketStream&)>& add_arguments);

    // Replies dropped because they would not fit a datagram.
    static long get_dropped() { return dropped.load(); }

private:
    static std::atomic<long> dropped;
};
