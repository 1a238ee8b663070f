/*
 * Holds a correction layout: its counts, one precision x precision Bezier net per window, and
 * precision rows of 4 points per soft edge, with vertical edges before horizontal ones. standard
 * builds the default layout from the counts. recounted carries an edited layout to new counts: it
 * samples the old surfaces and fits new nets through the samples with cs_curve_through and
 * cs_patch_through. Windows and edges that are still in their standard places take the new
 * standard placement exactly. picture_point maps a position across all the windows to one window's
 * patch through window_slice. same_places and carried_whole_by compare layouts within same_place.
 */
#include "mapping/zvt_correctionshape.h"

#include "mapping/zvt_beziergrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using t_point = zvt_correctionshape::t_point;
using t_net = zvt_correctionshape::t_net;

// How far a window's slice reaches into its neighbours' while vertical soft
// edges blend them.
constexpr float cs_overlap = 0.05f;

// Evenly spaced from 0 to 1 over n places.
double cs_step(int i, int n) {
    // A single place sits at 0, which avoids dividing by zero. For i = 2 and n = 5 the place is
    // 0.5.
    return n > 1 ? double(i) / double(n - 1) : 0.0;
}

t_point cs_curve_point(const t_net& points, double t) {
    // A point on the Bezier curve whose control points are the given points, one weight per point.
    const std::vector<double> w = zvt_beziergrid::bernstein(int(points.size()), t);
    t_point p = {0.0, 0.0};
    for (std::size_t i = 0; i < points.size(); ++i) {
        p[0] += w[i] * points[i][0];
        p[1] += w[i] * points[i][1];
    }
    return p;
}

// The n control points whose curve passes through the n samples at evenly
// spaced parameters: the Bernstein weights at those parameters form a
// regular matrix, solved with partial pivoting.
t_net cs_curve_through(const t_net& samples) {
    // Each row holds the n Bernstein weights of one sample's parameter, followed by that sample's
    // x and y. For n = 2 the rows are [1, 0 | s0] and [0, 1 | s1], so the control points are the
    // samples. For n = 3 the middle row is 0.25, 0.5, 0.25, which gives p1 = 2 s1 - (s0 + s2) / 2.
    const std::size_t n = samples.size();
    std::vector<std::vector<double>> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        rows[i] = zvt_beziergrid::bernstein(int(n), cs_step(int(i), int(n)));
        rows[i].push_back(samples[i][0]);
        rows[i].push_back(samples[i][1]);
    }
    for (std::size_t col = 0; col < n; ++col) {
        const auto pivot =
            std::max_element(rows.begin() + long(col), rows.end(), [col](const auto& a, const auto& b) {
                return std::fabs(a[col]) < std::fabs(b[col]);
            });
        std::swap(rows[col], *pivot);
        // Clears this column in every other row, above the pivot as well as below. The matrix ends
        // diagonal, and k starts at col because the earlier columns of the pivot row are already
        // zero.
        for (std::size_t r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const double f = rows[r][col] / rows[col][col];
            for (std::size_t k = col; k < n + 2; ++k)
                rows[r][k] -= f * rows[col][k];
        }
    }
    t_net points(n);
    for (std::size_t i = 0; i < n; ++i)
        points[i] = {rows[i][n] / rows[i][i], rows[i][n + 1] / rows[i][i]};
    return points;
}

t_point cs_patch_point(const t_net& net, int n, double u, double v) {
    const std::vector<double> wu = zvt_beziergrid::bernstein(n, u);
    const std::vector<double> wv = zvt_beziergrid::bernstein(n, v);
    t_point p = {0.0, 0.0};
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // The same layout as zvt_beziergrid::evaluate: column c takes the u weight and row r
            // takes the v weight.
            const double w = wu[std::size_t(c)] * wv[std::size_t(r)];
            p[0] += w * net[std::size_t(r * n + c)][0];
            p[1] += w * net[std::size_t(r * n + c)][1];
        }
    return p;
}

// The m x m net through m x m samples taken row by row: each row's curve,
// then each column's through those.
t_net cs_patch_through(const t_net& samples, int m) {
    // The fit separates. For a fixed v, the patch is a curve in u whose control points mix the
    // net's rows. Fitting each sample row therefore gives those points, and fitting each column of
    // them across v gives the net.
    const std::size_t n = std::size_t(m);
    t_net rows(n * n);
    for (std::size_t j = 0; j < n; ++j) {
        const t_net row =
            cs_curve_through(t_net(samples.begin() + long(j * n), samples.begin() + long(j * n + n)));
        std::copy(row.begin(), row.end(), rows.begin() + long(j * n));
    }
    t_net net(n * n);
    for (std::size_t c = 0; c < n; ++c) {
        t_net column;
        for (std::size_t j = 0; j < n; ++j)
            column.push_back(rows[j * n + c]);
        const t_net through = cs_curve_through(column);
        for (std::size_t r = 0; r < n; ++r)
            net[r * n + c] = through[r];
    }
    return net;
}

bool cs_near(const t_point& a, const t_point& b) {
    // Each coordinate is compared on its own, so the tolerance is a square rather than a circle.
    return std::fabs(a[0] - b[0]) <= zvt_correctionshape::same_place &&
           std::fabs(a[1] - b[1]) <= zvt_correctionshape::same_place;
}

bool cs_net_near(const t_net& a, const t_net& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), cs_near);
}

bool cs_nets_near(const std::vector<t_net>& a, const std::vector<t_net>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), cs_net_near);
}

} // namespace

bool zvt_correctionshape::t_counts::operator==(const t_counts& other) const {
    return precision == other.precision && numwin == other.numwin && numsoftvert == other.numsoftvert &&
           numsofthoriz == other.numsofthoriz;
}

// In single precision, as the layout has always been computed.
zvt_correctionshape zvt_correctionshape::standard(const t_counts& counts) {
    // Window i covers x from i/n to (i + 1)/n in p even steps, and y from 0 to 1. For p = 3, n =
    // 2, i = 1 and k = 1, x = (2 + 1) / 4 = 0.75. Each soft edge stores its points as along * 4 +
    // across.
    zvt_correctionshape shape;
    shape.counts = counts;
    const int p = counts.precision;
    const int n = counts.numwin;
    shape.windows.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < p; ++j)
            for (int k = 0; k < p; ++k)
                shape.windows[std::size_t(i)].push_back(
                    {double(float((p - 1) * i + k) / float((p - 1) * n)), double(float(j) / float(p - 1))});
    shape.softedges.resize(std::size_t(counts.numsoftvert + counts.numsofthoriz));
    for (int m = 0; m < int(shape.softedges.size()); ++m)
        for (int along = 0; along < p; ++along)
            for (int across = 0; across < 4; ++across)
                shape.softedges[std::size_t(m)].push_back(standard_soft_point(counts, m, along, across));
    return shape;
}

// A vertical edge is a band of width e centred on x = (m + 0.5) / V from
// y = -0.05 to 1.05; a horizontal one the same across y.
zvt_correctionshape::t_point zvt_correctionshape::standard_soft_point(const t_counts& counts, int edge,
                                                                      int along, int across) {
    const int v = counts.numsoftvert;
    const int h = counts.numsofthoriz;
    const double e = std::min(0.2, 1.0 / double(v + h));
    // Chosen so that along = p - 1 lands on 1.1 - 0.05 = 1.05. For p = 5 the step is 0.275, giving
    // -0.05, 0.225, 0.5, 0.775 and 1.05.
    const double a = 1.1 / double(counts.precision - 1);
    const double place_along = double(float(along * a - 0.05));
    // The four across points step by e / 3 from the centre minus e / 2. With v = 2 and h = 0, e =
    // 0.2, and edge 0 gets x = 0.15, 0.217, 0.283 and 0.35 about 0.25.
    if (edge < v)
        return {double(float(double(edge + 1) / v + across * e / 3.0 - (e + 1.0 / v) / 2.0)), place_along};
    return {place_along, double(float(double(edge - v + 1) / h + across * e / 3.0 - (e + 1.0 / h) / 2.0))};
}

std::pair<double, double> zvt_correctionshape::window_slice(const t_counts& counts, int window) {
    const int n = counts.numwin;
    const float w = 1.0f / float(n);
    const bool blended = counts.numsoftvert != 0;
    // Interior sides widen by cs_overlap only when there are vertical soft edges. With n = 2,
    // window 0 covers 0..0.55 and window 1 covers 0.45..1.
    const float s0 = float(window) * w - (window > 0 && blended ? cs_overlap : 0.0f);
    const float s1 = float(window + 1) * w + (window < n - 1 && blended ? cs_overlap : 0.0f);
    return {s0, s1};
}

zvt_correctionshape::t_point zvt_correctionshape::picture_point(double s, double v) const {
    // The clamp puts s = 1, and anything outside 0..1, into an end window. u is measured across
    // the widened slice, so with n = 2 and blending, s = 0.5 falls in window 1 at u = 0.05 / 0.55,
    // about 0.091.
    const int window = std::clamp(int(std::floor(s * counts.numwin)), 0, counts.numwin - 1);
    const std::pair<double, double> slice = window_slice(counts, window);
    const double u = (s - slice.first) / (slice.second - slice.first);
    return cs_patch_point(windows[std::size_t(window)], counts.precision, u, v);
}

zvt_correctionshape::t_net zvt_correctionshape::carried_window(const t_counts& to, int window) const {
    const int p = to.precision;
    // The slice comes from the new counts, but picture_point reads the old windows. A sample near
    // an old boundary may therefore come from the old neighbouring window.
    const std::pair<double, double> slice = window_slice(to, window);
    t_net samples;
    for (int j = 0; j < p; ++j)
        for (int k = 0; k < p; ++k)
            samples.push_back(
                picture_point(slice.first + (slice.second - slice.first) * cs_step(k, p), cs_step(j, p)));
    return cs_patch_through(samples, p);
}

bool zvt_correctionshape::soft_edge_placed(int edge) const {
    const t_net& points = softedges[std::size_t(edge)];
    // True as soon as any point differs from its standard place by more than same_place.
    for (int along = 0; along < counts.precision; ++along)
        for (int across = 0; across < 4; ++across)
            if (!cs_near(points[std::size_t(along * 4 + across)],
                         standard_soft_point(counts, edge, along, across)))
                return true;
    return false;
}

zvt_correctionshape::t_net zvt_correctionshape::carried_soft_edge(int edge, int precision) const {
    const t_net& points = softedges[std::size_t(edge)];
    // At the same precision the points are returned unchanged. Otherwise each of the 4 lines
    // across is resampled as a curve and fitted again. Raising the precision reproduces each curve
    // up to rounding, because the interpolant through enough points of a lower-degree curve is
    // that curve. Lowering it passes only through the samples.
    if (precision == counts.precision)
        return points;
    t_net carried(std::size_t(4 * precision));
    for (std::size_t across = 0; across < 4; ++across) {
        t_net line;
        for (std::size_t along = 0; along < std::size_t(counts.precision); ++along)
            line.push_back(points[along * 4 + across]);
        t_net samples;
        for (int along = 0; along < precision; ++along)
            samples.push_back(cs_curve_point(line, cs_step(along, precision)));
        const t_net through = cs_curve_through(samples);
        for (std::size_t along = 0; along < through.size(); ++along)
            carried[along * 4 + across] = through[along];
    }
    return carried;
}

// The soft edges are counted in two kinds: the k-th vertical edge stays the
// k-th vertical edge.
zvt_correctionshape zvt_correctionshape::recounted(const t_counts& to) const {
    // Starting from the standard layout gives every window and edge that is not carried its
    // default place under the new counts.
    zvt_correctionshape shape = standard(to);
    if (to.precision == counts.precision && to.numwin == counts.numwin)
        shape.windows = windows;
    else
        for (int i = 0; i < to.numwin; ++i) {
            // A window still in its standard place stays there exactly,
            // without the rounding a fit brings.
            t_net carried = carried_window(to, i);
            if (!cs_net_near(carried, shape.windows[std::size_t(i)]))
                shape.windows[std::size_t(i)] = std::move(carried);
        }
    // Vertical and horizontal edges are matched by their index within their own kind. Going from 2
    // vertical and 1 horizontal to 1 and 2, new edge 0 takes old edge 0 and new edge 1 takes old
    // edge 2. New edge 2 has no old counterpart and stays standard.
    for (int m = 0; m < to.numsoftvert + to.numsofthoriz; ++m) {
        const bool vertical = m < to.numsoftvert;
        const int index = vertical ? m : m - to.numsoftvert;
        const int old_count = vertical ? counts.numsoftvert : counts.numsofthoriz;
        const int old_edge = vertical ? index : counts.numsoftvert + index;
        // An edge still in its standard place is not carried, so it takes the standard place for
        // the new counts.
        if (index < old_count && soft_edge_placed(old_edge))
            shape.softedges[std::size_t(m)] = carried_soft_edge(old_edge, to.precision);
    }
    return shape;
}

bool zvt_correctionshape::carried_whole_by(const zvt_correctionshape& recount) const {
    // Recounting the other shape back to this shape's counts must give this shape again within
    // same_place. A lowered precision, for one, can fail this.
    return recount.recounted(counts).same_places(*this);
}

bool zvt_correctionshape::same_places(const zvt_correctionshape& other) const {
    // The counts must match exactly, and the points only within same_place.
    return counts == other.counts && cs_nets_near(windows, other.windows) &&
           cs_nets_near(softedges, other.softedges);
}
