/*
 * Tests outgoing OSC: live signs on the reply port, changed values and packed patches on the
 * sending port, broadcast time signals, parsing of peer address texts, and that oscdump receives
 * the replies. Each test turns on a sending option in the store, calls start(), sets the frame
 * time, running time or track values, then paints and reads what the reply or sending socket
 * received. messages_of decodes every message of a bundle and checks that its time tag is 1.
 */
#include "zvt_fakemidiports.h"
#include "zvt_oscfixture.h"

#include "control/zvt_iomidi.h"
#include "media/zvt_framecache.h"

#include <lzf.h>

#include <climits>
#include <cstdio>
#include <random>

namespace {

using zvt_osc_send = zvt_oscfixture;

// Every message of a received bundle: address and type tags, and the first
// argument's value when it is a float.
struct t_message {
    std::string address;
    std::string tags;
    float value = 0.0f;
};
// Expects a bundle with time tag 1. Missing type tags become an empty string, and the value stays
// 0 unless the first argument is a float.
std::vector<t_message> messages_of(const std::string& bytes) {
    osc::ReceivedPacket packet(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
    EXPECT_TRUE(packet.IsBundle());
    osc::ReceivedBundle bundle(packet);
    EXPECT_EQ(bundle.TimeTag(), 1u);
    std::vector<t_message> out;
    for (auto element = bundle.ElementsBegin(); element != bundle.ElementsEnd(); ++element) {
        osc::ReceivedMessage message(*element);
        t_message m{message.AddressPattern(), message.TypeTags() ? message.TypeTags() : ""};
        if (message.ArgumentCount() > 0 && message.ArgumentsBegin()->IsFloat())
            m.value = message.ArgumentsBegin()->AsFloat();
        out.push_back(m);
    }
    return out;
}

// With 40 ms between paints, live signs go out on paints 26 and 52 (1040 and 2080 ms). Each is
// "livesign", the frame time, the frame counter and five more arguments, typed siiifiii.
TEST_F(zvt_osc_send, LiveSignEveryTwentySixthPaintAtFortyMilliseconds) {
    store->set_bool("/osc/", "sendingreply", true);
    start();
    frame_time_ms = 0;
    host.runtime_ms = 0;
    std::vector<int> sign_paints;
    std::string bytes;
    for (int paint_number = 1; paint_number <= 60; ++paint_number) {
        frame_time_ms += 40;
        host.runtime_ms += 40;
        paint();
        // A paint with no sign leaves nothing to receive within the short wait.
        if (reply.receive(bytes, 20)) {
            sign_paints.push_back(paint_number);
            osc::ReceivedPacket packet(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
            osc::ReceivedMessage sign(*osc::ReceivedBundle(packet).ElementsBegin());
            EXPECT_STREQ(sign.AddressPattern(), "/zvt/reply");
            EXPECT_STREQ(sign.TypeTags(), "siiifiii");
            auto arg = sign.ArgumentsBegin();
            EXPECT_STREQ((arg++)->AsString(), "livesign");
            EXPECT_EQ((arg++)->AsInt32(), frame_time_ms.load());
            EXPECT_EQ((arg++)->AsInt32(), frame_counter);
        }
    }
    EXPECT_EQ(sign_paints, (std::vector<int>{26, 52}));
}

// A peer's clock far ahead or behind, held and then given back to the sound
// clock, leaves the live sign due a second of running after the last one.
TEST_F(zvt_osc_send, LiveSignsKeepComingWhateverAPeerSetsTheClockTo) {
    store->set_bool("/osc/", "sendingreply", true);
    zvt_iomidi midi(&host.clock,
                    std::make_unique<zvt_fakemidiports>(std::make_shared<zvt_fakemidiports::t_state>()));
    zvt_iomidi* const saved = global_iomidi;
    global_iomidi = &midi;
    start();
    host.runtime_ms = 0;
    // A timer tick of 40 ms, sampling the clock, whose sound clock is the
    // running time here, and the paint after it.
    const auto tick = [&] {
        host.runtime_ms += 40;
        host.clock.sample([&] { return double(host.runtime_ms); });
        frame_time_ms = host.clock.get();
        paint();
    };
    const auto midi_words = [](int word) {
        return zvt_oscmsg("/zvt/midi", [=](auto& s) { s << word << word << word << word; });
    };
    struct t_case {
        const char* label;
        std::string message;
    };
    const t_case cases[] = {
        {"sync an hour ahead", zvt_oscmsg("/zvt/sync", [](auto& s) { s << 3600000; })},
        {"sync int32 max", zvt_oscmsg("/zvt/sync", [](auto& s) { s << INT_MAX; })},
        {"sync 1e30", zvt_oscmsg("/zvt/sync", [](auto& s) { s << 1e30f; })},
        {"sync 0", zvt_oscmsg("/zvt/sync", [](auto& s) { s << 0; })},
        {"midi int32 max", midi_words(INT_MAX)},
        {"midi int32 min", midi_words(INT_MIN)},
        {"midi -1", midi_words(-1)},
    };
    for (const t_case& c : cases) {
        send_and_paint(c.message);
        // hold_ticks plus 50 ticks lets the hold end and the clock go back to the sound clock
        // before the signs are counted.
        for (int n = 0; n < zvt_canvasclock::hold_ticks + 50; ++n)
            tick();
        std::vector<int> sign_frames;
        std::string bytes;
        // Drains every reply and skips those that are not live signs, such as the sync answers.
        while (reply.receive(bytes, 200)) {
            const osc::ReceivedPacket packet(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
            const osc::ReceivedMessage message(*osc::ReceivedBundle(packet).ElementsBegin());
            auto arg = message.ArgumentsBegin();
            if (std::string((arg++)->AsString()) != "livesign")
                continue;
            // Skips the frame time, so the frame counter is the value read.
            ++arg;
            sign_frames.push_back(arg->AsInt32());
        }
        // 300 ticks of 40 ms: a sign every 26th tick.
        EXPECT_GE(sign_frames.size(), 11u) << c.label;
        // Consecutive signs stay 26 frames apart whatever the peer set the clock to.
        for (std::size_t i = 1; i < sign_frames.size(); ++i)
            EXPECT_EQ(sign_frames[i] - sign_frames[i - 1], 26) << c.label << ", sign " << i;
    }
    global_iomidi = saved;
}

TEST_F(zvt_osc_send, LiveSignCarriesCacheBytesPastInt32AsItsMaximum) {
    store->set_bool("/osc/", "sendingreply", true);
    start();
    // 5 << 30 bytes is 5368709120, past INT32_MAX; this is removed again right after the paint.
    const long long extra = 5LL << 30;
    zvt_framecache::add_bytes(extra);
    frame_time_ms = 5000;
    paint();
    zvt_framecache::add_bytes(-extra);
    std::string bytes;
    ASSERT_TRUE(reply.receive(bytes));
    osc::ReceivedPacket packet(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
    osc::ReceivedMessage sign(*osc::ReceivedBundle(packet).ElementsBegin());
    auto arg = sign.ArgumentsBegin();
    for (int i = 0; i < 3; ++i)
        ++arg;
    // The fourth argument, the cache bytes, is capped at INT_MAX rather than wrapped; the seventh
    // and eighth carry 640 and 480.
    EXPECT_EQ(arg->AsInt32(), INT_MAX);
    for (int i = 0; i < 3; ++i)
        ++arg;
    EXPECT_EQ(arg->AsInt32(), 640);
    EXPECT_EQ((++arg)->AsInt32(), 480);
}

TEST_F(zvt_osc_send, ValuesGoOutOnlyWhenTheyChangeInByteOrder) {
    store->set_bool("/osc/", "send", true);
    start();
    tracks.values = {{"trackmanager", 0.0f}, {"track/1/layer/1/opacity", 0.5f}, {"track/1/Z", 0.25f}};
    paint();
    std::string bytes;
    ASSERT_TRUE(sending.receive(bytes));
    std::vector<std::string> addresses;
    for (const t_message& m : messages_of(bytes))
        addresses.push_back(m.address + " " + m.tags);
    // Addresses are sorted bytewise: "/zvt/track/1/Z" comes first since 'Z' sorts before 'l', and
    // "/zvt/track/" before "/zvt/trackmanager" since '/' sorts before 'm'.
    EXPECT_EQ(addresses, (std::vector<std::string>{"/zvt/track/1/Z f", "/zvt/track/1/layer/1/opacity f",
                                                   "/zvt/trackmanager f"}));
    paint();
    // An unchanged paint sends nothing; after one value changes, only that value goes out.
    EXPECT_FALSE(sending.receive(bytes, 100));
    tracks.values["track/1/layer/1/opacity"] = 0.75f;
    paint();
    ASSERT_TRUE(sending.receive(bytes));
    const std::vector<t_message> changed = messages_of(bytes);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].address, "/zvt/track/1/layer/1/opacity");
    EXPECT_FLOAT_EQ(changed[0].value, 0.75f);
}

// 3 tracks of 8 layers with 12 controls each do not fit one bundle: each
// paint sends at most the limit and one message, the rest follows.
TEST_F(zvt_osc_send, AFullMirrorTricklesOutOverSeveralPaints) {
    // 3 × 8 × 12 gives 288 values. Each bundle must stay under values_packet_limit plus 64 bytes,
    // and all must arrive within 40 paints.
    store->set_bool("/osc/", "send", true);
    start();
    for (int t = 1; t <= 3; ++t)
        for (int l = 1; l <= 8; ++l)
            for (int c = 0; c < 12; ++c)
                tracks.values["track/" + std::to_string(t) + "/layer/" + std::to_string(l) + "/control" +
                              std::to_string(c)] = 0.5f;
    std::size_t sent = 0;
    std::string bytes;
    for (int i = 0; i < 40 && sent < tracks.values.size(); ++i) {
        paint();
        if (!sending.receive(bytes, 200))
            break;
        EXPECT_LT(bytes.size(), zvt_osc::values_packet_limit + 64);
        sent += messages_of(bytes).size();
    }
    EXPECT_EQ(sent, tracks.values.size());
}

TEST_F(zvt_osc_send, PatchGoesOutPackedWhenPendingAndNotWhenTooLarge) {
    store->set_bool("/osc/", "send", true);
    start();
    std::string bytes;
    // 10000 identical letters pack well under 1000 bytes, and the unpacked text shows the patch
    // wrapper with a blank before "/>".
    tracks.saved_text = std::string(10000, 'a');
    osc->state_pending = true;
    paint();
    ASSERT_TRUE(sending.receive(bytes));
    EXPECT_FALSE(osc->state_pending);
    osc::ReceivedPacket packet(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
    osc::ReceivedMessage patch(*osc::ReceivedBundle(packet).ElementsBegin());
    EXPECT_STREQ(patch.AddressPattern(), "/zvt/trackmanager");
    const void* blob = nullptr;
    osc::osc_bundle_element_size_t size = 0;
    patch.ArgumentsBegin()->AsBlob(blob, size);
    EXPECT_LT(size, 1000);
    std::vector<char> text(32768);
    const unsigned length = lzf_decompress(blob, unsigned(size), text.data(), unsigned(text.size()));
    EXPECT_EQ(std::string(text.data(), length),
              "<ZentravisPatch_V2_0><Track layers=\"" + tracks.saved_text + "\" /></ZentravisPatch_V2_0>");

    // A fixed seed makes the 12000 random letters repeatable; they do not pack small enough, so
    // nothing is sent, yet state_pending is still cleared.
    std::mt19937 random(7);
    tracks.saved_text.clear();
    for (int i = 0; i < 12000; ++i)
        tracks.saved_text.push_back(char('A' + random() % 26));
    osc->state_pending = true;
    paint();
    EXPECT_FALSE(osc->state_pending);
    EXPECT_FALSE(sending.receive(bytes, 200));
}

TEST_F(zvt_osc_send, TimeSignalIsTheNextPaintsClockAndStopsWhileHeld) {
    store->set_bool("/osc/broadcast/", "timesync", true);
    store->set_string("/osc/broadcast/", "address", "127.0.0.1");
    store->set_int("/performance/", "framerate", 30);
    start();
    // At 30 frames per second, a frame time of 1000 is sent as 1033, the clock of the next paint
    // one frame later.
    frame_time_ms = 1000;
    paint();
    std::string bytes;
    ASSERT_TRUE(sending.receive(bytes));
    osc::ReceivedPacket packet(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
    osc::ReceivedMessage signal(*osc::ReceivedBundle(packet).ElementsBegin());
    EXPECT_STREQ(signal.AddressPattern(), "/zvt/broadcast");
    EXPECT_STREQ(signal.TypeTags(), "sh");
    auto arg = signal.ArgumentsBegin();
    EXPECT_STREQ((arg++)->AsString(), "time_signal");
    EXPECT_EQ(arg->AsInt64(), 1033);
    // Setting the clock holds it, and while it is held no time signal goes out.
    host.clock.set(5);
    paint();
    EXPECT_FALSE(sending.receive(bytes, 200));
}

TEST_F(zvt_osc_send, PeerTextsAreCutAtABlankOrSlash) {
    zvt_oscsender sender;
    EXPECT_EQ(sender.peer_address("127.0.0.1/7001"), 0x7f000001u);
    EXPECT_EQ(sender.peer_address("10.1.2.3 main"), 0x0a010203u);
    EXPECT_EQ(sender.peer_address("localhost"), 0x7f000001u);
    EXPECT_EQ(sender.peer_address(""), 0u);
}

TEST_F(zvt_osc_send, OscdumpHearsTheReplies) {
    store->set_bool("/osc/", "sendingreply", true);
    const int dump_port = zvt_oscpeer::free_port();
    store->set_int("/osc/sendingreply/", "port", dump_port);
    start();
    // timeout ends oscdump after 2 s so the read loop below finishes; stderr is merged so any
    // failure shows in the output.
    const std::string command = "timeout 2 oscdump -L " + std::to_string(dump_port) + " 2>&1";
    FILE* dump = popen(command.c_str(), "r");
    ASSERT_NE(dump, nullptr);
    // Gives oscdump time to bind its port before the live sign is sent.
    wxMilliSleep(500);
    frame_time_ms = 100000;
    paint();
    std::string output;
    char line[512];
    while (std::fgets(line, sizeof line, dump))
        output += line;
    pclose(dump);
    EXPECT_NE(output.find("/zvt/reply siiifiii \"livesign\" 100000"), std::string::npos) << output;
}

} // namespace
