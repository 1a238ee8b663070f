/*
 * Implements the clock under one mutex: each public call locks and goes through read_locked. That
 * adds the offset to the source or the stopwatch, corrects the offset for source wraps and never
 * returns less than the last reading.
 */
#include "media/zvt_audioclock.h"

#include <algorithm>
#include <cmath>

zvt_audioclock::zvt_audioclock() : start(std::chrono::steady_clock::now()) {}

double zvt_audioclock::stopwatch_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double zvt_audioclock::read_locked(double source_ms) {
    if (following && source_wrap > 0.0) {
        // Wrap 1000, last source 990, now 10: (10 - 990) / 1000 rounds to -1, so the offset grows
        // by 1000 and the reading goes on.
        offset -= source_wrap * std::round((source_ms - last_source) / source_wrap);
        last_source = source_ms;
    }
    const double raw = (following ? source_ms : stopwatch_ms()) + offset;
    last = std::max(last, raw);
    return last;
}

void zvt_audioclock::attach(double source_ms, double wrap_ms) {
    std::lock_guard<std::mutex> hold(lock);
    const double now = read_locked(0.0);
    following = true;
    offset = now - source_ms;
    source_wrap = wrap_ms;
    last_source = source_ms;
}

void zvt_audioclock::detach(double source_ms) {
    std::lock_guard<std::mutex> hold(lock);
    const double now = read_locked(source_ms);
    following = false;
    offset = now - stopwatch_ms();
}

double zvt_audioclock::read(double source_ms) {
    std::lock_guard<std::mutex> hold(lock);
    return read_locked(source_ms);
}

bool zvt_audioclock::attached() const {
    std::lock_guard<std::mutex> hold(lock);
    return following;
}
