#pragma once
// The grid of points an evaluator mesh draws for a Bezier net of n x n
// control points (u along a row, rows along v, as the keystone2 maps lay
// them out), evaluated on the CPU, and whether the grid's cells cover each
// point of the plane at most once. A surface that folds, wraps over itself
// or collapses to a line draws some pixels twice or not as a surface.
//
// The test is conservative: every cell must be convex and turn the same way
// as the others, by a margin, and the grid's border must not touch itself
// (for such a mesh each point has at most one preimage: the border's
// winding number about it counts them). Near misses count as overlaps, so
// the driver's own rounding of the same surface cannot make one.

#include <array>
#include <vector>

class zvt_beziergrid {
public:
    using t_point = std::array<double, 2>;

    // The weights of n control points at the parameter t (0..1).
    static std::vector<double> bernstein(int n, double t);
    // net: n * n points, row after row; precision: cells per side.
    static std::vector<t_point> evaluate(const std::vector<t_point>& net, int n, int precision);
    static bool covers_each_point_once(const std::vector<t_point>& net, int n, int precision);
};
