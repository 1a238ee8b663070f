#pragma once
// What the OSC manager needs of the canvas that owns it: the canvas clock
// with its hold, the start-up stopwatch, and the figures the live sign
// reports. The main canvas is the one such host.

#include <cstdint>

class zvt_oschost {
public:
    virtual ~zvt_oschost() = default;

    // Sets the canvas clock and holds it.
    virtual void set_clock(int ms) = 0;
    // Remaining hold ticks; 0 while no clock set from outside is held.
    virtual int get_clock_hold() const = 0;
    // Milliseconds since the canvas finished starting up; the live signs
    // are timed by it, whatever the clock is set to.
    virtual std::int64_t get_runtime_ms() const = 0;
    // The output picture's size as the output window shows it.
    virtual void get_output_size(int& width, int& height) const = 0;
};
