/*
 * Turns incoming Art-Net datagrams into a kind and, for ArtDmx, a view of the data inside the
 * datagram, and builds the fixed-size ArtPollReply. read checks the ID and OpCode before any other
 * field. poll_reply fills only the fields at the offsets below and leaves the rest zero.
 */
#include "platform/zvt_artnetpacket.h"

#include <algorithm>
#include <cstring>

namespace {

const unsigned char art_net_id[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
const unsigned op_dmx = 0x5000;
const unsigned op_poll = 0x2000;
const unsigned op_poll_reply = 0x2100;
const std::size_t dmx_header = 18;
const std::size_t poll_size = 12;

// These are byte offsets into the ArtPollReply.
const std::size_t at_ip = 10, at_port = 14, at_net_switch = 18, at_sub_switch = 19, at_short_name = 26,
                  at_long_name = 44, at_num_ports = 172, at_port_types = 174, at_sw_out = 190;
const std::size_t short_name_size = 18, long_name_size = 64;
const unsigned char port_outputs_to_art_net = 0x80;

void put_name(unsigned char* field, std::size_t size, const std::string& name) {
    // At most size - 1 bytes are copied into a zeroed reply, so each name field keeps a
    // terminating zero.
    std::memcpy(field, name.data(), std::min(name.size(), size - 1));
}

} // namespace

zvt_artnetpacket::t_kind zvt_artnetpacket::read(const unsigned char* datagram, std::size_t size, t_dmx& dmx) {
    // 12 bytes is the shortest accepted datagram; it covers the ID and the OpCode read next.
    if (size < poll_size || std::memcmp(datagram, art_net_id, sizeof art_net_id) != 0)
        return t_kind::malformed;
    const unsigned op_code = datagram[8] | unsigned(datagram[9]) << 8;
    if (op_code == op_poll)
        return t_kind::poll;
    // ArtDmx needs its full 18-byte header before its length can be read.
    if (op_code != op_dmx || size < dmx_header)
        return t_kind::malformed;
    // The length is big-endian: bytes 0x02 0x00 give 512. It must fit in what follows the header.
    const std::size_t length = std::size_t(datagram[16]) << 8 | datagram[17];
    if (length == 0 || length > size - dmx_header)
        return t_kind::malformed;
    dmx.sub_uni = datagram[14];
    dmx.net = datagram[15];
    // The data points into the caller's datagram buffer and is valid only while that buffer holds
    // this datagram.
    dmx.data = datagram + dmx_header;
    dmx.length = length;
    return t_kind::dmx;
}

std::array<unsigned char, zvt_artnetpacket::reply_size>
zvt_artnetpacket::poll_reply(const t_identity& identity) {
    std::array<unsigned char, reply_size> reply{};
    std::memcpy(reply.data(), art_net_id, sizeof art_net_id);
    reply[8] = op_poll_reply & 0xFF;
    reply[9] = op_poll_reply >> 8;
    for (int i = 0; i < 4; ++i)
        reply[at_ip + i] = (identity.address >> (24 - 8 * i)) & 0xFF;
    // The port is little-endian: 6454 gives 0x36 then 0x19.
    reply[at_port] = udp_port & 0xFF;
    reply[at_port + 1] = udp_port >> 8;
    reply[at_net_switch] = 0;
    reply[at_sub_switch] = (unsigned char)identity.subnet;
    put_name(&reply[at_short_name], short_name_size, identity.short_name);
    put_name(&reply[at_long_name], long_name_size, identity.long_name);
    reply[at_num_ports] = 0;
    // NumPorts is big-endian, so these two bytes read as one port.
    reply[at_num_ports + 1] = 1;
    reply[at_port_types] = port_outputs_to_art_net;
    reply[at_sw_out] = (unsigned char)identity.port;
    return reply;
}
