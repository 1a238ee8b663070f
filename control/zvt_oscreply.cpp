#include "control/zvt_oscreply.h"

#include "control/zvt_osc.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"

#include <oscpack/osc/OscOutboundPacketStream.h>
#include <oscpack/osc/OscReceivedElements.h>

#include <cstring>
#include <vector>

std::atomic<long> zvt_oscreply::dropped{0};

namespace {

const char* const reply_address = "/zvt/reply";

// An OSC string: its bytes, a terminating zero, padded to four.
std::size_t padded_string(std::size_t length) {
    return (length + 4) & ~std::size_t(3);
}

} // namespace

bool zvt_oscreply::send(const osc::ReceivedMessage& request, const wxString& message_id,
                        std::size_t argument_bytes, std::size_t argument_count,
                        const std::function<void(osc::OutboundPacketStream&)>& add_arguments) {
    const std::string id = message_id.ToStdString();
    const char* pattern = request.AddressPattern();
    const std::size_t pattern_length = std::strlen(pattern);
    // Bundle head and time tag, element size, address, type tags (a comma,
    // one per argument), the id, the pattern, the time tag argument.
    const std::size_t type_tags = argument_count + 4;
    const std::size_t size = 16 + 4 + padded_string(std::strlen(reply_address)) + padded_string(type_tags) +
                             (id.empty() ? 0 : padded_string(id.size())) + padded_string(pattern_length) + 8 +
                             argument_bytes;
    if (size > max_datagram) {
        ++dropped;
        report_error(wxString::Format("OSC reply to a %zu-byte address dropped: it does not fit a datagram",
                                      pattern_length));
        return false;
    }
    if (!global_osc)
        return false;
    std::vector<char> buffer(size);
    osc::OutboundPacketStream packet(buffer.data(), buffer.size());
    try {
        packet << osc::BeginBundleImmediate << osc::BeginMessage(reply_address);
        if (!id.empty())
            packet << id.c_str();
        packet << pattern << osc::TimeTag(1);
        add_arguments(packet);
        packet << osc::EndMessage << osc::EndBundle;
    } catch (const osc::Exception& error) {
        // The size bound above makes this a fault of the caller's bound.
        ++dropped;
        report_error(wxString("OSC reply dropped: ") + error.what());
        return false;
    }
    global_osc->send_to_reply_peer(packet);
    return true;
}
