/*
 * Every member takes the lock, so the clock and its hold change together. set and offset restart
 * the hold; sample counts it down before it reads the external clock again.
 */
#include "core/zvt_canvasclock.h"

#include <algorithm>
#include <cmath>
#include <limits>

zvt_canvasclock::t_reading zvt_canvasclock::read() const {
    std::lock_guard<std::mutex> guard(lock);
    return t_reading{clock, hold};
}

void zvt_canvasclock::set(int ms) {
    std::lock_guard<std::mutex> guard(lock);
    clock = outside_ms(ms);
    hold = hold_ticks;
}

void zvt_canvasclock::offset(int ms) {
    std::lock_guard<std::mutex> guard(lock);
    clock = outside_ms(static_cast<double>(clock) + ms);
    hold = hold_ticks;
}

void zvt_canvasclock::sample(const std::function<double()>& external_ms) {
    std::lock_guard<std::mutex> guard(lock);
    // After set, hold is 250: ticks 1 to 250 count it down to 0 and keep the outside value, and
    // tick 251 reads external_ms.
    if (hold != 0) {
        if (hold > 0)
            --hold;
        return;
    }
    clock = from_ms(external_ms());
}

int zvt_canvasclock::from_ms(double ms) {
    if (std::isnan(ms))
        return 0;
    // The comparisons are done in double before the cast, so the cast stays defined: 3e9 ms gives
    // INT_MAX instead of overflowing.
    if (ms >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (ms <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(ms);
}

int zvt_canvasclock::outside_ms(double ms) {
    return std::clamp(from_ms(ms), 0, max_outside_ms);
}
