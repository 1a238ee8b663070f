#pragma once
// The program's master clock in milliseconds: 0 at construction, counting
// with a monotonic stopwatch, or with a source (the stream's time) while one
// is attached. Attaching and detaching continue from the reading of that
// moment through an offset, so the clock neither jumps nor goes back when a
// stream opens, closes or fails to open; a source that stalls or steps back
// holds the clock instead of turning it back. Any thread may read it.

#include <chrono>
#include <mutex>

class zvt_audioclock {
public:
    zvt_audioclock();

    // From now on the reading follows the source, whose current value in
    // milliseconds is given here and at every read. A source kept in a
    // counter that runs over every wrap_ms (0: never) is followed across
    // that: a step of more than half of it is taken as the counter running
    // over, forwards or back.
    void attach(double source_ms, double wrap_ms);
    // Back to the stopwatch, continuing from the reading the source gives now.
    void detach(double source_ms);

    // While a source is attached, its current value is passed in; without
    // one the argument is ignored.
    double read(double source_ms);
    bool attached() const;

private:
    double stopwatch_ms() const;
    double read_locked(double source_ms);

    const std::chrono::steady_clock::time_point start;
    mutable std::mutex lock;
    bool following = false;
    // Added to the stopwatch, or to the source while following.
    double offset = 0.0;
    double source_wrap = 0.0;
    double last_source = 0.0;
    double last = 0.0;
};
