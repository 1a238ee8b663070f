// Which Bezier nets the keystone2 output may draw straight into the window:
// those whose evaluated grid covers each point at most once.

#include "mapping/zvt_beziergrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using t_net = std::vector<zvt_beziergrid::t_point>;

// A band along a cubic whose curve loops: every cell turns the same way,
// yet the band runs over itself where the loop closes.
t_net looping_band() {
    const double curve[4][2] = {{0, 0}, {3, 3}, {-2, 3}, {1, 0}};
    t_net net;
    for (int r = 0; r < 4; ++r)
        for (const auto& point : curve) {
            const double k = 1.0 + 0.05 * r;
            net.push_back({0.5 + (point[0] - 0.5) * k, 1.5 + (point[1] - 1.5) * k});
        }
    return net;
}

struct t_grid_case {
    std::string name;
    t_net net;
    int n;
    bool once;
};

TEST(zvt_beziergrid, OnlyNetsThatNeitherFoldNorOverlapCoverEachPointOnce) {
    const t_grid_case cases[] = {
        {"square", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2, true},
        {"square seen from behind", {{1, 0}, {0, 0}, {1, 1}, {0, 1}}, 2, true},
        {"keystoned", {{0.1, 0}, {0.9, 0.05}, {0, 1}, {1, 0.9}}, 2, true},
        {"bow tie", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, false},
        {"collapsed to a line", {{0, 0}, {1, 1}, {0.5, 0.5}, {2, 2}}, 2, false},
        {"middle pulled past a corner",
         {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {3, 3}, {1, 0.5}, {0, 1}, {0.5, 1}, {1, 1}},
         3,
         false},
        {"looping band", looping_band(), 4, false},
        {"fewer points than the lattice", {{0, 0}, {1, 0}, {0, 1}}, 2, false},
    };
    for (const t_grid_case& c : cases)
        EXPECT_EQ(zvt_beziergrid::covers_each_point_once(c.net, c.n, 10), c.once) << c.name;
}

// The grid's corners are the net's, its middle the net's average for a
// flat net.
TEST(zvt_beziergrid, TheGridRunsFromCornerToCorner) {
    const std::vector<zvt_beziergrid::t_point> grid =
        zvt_beziergrid::evaluate({{0, 0}, {2, 0}, {0, 4}, {2, 4}}, 2, 4);
    ASSERT_EQ(grid.size(), 25u);
    EXPECT_DOUBLE_EQ(grid.front()[0], 0.0);
    EXPECT_DOUBLE_EQ(grid.back()[0], 2.0);
    EXPECT_DOUBLE_EQ(grid.back()[1], 4.0);
    EXPECT_DOUBLE_EQ(grid[12][0], 1.0);
    EXPECT_DOUBLE_EQ(grid[12][1], 2.0);
    EXPECT_DOUBLE_EQ(grid[1][0], 0.5);
}

} // namespace
