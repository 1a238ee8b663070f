/*
 * Tests rects_overlap and intersect_extents on a table of box pairs, each pair checked in both
 * orders. Boxes that share only an edge or a corner still overlap, with a common box of zero width
 * or height; boxes apart give an all-zero box, and the saved_ fields of an input never reach the
 * result.
 */
#include "core/t_widget_extents.h"

#include <gtest/gtest.h>

namespace {

t_widget_extents box(float x1, float y1, float x2, float y2) {
    t_widget_extents b;
    b.x1 = x1;
    b.y1 = y1;
    b.x2 = x2;
    b.y2 = y2;
    return b;
}

struct overlap_case {
    const char* what;
    t_widget_extents a, b;
    bool overlap;
    t_widget_extents common;
};

// Besides the four corners, every saved_ field must be zero and saved false, even where an input
// box carries saved values.
void expect_box(const t_widget_extents& got, const t_widget_extents& want, const char* what) {
    EXPECT_EQ(got.x1, want.x1) << what;
    EXPECT_EQ(got.y1, want.y1) << what;
    EXPECT_EQ(got.x2, want.x2) << what;
    EXPECT_EQ(got.y2, want.y2) << what;
    EXPECT_EQ(got.saved_x1, 0.0f) << what;
    EXPECT_EQ(got.saved_x2, 0.0f) << what;
    EXPECT_EQ(got.saved_y1, 0.0f) << what;
    EXPECT_EQ(got.saved_y2, 0.0f) << what;
    EXPECT_FALSE(got.saved) << what;
}

} // namespace

TEST(t_widget_extents, intersection_is_the_common_part_or_all_zero) {
    t_widget_extents with_saved = box(0, 0, 10, 10);
    with_saved.saved_x1 = 1;
    with_saved.saved_y2 = 2;
    with_saved.saved = true;
    // with_saved has saved values on one side only; its common box with (5,5,20,20) must be
    // (5,5,10,10) with nothing saved.
    const overlap_case cases[] = {
        {"crossing", box(0, 0, 10, 10), box(5, -5, 15, 5), true, box(5, 0, 10, 5)},
        {"contained", box(0, 0, 10, 10), box(2, 3, 4, 5), true, box(2, 3, 4, 5)},
        {"touching edge", box(0, 0, 10, 10), box(10, 2, 20, 8), true, box(10, 2, 10, 8)},
        {"touching corner", box(0, 0, 10, 10), box(10, 10, 20, 20), true, box(10, 10, 10, 10)},
        {"apart in x", box(0, 0, 10, 10), box(11, 0, 20, 10), false, box(0, 0, 0, 0)},
        {"apart in y", box(0, 0, 10, 10), box(0, -5, 10, -1), false, box(0, 0, 0, 0)},
        {"saved box not carried", with_saved, box(5, 5, 20, 20), true, box(5, 5, 10, 10)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rects_overlap(c.a, c.b), c.overlap) << c.what;
        EXPECT_EQ(rects_overlap(c.b, c.a), c.overlap) << c.what;
        expect_box(intersect_extents(c.a, c.b), c.common, c.what);
        expect_box(intersect_extents(c.b, c.a), c.common, c.what);
    }
}
