#pragma once
// Range helpers. Callers rely on the exact order of the tests: CLAMP tries
// the upper bound first, so crossed bounds give hi above hi and lo elsewhere,
// and a NaN passes through; MIN and MAX give their second argument on a tie.

#include <limits>

template <typename T, typename U, typename V> T CLAMP(const T& value, const U& lo, const V& hi) {
    if (value > hi)
        return static_cast<T>(hi);
    if (lo > value)
        return static_cast<T>(lo);
    return value;
}

template <typename T> const T& MIN(const T& a, const T& b) {
    return b > a ? a : b;
}

template <typename T> const T& MAX(const T& a, const T& b) {
    return a > b ? a : b;
}

// One more, but never past the largest value: counters kept in documents
// stop there instead of wrapping round to the most negative one.
template <typename T> T saturating_increment(const T& value) {
    return value < std::numeric_limits<T>::max() ? value + 1 : value;
}

// True for a finite value whose whole part an int holds, so that converting
// it is defined; false for NaN and the infinities.
inline bool fits_int(double value) {
    return value > double(std::numeric_limits<int>::min()) - 1.0 &&
           value < double(std::numeric_limits<int>::max()) + 1.0;
}
