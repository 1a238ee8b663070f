#pragma once
// The Art-Net datagrams a receiving node reads and writes: ArtDmx
// ("Art-Net\0", OpCode 0x5000 little-endian at 8, SubUni at 14, Net at 15,
// the data length big-endian at 16, the data from 18) and ArtPoll (0x2000),
// answered by a 239-byte ArtPollReply (0x2100).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class zvt_artnetpacket {
public:
    static constexpr int udp_port = 6454;
    static constexpr std::size_t reply_size = 239;

    enum class t_kind { dmx, poll, malformed };

    struct t_dmx {
        int net = 0;
        int sub_uni = 0;
        const unsigned char* data = nullptr;
        // 1 or more, and within the datagram; may exceed a universe. Art-Net
        // asks senders for an even length, but an odd one still carries
        // every channel it counts.
        std::size_t length = 0;
    };

    // The subnet and the port are a nibble each of the universe's SubUni.
    static constexpr int most_switch = 15;

    // What the node tells pollers about itself.
    struct t_identity {
        // Host byte order.
        std::uint32_t address = 0;
        // 0 .. most_switch each.
        int subnet = 0;
        int port = 0;
        std::string short_name;
        std::string long_name;
    };

    // Never reads past the datagram. Other OpCodes, short datagrams and ArtDmx
    // with a data length of 0 or past the end are malformed.
    static t_kind read(const unsigned char* datagram, std::size_t size, t_dmx& dmx);
    // One input universe (port 0) of the node: output to Art-Net's view,
    // SwOut the port address; names cut to 17 and 63 characters.
    static std::array<unsigned char, reply_size> poll_reply(const t_identity& identity);
};
