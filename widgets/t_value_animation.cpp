/*
 * Works out a timed motion's value. Start records the parameters and fixes the end value at once;
 * evaluate returns that end value when the clock has passed end_time, else a value built from the
 * elapsed fraction of the duration. The series fields (count, phase, last amount and duration)
 * outlive each start, which is how repeated starts carry a bounce on.
 */
#include "widgets/t_value_animation.h"

#include "core/zvt_globals.h"
#include "core/zvt_range.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace {

// Always in [0, 1), negatives too: frac(-0.25) is 0.75.
double frac(double v) {
    return v - std::floor(v);
}

// A triangle wave over q: rising on even whole parts, falling on odd ones.
double triangle(double q) {
    // trunc rounds toward zero, so q of 1.25 is odd and gives 0.75, and q of 2.25 is even and
    // gives 0.25.
    const bool even = std::fmod(std::trunc(q), 2.0) == 0.0;
    return even ? frac(q) : 1.0 - frac(q);
}

// Uniform in [0, 1). 24 bits, so that the float it becomes never rounds up to 1.
double random_fraction() {
    // Default-seeded and shared by every animation, so each run draws the same sequence.
    static std::mt19937 engine;
    static std::uniform_int_distribution<std::uint32_t> bits(0, (1u << 24) - 1);
    // The largest result, (2^24 - 1) / 2^24, is exact in a float and below 1.
    return bits(engine) / double(1u << 24);
}

double clamp01(double v) {
    return CLAMP(v, 0.0, 1.0);
}

} // namespace

void t_value_animation::start(double start_time_, float start_value_, float input_value_, double duration_,
                              float amount_, unsigned type) {
    start_time = start_time_;
    start_value = start_value_;
    input_value = input_value_;
    amount = amount_;
    duration = duration_;
    // A NaN compares unequal, so it always begins a new series.
    if (duration != last_duration || amount != last_amount) {
        // The new series keeps the current value as its phase, so a bounce resumes from where the
        // value stands.
        count = 0;
        phase = start_value;
        last_amount = amount;
        last_duration = duration;
    }
    ++count;
    motion = type;
    end_time = start_time + duration;
    // Must follow the count and motion updates: with phase 0 and amount 0.25, successive bounce
    // starts end at 0.25, 0.5, 0.75, 1, then 0.75.
    end_value = end_value_of_start();
}

float t_value_animation::end_value_of_start() const {
    switch (motion) {
    case stopped:
        return start_value;
    case jump_to_input:
        return input_value;
    case jump_to_inverted_input:
        return 1.0f - input_value;
    case glide:
    case glide_with_jitter:
    case random:
        return amount;
    case add_clamped:
        return float(clamp01(double(start_value) + amount));
    case add_wrapped:
        return float(frac(double(start_value) + amount));
    case bounce:
        return float(triangle(double(count) * amount + phase));
    default:
        // An unknown type keeps the previous end value.
        return end_value;
    }
}

float t_value_animation::evaluate() {
    const double now = frame_time_ms;
    if (now >= end_time) {
        motion = stopped;
        // The end value is returned as fixed at start, without the 0..1 clamp running values get.
        return end_value;
    }
    return float(clamp01(running_value(now)));
}

double t_value_animation::running_value(double now) const {
    // Start 1000 and duration 500 at 1250 give p 0.5.
    const double p = (now - start_time) / duration;
    const double d = p * amount;
    switch (motion) {
    case jump_to_input:
    case jump_to_inverted_input:
        // Jumps hold the start value and switch only at the end.
        return start_value;
    case glide:
        return start_value + p * (double(end_value) - start_value);
    case add_clamped:
        return clamp01(start_value + d);
    case add_wrapped:
        return frac(d + start_value);
    case bounce:
        // At p 0 this continues from the previous start's end value; at p 1 it reaches this one's.
        return triangle(d + (double(count) - 1.0) * amount + phase);
    case glide_with_jitter:
        // Up to 0.1 above the glide line, clamped afterwards by evaluate.
        return start_value + p * (double(end_value) - start_value) + 0.1 * random_fraction();
    case random:
        return random_fraction();
    default:
        return 0.0;
    }
}
