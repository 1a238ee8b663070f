#pragma once
// Moves a widget's value over time against the canvas clock (frame_time_ms).
// The owner's tick calls evaluate() each frame while the animation runs; the
// first evaluate at or after the end returns the end value and stops it, so
// the end value reaches the widget exactly once.
//
// Times are kept as doubles: a float holds whole milliseconds only up to
// about four and a half hours of clock, and a show runs longer than that.

class t_value_animation {
public:
    // The motion types; the action kinds of input mappings use the same numbers.
    enum : unsigned {
        stopped = 0,
        jump_to_input = 1,
        jump_to_inverted_input = 2,
        glide = 3,
        add_clamped = 4,
        add_wrapped = 5,
        bounce = 6,
        glide_with_jitter = 7,
        random = 8,
    };

    t_value_animation() = default;

    // Replaces any running motion. Starting again with the same amount and
    // duration continues a series (a held key, an encoder turned step by
    // step): a bounce then goes on from where the series left off.
    void start(double start_time, float start_value, float input_value, double duration, float amount,
               unsigned type);

    // The value at the current canvas clock, within 0..1 while running.
    float evaluate();

    unsigned type() const { return motion; }
    // Where the motion ends: a glide's target.
    float end() const { return end_value; }
    bool is_running() const { return motion != stopped; }

private:
    float end_value_of_start() const;
    double running_value(double now) const;

    float start_value = 0;
    double start_time = 0;
    float input_value = 0;
    float amount = 0;
    double duration = 0;
    unsigned motion = stopped;
    unsigned count = 0;
    float phase = 0;
    float last_amount = 0;
    double last_duration = 0;
    double end_time = 0;
    float end_value = 0;
};
