/*
 * Checks that zvt_oscpacketcheck::is_well_formed accepts every datagram oscpack builds and rejects
 * broken structure, using fixed cases plus random byte mutations. Datagrams are built with oscpack
 * or by hand from big-endian fields and a fixed bundle head. Every datagram the check accepts is
 * then walked through oscpack's readers, and the walk must not throw.
 */
#include "control/zvt_oscpacketcheck.h"

#include <gtest/gtest.h>
#include <oscpack/osc/OscOutboundPacketStream.h>
#include <oscpack/osc/OscReceivedElements.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Each value is cast to char, so 255 becomes the 0xff byte.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values)
        text.push_back(char(v));
    return text;
}

// Big-endian, as OSC requires: be32(32) gives the bytes 0, 0, 0, 32.
std::string be32(std::int32_t v) {
    return bytes({int((v >> 24) & 0xff), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)});
}

// "#bundle" with its terminating zero fills 8 bytes, followed by an 8-byte time tag of seven zeros
// and a 1.
const std::string bundle_head = std::string("#bundle\0", 8) + std::string(7, '\0') + "\1";

// Every built message is addressed to "/zvt/a" and written into a 1024-byte buffer.
std::string message(const std::function<void(osc::OutboundPacketStream&)>& arguments) {
    char buffer[1024];
    osc::OutboundPacketStream stream(buffer, sizeof buffer);
    stream << osc::BeginMessage("/zvt/a");
    arguments(stream);
    stream << osc::EndMessage;
    return std::string(stream.Data(), stream.Size());
}

bool check(const std::string& datagram) {
    return zvt_oscpacketcheck::is_well_formed(datagram.data(), datagram.size());
}

// Walks everything oscpack offers of a datagram, as dispatch does.
void walk(const osc::ReceivedPacket& packet);
// Only strings and blobs are read out, since their lengths come from the datagram itself.
void walk_message(const osc::ReceivedMessage& message) {
    for (auto arg = message.ArgumentsBegin(); arg != message.ArgumentsEnd(); ++arg) {
        if (arg->IsString())
            (void)std::string(arg->AsString());
        if (arg->IsBlob()) {
            const void* data = nullptr;
            osc::osc_bundle_element_size_t size = 0;
            arg->AsBlob(data, size);
        }
    }
}
void walk_bundle(const osc::ReceivedBundle& bundle) {
    for (auto element = bundle.ElementsBegin(); element != bundle.ElementsEnd(); ++element) {
        if (element->IsBundle())
            walk_bundle(osc::ReceivedBundle(*element));
        else
            walk_message(osc::ReceivedMessage(*element));
    }
}
void walk(const osc::ReceivedPacket& packet) {
    if (packet.IsBundle())
        walk_bundle(osc::ReceivedBundle(packet));
    else
        walk_message(osc::ReceivedMessage(packet));
}

struct t_case {
    const char* label;
    std::string datagram;
    bool well_formed;
};

// Each round prefixes a bundle head and the inner size, so depth 0 is the bare message and depth n
// nests it n bundles deep.
std::string nested(int depth) {
    std::string inner = message([](osc::OutboundPacketStream& s) { s << 1.0f; });
    for (int i = 0; i < depth; ++i)
        inner = bundle_head + be32(std::int32_t(inner.size())) + inner;
    return inner;
}

TEST(zvt_oscpacketcheck, PassesWhatOscpackBuildsAndRefusesBrokenStructure) {
    const std::string good = message([](osc::OutboundPacketStream& s) {
        s << 1 << 0.5f << "text" << osc::Blob("abcde", 5) << osc::int64(7) << osc::TimeTag(1) << true
          << osc::Nil << 2.0 << osc::Symbol("sym") << osc::RgbaColor(1) << osc::MidiMessage(2) << 'c';
    });
    const std::string empty_arguments = message([](osc::OutboundPacketStream&) {});
    const std::string blob = message([](osc::OutboundPacketStream& s) { s << osc::Blob("abcd", 4); });
    // Offset 12 is the blob size field: 8 bytes of padded address, 4 bytes of ",b" type tags, then
    // the size.
    std::string huge_blob = blob;
    huge_blob.replace(12, 4, be32(0x7ffffff0));
    std::string negative_blob = blob;
    negative_blob.replace(12, 4, be32(-4));
    std::string unknown_tag = empty_arguments;
    unknown_tag = std::string("/zvt/a\0\0", 8) + std::string(",x\0\0", 4) + be32(0);
    const std::vector<t_case> cases = {
        {"every argument type", good, true},
        {"no arguments", empty_arguments, true},
        {"address only, no type tags", std::string("/zvt\0\0\0\0", 8), true},
        {"bundle of two",
         bundle_head + be32(std::int32_t(good.size())) + good + be32(std::int32_t(blob.size())) + blob, true},
        {"empty bundle", bundle_head, true},
        {"nested to the limit", nested(zvt_oscpacketcheck::max_depth), true},
        {"nested past the limit", nested(zvt_oscpacketcheck::max_depth + 1), false},
        {"empty", "", false},
        {"not a multiple of 4", good.substr(0, good.size() - 1), false},
        {"garbage", "hello world!", false},
        {"unterminated address", std::string("/zvt"), false},
        {"padding not zero", std::string("/zv\0x\0\0\0", 8), false},
        {"no comma", std::string("/zvt\0\0\0\0xi\0\0", 12), false},
        {"type tags unterminated", std::string("/zvt\0\0\0\0,iii", 12), false},
        {"argument past the end", std::string("/zvt\0\0\0\0,ii\0", 12) + be32(1), false},
        {"string unterminated", std::string("/zvt\0\0\0\0,s\0\0abcd", 16), false},
        {"blob larger than the message", huge_blob, false},
        {"blob size negative", negative_blob, false},
        {"unknown type tag", unknown_tag, false},
        {"truncated message", good.substr(0, good.size() - 8), false},
        {"bundle element size negative", bundle_head + be32(-8) + good, false},
        {"bundle element size zero", bundle_head + be32(0), false},
        {"bundle element past the end", bundle_head + be32(std::int32_t(good.size()) + 4) + good, false},
        {"bundle element size not a multiple of 4", bundle_head + be32(6) + good, false},
        {"bundle element broken", bundle_head + be32(4) + "abcd", false},
        {"bundle header short", std::string("#bundle\0", 8) + "\0\0\0\0", false},
        {"'#' without bundle tag", std::string("#bundlx\0", 8) + std::string(8, '\0'), false},
        {"bundle size field cut", bundle_head + std::string(2, '\0'), false},
        {"empty address", std::string("\0\0\0\0,f\0\0", 8) + be32(0), false},
        {"empty address without type tags", std::string(4, '\0'), false},
        {"address without the leading slash", std::string("zvt/a\0\0\0,f\0\0", 12) + be32(0), false},
        {"bundle holding an empty address", bundle_head + be32(4) + std::string(4, '\0'), false},
        {"root address", std::string("/\0\0\0", 4), true},
    };
    // Only accepted datagrams are walked, since oscpack is not required to handle rejected ones.
    for (const t_case& c : cases) {
        EXPECT_EQ(check(c.datagram), c.well_formed) << c.label;
        if (c.well_formed) {
            EXPECT_NO_THROW(walk(osc::ReceivedPacket(c.datagram.data(), c.datagram.size()))) << c.label;
        }
    }
}

// Whatever the check passes, oscpack takes apart without throwing or reading
// outside the bytes (the sanitizer build watches the reads).
TEST(zvt_oscpacketcheck, MutatedDatagramsThatPassParseCleanly) {
    // The element size 32 is the message length: 8 address, 8 type tags (",isb" padded), 4 int, 4
    // "ab", 4 blob size, 4 blob data.
    const std::string seed = bundle_head + be32(32) + message([](osc::OutboundPacketStream& s) {
                                 s << 1 << "ab" << osc::Blob("x", 1);
                             });
    // A fixed seed makes every run produce the same mutants.
    std::mt19937 random(42);
    int passed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string datagram = seed;
        // One to four random bytes are overwritten, and one round in five is also truncated to a
        // shorter length.
        const int flips = 1 + int(random() % 4);
        for (int f = 0; f < flips; ++f)
            datagram[random() % datagram.size()] = char(random());
        if (random() % 5 == 0)
            datagram.resize(random() % datagram.size());
        // The vector holds exactly the datagram's bytes with no terminator after them, so any read
        // past the end leaves the allocation.
        std::vector<char> copy(datagram.begin(), datagram.end());
        if (!zvt_oscpacketcheck::is_well_formed(copy.data(), copy.size()))
            continue;
        ++passed;
        EXPECT_NO_THROW(walk(osc::ReceivedPacket(copy.data(), osc::osc_bundle_element_size_t(copy.size()))));
    }
    // At least one mutant must pass, or the walk would never have run.
    EXPECT_GT(passed, 0);
}

} // namespace
