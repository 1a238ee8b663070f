/*
 * Builds one outgoing packet: four header bytes, the payload, then the end delimiter.
 */
#include "control/zvt_enttecpacket.h"

#include <algorithm>

namespace {
const std::size_t header_size = 4;
} // namespace

std::vector<unsigned char> zvt_enttecpacket::encode(unsigned char label, const unsigned char* payload,
                                                    std::size_t length) {
    // A 513-byte DMX payload makes a 518-byte packet.
    std::vector<unsigned char> packet(header_size + length + 1);
    packet[0] = start_delimiter;
    packet[1] = label;
    // A length of 513 (0x201) gives a low byte of 0x01 and a high byte of 0x02.
    packet[2] = (unsigned char)(length & 0xFF);
    packet[3] = (unsigned char)((length >> 8) & 0xFF);
    if (length > 0)
        std::copy_n(payload, length, packet.begin() + header_size);
    packet.back() = end_delimiter;
    return packet;
}
