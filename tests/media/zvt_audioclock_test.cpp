// The master clock following a source that counts in a wrapping counter, as
// PortAudio's JACK host reckons a stream's time in JACK's 32-bit frames.
#include "media/zvt_audioclock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 2^32 frames at 44.1 kHz.
const double wrap_ms = 4294967296.0 / 44100.0 * 1000.0;

// Each case attaches at a source time with the wrap length, then expects readings relative to the
// first one, within 1 ms. When the counter runs over, wrap_ms − 20 then 20 counts as 40 ms more
// (80 to 120). A step back, as from 10 to wrap_ms − 5 in the first case, holds the clock at 10
// until the source passes it again at 40.
TEST(audioclock, a_source_that_wraps_is_followed_across_the_wrap) {
    struct wrap_case {
        const char* what;
        double attached_at;
        std::vector<double> source;
        std::vector<double> advance;
    };
    const wrap_case cases[] = {
        {"an estimate that steps back below the start and then moves on",
         0.0,
         {10.0, wrap_ms - 5.0, wrap_ms - 1.0, 3.0, 40.0},
         {10.0, 10.0, 10.0, 10.0, 40.0}},
        {"the counter running over after 27 hours",
         wrap_ms - 100.0,
         {wrap_ms - 60.0, wrap_ms - 20.0, 20.0, 60.0},
         {40.0, 80.0, 120.0, 160.0}},
        {"attached while the estimate is below the start",
         wrap_ms - 2.0,
         {wrap_ms - 1.0, 1.0, 30.0},
         {1.0, 3.0, 32.0}},
    };
    for (const wrap_case& c : cases) {
        zvt_audioclock clock;
        clock.attach(c.attached_at, wrap_ms);
        const double start = clock.read(c.attached_at);
        for (size_t i = 0; i < c.source.size(); ++i)
            EXPECT_NEAR(clock.read(c.source[i]) - start, c.advance[i], 1.0) << c.what << ", reading " << i;
    }
}

TEST(audioclock, without_a_wrap_a_step_back_holds_the_clock_and_a_step_on_moves_it) {
    zvt_audioclock clock;
    // With a wrap length of 0, the test expects readings to be taken without any wrapping.
    clock.attach(1000.0, 0.0);
    const double start = clock.read(1000.0);
    EXPECT_NEAR(clock.read(1500.0) - start, 500.0, 1.0);
    EXPECT_NEAR(clock.read(1200.0) - start, 500.0, 1.0) << "held";
    EXPECT_NEAR(clock.read(1600.0) - start, 600.0, 1.0);
    EXPECT_NEAR(clock.read(wrap_ms) - start, wrap_ms - 1000.0, 1.0)
        << "a source that does not wrap is taken as it is";
}

} // namespace
