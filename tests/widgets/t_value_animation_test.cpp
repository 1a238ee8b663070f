/*
 * Checks t_value_animation against the canvas clock. Each case starts an animation, moves the
 * program-wide frame_time_ms through animation_clock, and compares evaluate() and is_running() at
 * set points. The parameterised suite covers one motion per type number. The plain tests cover a
 * fresh record, restarting mid-motion or after a bounce, an unknown type after a known one, and
 * the bounds of the two random types.
 */
#include "widgets/t_value_animation.h"

#include "core/zvt_globals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One reading of the animation: the clock, the value evaluate gives there,
// and whether the animation still runs afterwards.
struct t_reading {
    int clock;
    float value;
    bool running_after;
};

struct t_motion_case {
    const char* name;
    // The type number passed as the last argument of start().
    unsigned type;
    int start_time;
    float start_value;
    float input_value;
    // Duration in clock milliseconds. Zero ends the motion at its start time.
    double duration;
    float amount;
    std::vector<t_reading> readings;
};

// Lets gtest name a failing case by its name field rather than dumping its bytes.
void PrintTo(const t_motion_case& c, std::ostream* os) {
    *os << c.name;
}

// The canvas clock is program-wide; every test leaves it as it found it.
class animation_clock {
public:
    // The clock is saved here and restored on destruction, so a fatal assertion that leaves the
    // test early still puts it back.
    animation_clock() : saved(frame_time_ms) {}
    ~animation_clock() { frame_time_ms = saved; }

    // The clock is set first because evaluate() reads it, so the returned value belongs to that
    // instant.
    float evaluate_at(t_value_animation& animation, int clock) {
        frame_time_ms = clock;
        return animation.evaluate();
    }

private:
    int saved;
};

class t_value_animation_motion : public testing::TestWithParam<t_motion_case> {};

TEST_P(t_value_animation_motion, follows_its_formula_and_stops_at_the_end) {
    const t_motion_case& c = GetParam();
    animation_clock clock;
    t_value_animation animation;
    animation.start(c.start_time, c.start_value, c.input_value, c.duration, c.amount, c.type);
    // ASSERT stops the case before the readings if start() left the animation stopped.
    ASSERT_TRUE(animation.is_running());
    for (const t_reading& r : c.readings) {
        SCOPED_TRACE(testing::Message() << "clock " << r.clock);
        EXPECT_FLOAT_EQ(clock.evaluate_at(animation, r.clock), r.value);
        EXPECT_EQ(animation.is_running(), r.running_after);
    }
}

// A show runs for days; 20 days of clock is past the point where a float
// holds whole milliseconds (2^24 ms is about 4.7 hours).
constexpr int late = 20 * 24 * 3600 * 1000;

// From the readings: type 3 glides from the start value to amount, so 0.2 + 0.25 * 0.6 = 0.35 at
// 5250. It is held to 0..1 while running, yet returns amount itself at the end. Type 1 holds the
// start value, then gives the input, and type 2 gives 1 - input (0.3). Type 4 adds amount times
// progress, clamped to 0..1, while type 5 wraps (0.9 + 0.2 gives 0.1). Type 6 reflects at 1, so
// 1.2 gives 0.8 and 1.5 gives 0.5. Type 9 stays at 0.
INSTANTIATE_TEST_SUITE_P(
    types, t_value_animation_motion,
    testing::Values(
        t_motion_case{"glide",
                      3,
                      5000,
                      0.2f,
                      0,
                      1000,
                      0.8f,
                      {{5250, 0.35f, true}, {5500, 0.5f, true}, {6000, 0.8f, false}}},
        t_motion_case{"glide_returns_its_end_unclamped",
                      3,
                      0,
                      0,
                      0,
                      1000,
                      1.5f,
                      {{500, 0.75f, true}, {800, 1, true}, {1000, 1.5f, false}}},
        t_motion_case{"glide_late_in_a_long_show",
                      3,
                      late,
                      0,
                      0,
                      1000,
                      1,
                      {{late + 1, 0.001f, true}, {late + 999, 0.999f, true}, {late + 1000, 1, false}}},
        t_motion_case{"jump_to_input", 1, 0, 0.3f, 0.7f, 1000, 0, {{999, 0.3f, true}, {1000, 0.7f, false}}},
        t_motion_case{"jump_to_input_at_once", 1, 400, 0.3f, 0.7f, 0, 0, {{400, 0.7f, false}}},
        t_motion_case{
            "jump_to_inverted_input", 2, 0, 0.1f, 0.7f, 1000, 0, {{500, 0.1f, true}, {1200, 0.3f, false}}},
        t_motion_case{"add_stops_at_one",
                      4,
                      0,
                      0.9f,
                      0,
                      1000,
                      0.5f,
                      {{100, 0.95f, true}, {600, 1, true}, {1000, 1, false}}},
        t_motion_case{"add_stops_at_zero",
                      4,
                      0,
                      0.3f,
                      0,
                      1000,
                      -0.5f,
                      {{200, 0.2f, true}, {800, 0, true}, {1000, 0, false}}},
        t_motion_case{"add_wraps_around_one",
                      5,
                      0,
                      0.9f,
                      0,
                      1000,
                      0.5f,
                      {{100, 0.95f, true}, {400, 0.1f, true}, {1000, 0.4f, false}}},
        t_motion_case{
            "bounce", 6, 0, 0, 0, 1000, 1.5f, {{500, 0.75f, true}, {800, 0.8f, true}, {1000, 0.5f, false}}},
        t_motion_case{
            "unknown_type_holds_zero", 9, 0, 0.6f, 0, 1000, 0.5f, {{500, 0, true}, {1000, 0, false}}}),
    [](const testing::TestParamInfo<t_motion_case>& info) { return std::string(info.param.name); });

TEST(t_value_animation, a_new_record_is_stopped) {
    t_value_animation animation;
    EXPECT_FALSE(animation.is_running());
    // A record that was never started reports type 0.
    EXPECT_EQ(animation.type(), 0u);
}

TEST(t_value_animation, a_bounce_started_again_continues_its_wave) {
    animation_clock clock;
    t_value_animation animation;
    animation.start(0, 0, 0, 1000, 1.5f, 6);
    // Here 0 + 1.5 reflected at 1 gives 0.5.
    EXPECT_FLOAT_EQ(clock.evaluate_at(animation, 1000), 0.5f);

    // Same amount and duration: the second leg picks the wave up at 1.5.
    animation.start(1000, 0.5f, 0, 1000, 1.5f, 6);
    // The phase goes on from 1.5: adding 0.5 * 1.5 gives 2.25, which on a wave of period 2 reads
    // 0.25. At 2000 the phase is 3.0, which reads 1.
    EXPECT_FLOAT_EQ(clock.evaluate_at(animation, 1500), 0.25f);
    EXPECT_FLOAT_EQ(clock.evaluate_at(animation, 2000), 1.0f);

    // Another duration starts a new series from the current value.
    animation.start(2000, 0.2f, 0, 500, 1.5f, 6);
    // Starting from 0.2: 0.2 + 0.5 * 1.5 = 0.95 halfway, and 0.2 + 1.5 = 1.7 reflected gives 0.3
    // at the end.
    EXPECT_FLOAT_EQ(clock.evaluate_at(animation, 2250), 0.95f);
    EXPECT_FLOAT_EQ(clock.evaluate_at(animation, 2500), 0.3f);
}

TEST(t_value_animation, starting_again_replaces_the_running_motion) {
    animation_clock clock;
    t_value_animation animation;
    animation.start(0, 0, 0, 1000, 1, 3);
    animation.start(500, 0.5f, 0, 1000, 0, 3);
    // The second glide runs from 0.5 to 0 over 500..1500, so 1000 is halfway at 0.25. The first
    // glide's target no longer counts.
    EXPECT_FLOAT_EQ(clock.evaluate_at(animation, 1000), 0.25f);
    EXPECT_FLOAT_EQ(clock.evaluate_at(animation, 1500), 0.0f);
    EXPECT_FALSE(animation.is_running());
}

TEST(t_value_animation, an_unknown_type_keeps_the_previous_end_value) {
    animation_clock clock;
    t_value_animation animation;
    // Type 1 with duration 0 lands on the input 0.7 at once, and that is the value the unknown
    // type then keeps.
    animation.start(0, 0, 0.7f, 0, 0, 1);
    clock.evaluate_at(animation, 0);
    animation.start(100, 0, 0, 100, 0, 12);
    // Beside unknown_type_holds_zero, this shows the held value comes from the previous motion,
    // not from the start value passed in. A fresh record holds 0.
    EXPECT_FLOAT_EQ(clock.evaluate_at(animation, 200), 0.7f);
}

TEST(t_value_animation, random_types_stay_in_their_ranges) {
    animation_clock clock;
    t_value_animation random;
    // Type 8 with amount 0.6 must stay in [0, 1) and land on 0.6 at the end.
    random.start(0, 0, 0, 1000, 0.6f, 8);
    t_value_animation jitter;
    // Type 7 rides a glide from 0.2 to 0.8 and must land on 0.8 at the end.
    jitter.start(0, 0.2f, 0, 1000, 0.8f, 7);
    std::vector<float> values;
    for (int t = 0; t < 1000; t += 10) {
        const float v = clock.evaluate_at(random, t);
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
        values.push_back(v);

        // The glide under the jitter: 0.5 at t = 500. The jitter may sit up to 0.1 above it, and
        // no lower than float slack below it.
        const float glide = 0.2f + t / 1000.0f * 0.6f;
        const float j = clock.evaluate_at(jitter, t);
        EXPECT_GE(j, glide - 1e-6f);
        EXPECT_LE(j, glide + 0.1f);
    }
    // Differing first and last samples show the random value actually moves.
    EXPECT_NE(values.front(), values.back());
    EXPECT_FLOAT_EQ(clock.evaluate_at(random, 1000), 0.6f);
    EXPECT_FLOAT_EQ(clock.evaluate_at(jitter, 1000), 0.8f);
}

} // namespace
