/*
 * Evaluates a Bezier net of n x n control points on a grid of (precision + 1) x (precision + 1)
 * evenly spaced parameters, and tests whether that grid could cover any point twice. evaluate
 * computes one row of Bernstein weights per parameter step and mixes the net's points by the
 * product of a u weight and a v weight. covers_each_point_once rejects the net unless every grid
 * cell is strictly convex with one shared orientation and the grid's outline never meets itself.
 * Both tests go through bg_margin, so a near miss fails as an overlap would.
 */
#include "mapping/zvt_beziergrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Smaller than a cell of the finest grid on the largest output by far,
// larger than a float's rounding of the unit square's coordinates.
constexpr double bg_margin = 1e-9;

using t_point = zvt_beziergrid::t_point;

// Cross product of a - o and b - o: positive when o, a, b turn anticlockwise with y upward. For o
// = (0,0), a = (1,0), b = (0,1) it is 1 * 1 - 0 * 0 = 1.
double bg_cross(const t_point& o, const t_point& a, const t_point& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// +1 or -1 when all four corners of the cell turn that way by the margin,
// else 0.
int bg_cell_turn(const t_point& p00, const t_point& p10, const t_point& p11, const t_point& p01) {
    const t_point corners[4] = {p00, p10, p11, p01};
    int turn = 0;
    for (int k = 0; k < 4; ++k) {
        // At each corner, the edge to the next corner crossed with the edge to the previous one.
        // For the unit square in the order given, corner (0,0) gives (1,0) x (0,1) = 1, and so do
        // the other three, so the cell turns +1.
        const double c = bg_cross(corners[k], corners[(k + 1) % 4], corners[(k + 3) % 4]);
        const int sign = c > bg_margin ? 1 : (c < -bg_margin ? -1 : 0);
        // A corner within the margin of straight, or turning against an earlier corner, means a
        // collapsed or non-convex cell.
        if (sign == 0 || (turn != 0 && sign != turn))
            return 0;
        turn = sign;
    }
    return turn;
}

// Whether the segments come within the margin of crossing or touching.
bool bg_segments_meet(const t_point& a, const t_point& b, const t_point& c, const t_point& d) {
    const double d1 = bg_cross(a, b, c);
    const double d2 = bg_cross(a, b, d);
    const double d3 = bg_cross(c, d, a);
    const double d4 = bg_cross(c, d, b);
    // The products are at most the margin when c and d lie on opposite sides of ab, or one lies
    // near its line, and likewise for a and b about cd. The box tests then stop collinear segments
    // that lie apart from counting as a meeting.
    return d1 * d2 <= bg_margin && d3 * d4 <= bg_margin &&
           std::min(a[0], b[0]) <= std::max(c[0], d[0]) + bg_margin &&
           std::min(c[0], d[0]) <= std::max(a[0], b[0]) + bg_margin &&
           std::min(a[1], b[1]) <= std::max(c[1], d[1]) + bg_margin &&
           std::min(c[1], d[1]) <= std::max(a[1], b[1]) + bg_margin;
}

// The grid's border, once round, as a closed polygon.
std::vector<t_point> bg_border(const std::vector<t_point>& grid, int precision) {
    // Walks the bottom row rightward, the right column upward, the top row leftward and the left
    // column downward, so each corner appears once and the polygon has 4 * precision points. With
    // precision 1 it is (0,0), (1,0), (1,1), (0,1) of the grid.
    const int side = precision + 1;
    const auto at = [&](int i, int j) { return grid[std::size_t(j * side + i)]; };
    std::vector<t_point> border;
    for (int i = 0; i < precision; ++i)
        border.push_back(at(i, 0));
    for (int j = 0; j < precision; ++j)
        border.push_back(at(precision, j));
    for (int i = precision; i > 0; --i)
        border.push_back(at(i, precision));
    for (int j = precision; j > 0; --j)
        border.push_back(at(0, j));
    return border;
}

// Edge i runs from border[i] to the next point, wrapping at the end. Starting j at i + 2 skips
// each edge's following neighbour, which shares a point with it. With 4 points, only the pairs of
// edges 0 and 2, and 1 and 3, are tested.
bool bg_border_is_simple(const std::vector<t_point>& border) {
    const std::size_t m = border.size();
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = i + 2; j < m; ++j) {
            if (i == 0 && j == m - 1)
                continue; // neighbours across the closing point
            if (bg_segments_meet(border[i], border[(i + 1) % m], border[j], border[(j + 1) % m]))
                return false;
        }
    return true;
}

} // namespace

// Weight i is C(d, i) t^i (1 - t)^(d - i) with d = n - 1, and the binomial is carried forward as
// C(d, i + 1) = C(d, i) (d - i) / (i + 1). For n = 3 and t = 0.5 this gives 0.25, 0.5, 0.25.
std::vector<double> zvt_beziergrid::bernstein(int n, double t) {
    std::vector<double> weights(std::size_t(n), 0.0);
    const int degree = n - 1;
    double binomial = 1.0;
    for (int i = 0; i <= degree; ++i) {
        weights[std::size_t(i)] = binomial * std::pow(t, i) * std::pow(1.0 - t, degree - i);
        binomial = binomial * double(degree - i) / double(i + 1);
    }
    return weights;
}

// Rows and columns use the same parameter steps, so one table of weights serves both. Grid point
// (i, j) sits at index j * side + i. Column c of the net takes the u weight of step i, and row r
// takes the v weight of step j.
std::vector<t_point> zvt_beziergrid::evaluate(const std::vector<t_point>& net, int n, int precision) {
    const int side = precision + 1;
    std::vector<std::vector<double>> basis;
    for (int k = 0; k < side; ++k)
        basis.push_back(bernstein(n, double(k) / double(precision)));
    std::vector<t_point> grid;
    grid.reserve(std::size_t(side * side));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            t_point p = {0.0, 0.0};
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    const double w =
                        basis[std::size_t(i)][std::size_t(c)] * basis[std::size_t(j)][std::size_t(r)];
                    p[0] += w * net[std::size_t(r * n + c)][0];
                    p[1] += w * net[std::size_t(r * n + c)][1];
                }
            grid.push_back(p);
        }
    return grid;
}

bool zvt_beziergrid::covers_each_point_once(const std::vector<t_point>& net, int n, int precision) {
    // Malformed input counts as not covering once, rather than being evaluated.
    if (n < 2 || precision < 1 || net.size() != std::size_t(n * n))
        return false;
    const std::vector<t_point> grid = evaluate(net, n, precision);
    const int side = precision + 1;
    const auto at = [&](int i, int j) { return grid[std::size_t(j * side + i)]; };
    int turn = 0;
    for (int j = 0; j < precision; ++j)
        for (int i = 0; i < precision; ++i) {
            const int cell = bg_cell_turn(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            // All cells may turn either way, so a mirrored surface passes; it fails only when the
            // cells disagree.
            if (cell == 0 || (turn != 0 && cell != turn))
                return false;
            turn = cell;
        }
    // Convex, like-turning cells can still wrap round over one another, so the outline must be a
    // simple polygon as well.
    return bg_border_is_simple(bg_border(grid, precision));
}
