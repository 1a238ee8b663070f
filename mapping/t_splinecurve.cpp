#include "mapping/t_splinecurve.h"

#include <algorithm>
#include <cmath>

namespace {

// One coordinate of the segment from b to c at t, in Horner form.
float catmull_rom(float a, float b, float c, float d, float t) {
    return 0.5f * (2.0f * b + t * ((c - a) + t * ((2.0f * a - 5.0f * b + 4.0f * c - d) +
                                                  t * (-a + 3.0f * b - 3.0f * c + d))));
}

} // namespace

t_splinecurve::t_splinecurve(const float* source, unsigned n, unsigned stride)
    : count(std::min(n, max_points)) {
    for (unsigned i = 0; i < count; ++i)
        points[i] = {source[i * stride], source[i * stride + 1], source[i * stride + 2]};
}

const t_splinepoint& t_splinecurve::clamped(int index) const {
    return points[std::clamp(index, 0, int(count) - 1)];
}

t_splinepoint t_splinecurve::evaluate(float x) const {
    if (count == 0)
        return {};
    if (!std::isfinite(x))
        x = 0.0f;
    const float s = float(count - 1) * x;
    if (s <= 0.0f)
        return points[0];
    // Up to count, not count - 1: just past x = 1 the last segment runs on
    // with its end point repeated.
    if (s >= float(count))
        return points[count - 1];
    const int i = int(s);
    const float t = s - float(i);
    const t_splinepoint& a = clamped(i - 1);
    const t_splinepoint& b = clamped(i);
    const t_splinepoint& c = clamped(i + 1);
    const t_splinepoint& d = clamped(i + 2);
    return {catmull_rom(a.x, b.x, c.x, d.x, t), catmull_rom(a.y, b.y, c.y, d.y, t),
            catmull_rom(a.z, b.z, c.z, d.z, t)};
}
