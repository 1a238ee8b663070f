#pragma once
// The canvas clock in milliseconds and its hold: the count of timer ticks
// during which a clock set from outside (MIDI time code, OSC) stands instead
// of the audio manager's clock. The MIDI thread sets and moves it while the
// frame timer samples it on the GUI thread, so every operation acts on the
// pair at once, under one lock: a tick can never take the audio clock over a
// value that was set together with its hold.

#include <functional>
#include <limits>
#include <mutex>

class zvt_canvasclock {
public:
    static constexpr int hold_ticks = 250;

    struct t_reading {
        int ms = 0;
        int hold = 0;
    };

    zvt_canvasclock() = default;
    zvt_canvasclock(const zvt_canvasclock&) = delete;
    zvt_canvasclock& operator=(const zvt_canvasclock&) = delete;

    int get() const { return read().ms; }
    int get_hold() const { return read().hold; }
    t_reading read() const;

    // The most a clock set from outside may read: a day short of the int
    // range, so that a time plus any delay or duration the program keeps
    // still fits an int.
    static constexpr int max_outside_ms = std::numeric_limits<int>::max() - 24 * 3600 * 1000;

    // The value, brought into [0, max_outside_ms], held for hold_ticks ticks.
    void set(int ms);
    // set() with the current value plus ms.
    void offset(int ms);
    // Once per timer tick: counts a hold down, or, without one, takes the
    // time the external clock tells; that one is asked only then.
    void sample(const std::function<double()>& external_ms);

    // Milliseconds truncated toward zero, held within the int range (NaN
    // gives 0), so a clock running for weeks never wraps.
    static int from_ms(double ms);
    // A time from outside (a peer, time code) as the clock takes it:
    // truncated toward zero and held within [0, max_outside_ms].
    static int outside_ms(double ms);

private:
    mutable std::mutex lock;
    int clock = 0;
    int hold = 0;
};
