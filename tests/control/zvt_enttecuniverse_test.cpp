/*
 * Tests three Enttec parts on their own: the universe updated by change payloads, the packet
 * encoder, and the byte-stream decoder. A change payload is a block number, a five-byte mask, then
 * the values of the set bits in order. Bit b of block n is index n × 8 + b, and its channel is
 * index + 1.
 */
#include "control/zvt_enttecdecoder.h"
#include "control/zvt_enttecpacket.h"
#include "control/zvt_enttecuniverse.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The channels (1 to 512) the payload leaves non-zero in a fresh universe.
std::map<int, int> changed_by(const std::vector<unsigned char>& payload) {
    // Channels are read from a fresh universe, so every non-zero entry comes from the payload.
    zvt_enttecuniverse universe;
    universe.apply_change(payload.data(), payload.size());
    std::map<int, int> changed;
    const zvt_enttecuniverse::t_channels channels = universe.channels();
    for (std::size_t k = 0; k < channels.size(); ++k)
        if (channels[k])
            changed[int(k) + 1] = channels[k];
    return changed;
}

} // namespace

TEST(zvt_enttecuniverse, BlocksAndMasksPlaceTheValues) {
    struct t_case {
        const char* what;
        std::vector<unsigned char> payload;
        std::map<int, int> changed;
    } cases[] = {
        {"block 0, bits 0 and 2", {0, 0x05, 0, 0, 0, 0, 10, 20}, {{1, 10}, {3, 20}}},
        {"block 1, bit 39", {1, 0, 0, 0, 0, 0x80, 7}, {{48, 7}}},
        {"block 63, bit 8 is entry 512, never handed on", {63, 0, 0x01, 0, 0, 0, 33}, {}},
        {"block 63, bit 7 is channel 512", {63, 0x80, 0, 0, 0, 0, 44}, {{512, 44}}},
        {"block 64: bit 0 is entry 512, bit 1 ends the packet", {64, 0x03, 0, 0, 0, 0, 5, 6}, {}},
        {"values end before the mask does", {0, 0xFF, 0, 0, 0, 0, 1, 2}, {{1, 1}, {2, 2}}},
        {"shorter than the mask", {0, 0xFF, 0}, {}},
    };
    // For example, block 1 bit 39 is index 47, channel 48, and block 63 bit 7 is index 511,
    // channel 512. Values can run out after two of eight mask bits, and three bytes hold no full
    // mask.
    for (const t_case& c : cases)
        EXPECT_EQ(changed_by(c.payload), c.changed) << c.what;
}

TEST(zvt_enttecpacket, TheWriterFramesEveryPacket) {
    const unsigned char on = 1;
    // Framing is 0x7E, the label, the length low byte first, the payload and 0xE7; one byte gives
    // length 1 0, none gives 0 0.
    EXPECT_EQ(zvt_enttecpacket::encode(8, &on, 1),
              (std::vector<unsigned char>{0x7E, 0x08, 0x01, 0x00, 0x01, 0xE7}));
    EXPECT_EQ(zvt_enttecpacket::encode(10, nullptr, 0),
              (std::vector<unsigned char>{0x7E, 0x0A, 0x00, 0x00, 0xE7}));
    const std::vector<unsigned char> output(513, 0);
    const std::vector<unsigned char> packet = zvt_enttecpacket::encode(6, output.data(), output.size());
    // 513 payload bytes plus five framing bytes make 518, with the length 0x0201 written as 0x01
    // then 0x02.
    EXPECT_EQ(packet.size(), 518u);
    EXPECT_EQ(packet[2], 0x01);
    EXPECT_EQ(packet[3], 0x02);
}

TEST(zvt_enttecdecoder, GarbageAndBadPacketsAreSkippedToTheNextStart) {
    struct t_case {
        const char* what;
        std::string bytes;
        std::vector<std::string> packets;
    } cases[] = {
        {"empty, wrong end and oversized packets are dropped",
         std::string("\x00\x7E\x09\x00\x00\xE7", 6) + std::string("\x7E\x03\x01\x00\x05\x00", 6) +
             std::string("\x7E\x09\x5A\x02", 4) + std::string(602, '\x11') + "\xE7" +
             std::string("\x7E\x09\x02\x00\x07\x08\xE7", 7),
         {"9:\x07\x08"}},
        {"a start delimiter in the end delimiter's place is used up",
         std::string("\x7E\x09\x01\x00\xAA\x7E\x09\x01\x00\xBB\xE7", 11),
         {}},
        {"the next start after it begins a packet",
         std::string("\x7E\x09\x01\x00\xAA\x7E\x7E\x09\x01\x00\xBB\xE7", 12),
         {"9:\xBB"}},
    };
    // In the first case, length 0x025A = 602 is oversized, so only the final label 9 packet with 7
    // and 8 survives. A 0x7E where 0xE7 belongs is used up, so a further 0x7E is needed to start a
    // packet.
    for (const t_case& c : cases) {
        std::vector<std::string> packets;
        zvt_enttecdecoder decoder;
        decoder.feed(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                     [&](unsigned char label, const unsigned char* payload, std::size_t length) {
                         packets.push_back(std::to_string(label) + ":" +
                                           std::string(reinterpret_cast<const char*>(payload), length));
                     });
        EXPECT_EQ(packets, c.packets) << c.what;
    }
}
