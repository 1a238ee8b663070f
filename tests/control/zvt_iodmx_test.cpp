/*
 * Tests the DMX input device. They check which send calls it refuses and with which message, how
 * universes merged from input become posted events, and that merging from two threads while frames
 * drain still leaves the last merged values. They also check how keys read from and show as text.
 * A channel is keyB from 1 to 512 with keyA 0, and a channel byte v becomes the value v / 256.
 */
#include "zvt_dmxfixture.h"

#include "core/zvt_globals.h"

#include <atomic>
#include <thread>

namespace {

// Every channel is 0 except the ones given. Channel numbers are 1-based, so channel 1 lands in
// slot 0.
zvt_iodmx::t_universe universe_with(std::initializer_list<std::pair<int, unsigned char>> channels) {
    zvt_iodmx::t_universe universe{};
    for (const auto& [channel, value] : channels)
        universe[channel - 1] = value;
    return universe;
}

} // namespace

class iodmx_test : public zvt_dmxtest {};

// Each case breaks the rule named by its reason before any later rule. Case 1/513 with -0.5 breaks
// three rules but reports only the value. Valid keys and values still fail, because no device
// runs.
TEST_F(iodmx_test, RefusalsNameTheFirstRuleBrokenInOrder) {
    zvt_iodmx dmx;
    struct t_case {
        int keyA, keyB;
        float value;
        const char* reason;
    } cases[] = {
        {0, 1, 1.5f, "value out of range [ 0..1 ]"},
        {1, 513, -0.5f, "value out of range [ 0..1 ]"},
        {1, 1, 0.5f, "first index must be zero"},
        {1, 0, 0.5f, "first index must be zero"},
        {0, 0, 0.5f, "second index out of range [ 1..512 ]"},
        {0, 513, 0.5f, "second index out of range [ 1..512 ]"},
        {0, 1, 1.0f, "only enttec devices supported, but no device/not running"},
        {0, 512, 0.0f, "only enttec devices supported, but no device/not running"},
    };
    for (const t_case& c : cases) {
        EXPECT_FALSE(dmx.send(c.keyA, c.keyB, c.value)) << c.reason;
        EXPECT_EQ(last_error(), std::string("Send DMX: ") + c.reason) << c.keyA << "/" << c.keyB;
    }
}

TEST_F(iodmx_test, ChangedChannelsArePostedOnceStartedAndOnlyTheLaterValueWaits) {
    zvt_iodmx dmx;
    dmx.add_listener(&seen);
    // Input merged while starting_up is true is not posted. The same universe merged afterwards is
    // posted, with 255 giving 255 / 256 = 0.99609375 and 128 giving 0.5.
    starting_up = true;
    dmx.merge_input(universe_with({{1, 255}, {2, 128}}));
    starting_up = false;
    dmx.process_events();
    EXPECT_TRUE(seen.events.empty()) << "nothing is posted while the program starts";

    dmx.merge_input(universe_with({{1, 255}, {2, 128}}));
    dmx.process_events();
    EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{{0, 1, 0.99609375f, 1, 4}, {0, 2, 0.5f, 1, 4}}));

    seen.events.clear();
    dmx.merge_input(universe_with({{1, 255}, {2, 128}}));
    // Merging an unchanged universe leaves nothing to post. Two merges of channel 7 before a frame
    // post only the later value, 20 / 256.
    EXPECT_FALSE(dmx.post_changed_channels());
    dmx.merge_input(universe_with({{1, 255}, {2, 128}, {7, 10}}));
    dmx.merge_input(universe_with({{1, 255}, {2, 128}, {7, 20}}));
    dmx.process_events();
    EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{{0, 7, 20 / 256.0f, 1, 4}}));
}

// Two threads keep merging into the device while this thread runs 200 frames. After both stop, one
// last merge must show as the last values of channels 1 and 2.
TEST_F(iodmx_test, TwoFeedersMergeWhileTheFramesDrain) {
    zvt_iodmx dmx;
    dmx.add_listener(&seen);
    std::atomic<bool> go{true};
    auto feed = [&](int channel) {
        for (int i = 0; go; ++i)
            dmx.merge_input(universe_with({{channel, (unsigned char)(i % 200 + 1)}}));
    };
    std::thread first(feed, 1), second(feed, 2);
    for (int frame = 0; frame < 200; ++frame)
        dmx.process_events();
    go = false;
    first.join();
    second.join();
    dmx.merge_input(universe_with({{1, 250}, {2, 251}}));
    dmx.process_events();
    EXPECT_EQ(dmx.get_last_value(0, 1), 250 / 256.0f);
    EXPECT_EQ(dmx.get_last_value(0, 2), 251 / 256.0f);
}

TEST_F(iodmx_test, KeysReadAndShowAsTheChannel) {
    zvt_iodmx dmx;
    int keyA = 5, keyB = 5;
    dmx.text_to_event("12", keyA, keyB);
    EXPECT_EQ(keyA, 0);
    EXPECT_EQ(keyB, 12);
    dmx.text_to_event("dmx", keyA, keyB);
    EXPECT_EQ(keyA, -33);
    EXPECT_EQ(keyB, -33);
    EXPECT_EQ(dmx.event_to_text(0, -33), "---");
    EXPECT_EQ(dmx.event_to_text(0, 7), "7");
}
