#pragma once
// The curve of a spline control as it is evaluated: a uniform Catmull-Rom
// spline through up to four points, in single precision. Built on the stack
// at every use, so it costs nothing to keep in step with the points.

struct t_splinepoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct t_splinecurve {
    static constexpr unsigned max_points = 4;

    // The first count points (at most four) of the source, whose points lie
    // stride floats apart.
    t_splinecurve(const float* source, unsigned count, unsigned stride);

    // The point at the curve parameter x: the curve passes through point i
    // at x = i / (count - 1), and its end segments repeat the end points. A
    // non-finite x counts as 0; without points the result is the origin.
    t_splinepoint evaluate(float x) const;

    unsigned count = 0;
    t_splinepoint points[max_points];

private:
    // The point at the index, the end points standing in past either end.
    const t_splinepoint& clamped(int index) const;
};
