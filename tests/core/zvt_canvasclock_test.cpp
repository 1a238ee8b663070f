// The canvas clock shared by the frame timer and the MIDI thread.
#include "core/zvt_canvasclock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(canvasclock, a_hold_counts_down_per_sample_then_the_external_clock_returns) {
    zvt_canvasclock clock;
    clock.set(5000);
    int asked = 0;
    auto external = [&asked] {
        ++asked;
        return 123.9;
    };
    for (int tick = 0; tick < zvt_canvasclock::hold_ticks; ++tick)
        clock.sample(external);
    EXPECT_EQ(clock.read().ms, 5000);
    EXPECT_EQ(clock.read().hold, 0);
    EXPECT_EQ(asked, 0) << "the external clock is not asked while a hold runs";
    clock.sample(external);
    EXPECT_EQ(clock.get(), 123);
    clock.offset(10);
    EXPECT_EQ(clock.get(), 133);
    EXPECT_EQ(clock.get_hold(), zvt_canvasclock::hold_ticks);
}

// A set from another thread between the timer's look at the hold and its
// store of the sampled time would leave the sampled time standing under a
// fresh hold. The sampled time here is negative, every set value is not.
TEST(canvasclock, a_value_set_from_another_thread_is_never_replaced_under_its_hold) {
    zvt_canvasclock clock;
    std::atomic<bool> running{true};
    std::thread setter([&] {
        for (int n = 0; running; ++n) {
            clock.set(1000 + n);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    bool broken = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < end && !broken) {
        clock.sample([] { return -1.0; });
        const zvt_canvasclock::t_reading reading = clock.read();
        broken = reading.hold > 0 && reading.ms < 0;
    }
    running = false;
    setter.join();
    EXPECT_FALSE(broken);
}

} // namespace
