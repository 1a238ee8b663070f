#pragma once
// The places of an output correction's pivots, apart from the pivots: its
// four counts, each output window's P x P points (row by row, u along a
// row) and each soft edge's 4 x P points (along the edge, and the four
// across within each step), as fractions of the output window. It gives the
// standard layout of some counts, and the layout of other counts that shows
// what a layout shows, from which a count button's change starts.
//
// Output window i shows its slice of the picture's width through its
// Bezier patch. A recount keeps every part of the picture where it was
// shown: a new window's patch passes through the old patches at the new
// number of pivots per side, evenly spaced, so a patch the new one can hold
// (more pivots, or a window split in two) is kept exactly, corners and
// curvature, and one it cannot is approximated through points on it. A soft
// edge an operator placed keeps its place, at the new number of pivots
// along it; the others, and new ones, take their standard places. Whatever
// recounting back does not bring again is lost by the recount.

#include <array>
#include <utility>
#include <vector>

class zvt_correctionshape {
public:
    using t_point = std::array<double, 2>;
    using t_net = std::vector<t_point>;

    struct t_counts {
        int precision = 2;
        int numwin = 1;
        int numsoftvert = 0;
        int numsofthoriz = 0;
        bool operator==(const t_counts& other) const;
        bool operator!=(const t_counts& other) const { return !(*this == other); }
    };

    // Nearer than this the places are the same: a tenth of a pixel of the
    // largest outputs.
    static constexpr double same_place = 1e-4;

    // The windows share the unit square side by side, each a regular grid;
    // the soft edges are bands across it, centred evenly.
    static zvt_correctionshape standard(const t_counts& counts);
    // The part of the picture's width, from and to, that window i shows:
    // its share, widened into each neighbour's while vertical soft edges
    // blend them.
    static std::pair<double, double> window_slice(const t_counts& counts, int window);

    zvt_correctionshape recounted(const t_counts& to) const;
    // Whether recounting back to these counts gives these places again:
    // false when the recount lost places.
    bool carried_whole_by(const zvt_correctionshape& recount) const;
    // Same counts, and every place the same.
    bool same_places(const zvt_correctionshape& other) const;

    t_counts counts;
    std::vector<t_net> windows;
    std::vector<t_net> softedges;

private:
    static t_point standard_soft_point(const t_counts& counts, int edge, int along, int across);
    // Where the picture's point (s across its width, v up) is shown.
    t_point picture_point(double s, double v) const;
    bool soft_edge_placed(int edge) const;
    t_net carried_window(const t_counts& to, int window) const;
    // The edge's four lines along it at the new number of pivots.
    t_net carried_soft_edge(int edge, int precision) const;
};
