/*
 * Tests the Art-Net packet reader and the UDP node built on it. art_dmx assembles datagrams with a
 * chosen opcode, length field and payload size, read_back reports the kind and length the reader
 * takes from them, and a node test on loopback checks which datagrams are counted as dropped,
 * which reach on_dmx, and how fast the receiving thread stops.
 */
#include "platform/zvt_artnetnode.h"

#include "zvt_oscpeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <thread>

namespace {

// An 8-byte identifier, two opcode bytes and six fixed bytes, then the length high byte first, so
// the data starts at byte 18; every data byte is 5.
std::string art_dmx(int length, std::size_t data_size, const char* op = "\x00\x50") {
    return std::string("Art-Net\0", 8) + std::string(op, 2) + std::string("\0\x0e\0\0\0\0", 6) +
           char(length >> 8) + char(length & 0xFF) + std::string(data_size, '\x05');
}

// The kind, and for ArtDmx the length of the data handed on.
std::pair<zvt_artnetpacket::t_kind, std::size_t> read_back(const std::string& datagram) {
    zvt_artnetpacket::t_dmx dmx;
    const zvt_artnetpacket::t_kind kind =
        zvt_artnetpacket::read(reinterpret_cast<const unsigned char*>(datagram.data()), datagram.size(), dmx);
    return {kind, dmx.length};
}

} // namespace

// The length field may be shorter than the data (3 of 4 bytes taken) but never longer or zero; the
// 17-byte cut ends inside the length field.
TEST(zvt_artnetpacket, AnyLengthWithinTheDatagramIsTakenAndShortForeignOrEmptyDatagramsAreMalformed) {
    using k = zvt_artnetpacket::t_kind;
    struct t_case {
        std::string datagram;
        k kind;
        std::size_t length;
    } cases[] = {
        {art_dmx(2, 2), k::dmx, 2},
        {art_dmx(1, 1), k::dmx, 1},
        {art_dmx(3, 3), k::dmx, 3},
        {art_dmx(3, 4), k::dmx, 3},
        {art_dmx(511, 511), k::dmx, 511},
        {art_dmx(512, 600), k::dmx, 512},
        {art_dmx(600, 600), k::dmx, 600},
        {art_dmx(0, 2), k::malformed, 0},
        {art_dmx(4, 3), k::malformed, 0},
        {art_dmx(512, 511), k::malformed, 0},
        {art_dmx(2, 2).substr(0, 17), k::malformed, 0},
        {art_dmx(2, 2, "\x00\x51"), k::malformed, 0},
        {"Art-Nex" + art_dmx(2, 2).substr(7), k::malformed, 0},
        {std::string("Art-Net\0\x00\x20\x00\x0e", 12), k::poll, 0},
        {std::string("Art-Net\0\x00\x20", 10), k::malformed, 0},
        {"", k::malformed, 0},
    };
    for (const t_case& c : cases)
        EXPECT_EQ(read_back(c.datagram), std::make_pair(c.kind, c.length)) << c.datagram.size();
}

TEST(zvt_artnetnode, RefusedAndMalformedDatagramsAreCountedAndTheThreadStopsQuickly) {
    std::vector<std::size_t> lengths;
    zvt_artnetnode::t_setup setup;
    setup.interface_address = "127.0.0.1";
    // Port 0 lets the system choose, read back through get_bound_port.
    setup.udp_port = 0;
    setup.on_dmx = [&](const unsigned char*, std::size_t length) { lengths.push_back(length); };
    setup.accepts = [](std::uint32_t address) { return address != 0x7F000003; };
    zvt_artnetnode node(setup);
    ASSERT_EQ(node.check_interface(), "");
    ASSERT_TRUE(node.start());
    zvt_oscpeer stranger("127.0.0.3"), friendly("127.0.0.2");
    stranger.send(node.get_bound_port(), art_dmx(2, 2));
    friendly.send(node.get_bound_port(), art_dmx(0, 2));
    friendly.send(node.get_bound_port(), "hello");
    friendly.send(node.get_bound_port(), art_dmx(4, 4));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (node.get_dropped() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(node.get_dropped(), 3u);
    const auto stop_started = std::chrono::steady_clock::now();
    node.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stop_started, std::chrono::milliseconds(50));
    EXPECT_EQ(lengths, (std::vector<std::size_t>{4}));
}
