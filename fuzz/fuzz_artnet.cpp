// Datagrams arriving at the Art-Net node: the reader never reads past the
// datagram (it is copied into a buffer of exactly its size), an ArtDmx is
// taken exactly when its length is not 0 and its data lies within it, and an
// ArtPoll is answered by one 239-byte ArtPollReply whose names end within
// their fields.
#include "zvt_fuzzsupport.h"

#include "platform/zvt_artnetpacket.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> datagram(data, data + size);
    zvt_artnetpacket::t_dmx dmx;
    const zvt_artnetpacket::t_kind kind = zvt_artnetpacket::read(datagram.data(), datagram.size(), dmx);
    if (kind == zvt_artnetpacket::t_kind::dmx) {
        zvt_fuzz::require(dmx.data >= datagram.data() + 18 && dmx.data + dmx.length <= datagram.data() + size,
                          "ArtDmx data lies within the datagram");
        zvt_fuzz::require(dmx.length > 0, "ArtDmx lengths are not 0", std::to_string(dmx.length));
    }
    const bool art_dmx =
        size >= 18 && std::memcmp(data, "Art-Net\0", 8) == 0 && data[8] == 0x00 && data[9] == 0x50;
    if (art_dmx) {
        const std::size_t length = std::size_t(data[16]) << 8 | data[17];
        zvt_fuzz::require((kind == zvt_artnetpacket::t_kind::dmx) == (length > 0 && length <= size - 18),
                          "an ArtDmx is taken exactly when its length is not 0 and fits",
                          std::to_string(length));
    }
    if (kind == zvt_artnetpacket::t_kind::poll) {
        zvt_artnetpacket::t_identity identity;
        identity.short_name = std::string(reinterpret_cast<const char*>(data), size);
        identity.long_name = identity.short_name;
        const auto reply = zvt_artnetpacket::poll_reply(identity);
        zvt_fuzz::require(reply.size() == 239 && reply[8] == 0x00 && reply[9] == 0x21,
                          "an ArtPoll gets one ArtPollReply");
        zvt_fuzz::require(reply[26 + 17] == 0 && reply[44 + 63] == 0, "the names end within their fields");
    }
    return 0;
}
