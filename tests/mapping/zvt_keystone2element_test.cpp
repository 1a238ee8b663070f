// A keystone2 element: its lattice, rotation and scale, the surfaces it
// draws into the projected picture (read back), its soft-edge ramp and the
// addresses of its control points.
#include "mapping/zvt_splinecontrol.h"

#include "zvt_keystone2test.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using keystone2element_test = zvt_keystone2test;

// Opaque white in every texel, so the drawn value shows only the darkening.
zvt_rgba white_picture(float, float) {
    return {255, 255, 255, 255};
}

// Red left, green right at the bottom; blue left, white right at the top.
zvt_rgba four_colours(float u, float v) {
    // Bottom half when v < 0.5.
    if (v < 0.5f)
        return u < 0.5f ? zvt_rgba{255, 0, 0, 255} : zvt_rgba{0, 255, 0, 255};
    return u < 0.5f ? zvt_rgba{0, 0, 255, 255} : zvt_rgba{255, 255, 255, 255};
}

// Gives a point's position as an array, so whole positions compare exactly with EXPECT_EQ.
std::array<float, 2> position(const zvt_keystone2element& e, std::size_t k) {
    return {e.get_pivot(k).transX, e.get_pivot(k).transY};
}

TEST_F(keystone2element_test, ANewKeystoneElementShowsTheWholePictureUndistorted) {
    make_texture(four_colours);
    zvt_keystone2element& element = add_keystone();
    // A new keystone element has four points, listed column by column: left bottom, left top,
    // right bottom, right top.
    ASSERT_EQ(element.get_pivot_count(), 4u);
    const std::array<std::array<float, 2>, 4> corners{
        {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}}};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(position(element, k), corners[k]) << k;
    // Each quarter point must show its own quadrant's colour.
    draw_surfaces();
    EXPECT_EQ(drawn(0.25f, 0.25f), (zvt_rgba{255, 0, 0, 255}));
    EXPECT_EQ(drawn(0.75f, 0.25f), (zvt_rgba{0, 255, 0, 255}));
    EXPECT_EQ(drawn(0.25f, 0.75f), (zvt_rgba{0, 0, 255, 255}));
    EXPECT_EQ(drawn(0.75f, 0.75f), (zvt_rgba{255, 255, 255, 255}));
    EXPECT_EQ(drawn(0.99f, 0.99f), (zvt_rgba{255, 255, 255, 255})) << "no magenta past the picture";
}

// fopacity at 0 leaves the surface drawn. Each point's alpha of 0.5 halves the white over black,
// giving about 128.
TEST_F(keystone2element_test, ThePointsAlphaFadesTheSurfaceThePreviewOpacityDoesNot) {
    make_texture(white_picture);
    zvt_keystone2element& element = add_keystone();
    element.fopacity = 0.0f;
    for (std::size_t k = 0; k < element.get_pivot_count(); ++k)
        element.get_pivot(k).set_colour(1.0f, 1.0f, 1.0f, 0.5f);
    draw_surfaces();
    EXPECT_NEAR(drawn(0.5f, 0.5f).r, 128, 1);
    EXPECT_NEAR(drawn(0.1f, 0.9f).g, 128, 1);
}

TEST_F(keystone2element_test, AMovedCornerMovesThePicture) {
    make_texture(four_colours);
    zvt_keystone2element& element = add_keystone();
    // The upper right corner to the middle of the picture.
    element.get_pivot(3).transX = 0.0f;
    element.get_pivot(3).transY = 0.0f;
    draw_surfaces();
    EXPECT_EQ(drawn(0.9f, 0.9f), (zvt_rgba{0, 0, 0, 255})) << "uncovered";
    EXPECT_EQ(drawn(0.1f, 0.1f), (zvt_rgba{255, 0, 0, 255}));
    // Moving the element's handle shifts every point, so the left edge becomes uncovered.
    element.transX = 0.6f;
    draw_surfaces();
    EXPECT_EQ(drawn(0.05f, 0.5f), (zvt_rgba{0, 0, 0, 255})) << "the handle moves the whole surface";
    EXPECT_EQ(drawn(0.15f, 0.1f), (zvt_rgba{255, 0, 0, 255}));
}

TEST_F(keystone2element_test, RebuildingLaysOutAFreshLatticeWithinItsBounds) {
    // Starts with 4 points a side, grid 10 and type 1, then disturbs a point and the rotation
    // before rebuilding with 5 a side.
    zvt_keystone2element& element = add({-0.5f, -0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}, 4, 10, 1);
    element.get_pivot(0).transX = 3.0f;
    element.irotation = 30;
    element.apply_rotation();
    element.inumpivots = 5;
    element.rebuild_pivots();
    ASSERT_EQ(element.get_pivot_count(), 25u);
    // The points lie 1 / (5 - 1) = 0.25 apart, and the index is column * 5 + row, so index 1 is
    // the next row and index 5 the next column.
    EXPECT_EQ(position(element, 0), (std::array<float, 2>{-0.5f, -0.5f}));
    EXPECT_EQ(position(element, 1), (std::array<float, 2>{-0.5f, -0.25f}));
    EXPECT_EQ(position(element, 5), (std::array<float, 2>{-0.25f, -0.5f}));
    EXPECT_EQ(element.irotation, 0);
    EXPECT_EQ(element.iscale, 100);
    // Ids c + r, column by column.
    EXPECT_EQ(element.get_pivot(0).get_command_id(), 2);
    EXPECT_EQ(element.get_pivot(24).get_command_id(), 10);
    const struct {
        int n, grid, pivots_per_side, grid_after;
    } cases[] = {{0, 0, 2, 1}, {1, 10, 2, 10}, {9, 51, 8, 50}, {-3, -1, 2, 1}, {1000, 1000000, 8, 50}};
    for (const auto& c : cases) {
        element.inumpivots = c.n;
        element.iprecision = c.grid;
        element.rebuild_pivots();
        EXPECT_EQ(element.inumpivots, c.pivots_per_side) << c.n;
        EXPECT_EQ(element.get_pivot_count(), std::size_t(c.pivots_per_side * c.pivots_per_side)) << c.n;
        EXPECT_EQ(element.iprecision, c.grid_after) << c.grid;
    }
}

// Type 2 widens the right column's u to 1.1, type 3 the left column's to -0.1, and type 4 both;
// the top row's v stays 1.0 for every type. Index column * 3 is a column's bottom point and column
// * 3 + 2 its top point.
TEST_F(keystone2element_test, WidenedElementsReachPastTheirTextureRectangle) {
    const struct {
        int type;
        std::array<double, 3> u;
    } cases[] = {{1, {0.0, 0.5, 1.0}}, {2, {0.0, 0.5, 1.1}}, {3, {-0.1, 0.5, 1.0}}, {4, {-0.1, 0.5, 1.1}}};
    for (const auto& c : cases) {
        zvt_keystone2element& element =
            add({-0.5f, -0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}, 3, 10, c.type);
        for (std::size_t column = 0; column < 3; ++column) {
            EXPECT_NEAR(element.get_pivot(column * 3).get_texcoord()[0], c.u[column], 1e-9) << c.type;
            EXPECT_NEAR(element.get_pivot(column * 3 + 2).get_texcoord()[1], 1.0, 1e-9) << c.type;
        }
    }
}

TEST_F(keystone2element_test, RotationTurnsInTheWindowsProportionsAndBack) {
    zvt_keystone2element& element = add({-0.3f, -0.3f, 0.3f, 0.3f}, {0.0f, 0.0f, 1.0f, 1.0f}, 3, 10, 1);
    // Point 5 is column 1, row 2 of a 3 x 3 lattice over ±0.3, so it sits at (0, 0.3).
    zvt_keystone2pivot& point = element.get_pivot(5);
    ASSERT_NEAR(point.transX, 0.0f, 1e-6);
    ASSERT_NEAR(point.transY, 0.3f, 1e-6);
    element.irotation = 90;
    element.apply_rotation();
    // Turning 90 degrees carries the 0.3 over to x multiplied by 16 / 9, giving 0.5333.
    EXPECT_NEAR(point.transX, 0.5333f, 1e-3);
    EXPECT_NEAR(point.transY, 0.0f, 1e-5);
    // Applying the same angle again moves nothing: only a change of angle turns the points.
    element.apply_rotation();
    EXPECT_NEAR(point.transX, 0.5333f, 1e-3) << "applied once";
    element.irotation = 0;
    element.apply_rotation();
    EXPECT_NEAR(point.transX, 0.0f, 1e-5);
    EXPECT_NEAR(point.transY, 0.3f, 1e-5);
}

// Each scale is taken from the unscaled layout, not compounded: 50 gives 0.25, then 100 gives back
// 0.5. The handle's transX stays 0.5.
TEST_F(keystone2element_test, ScaleActsOnTheChangeAboutTheOrigin) {
    zvt_keystone2element& element = add_keystone();
    for (int percent : {50, 100}) {
        element.iscale = percent;
        element.apply_scale();
        EXPECT_FLOAT_EQ(element.get_pivot(3).transX, 0.5f * float(percent) / 100.0f);
        EXPECT_FLOAT_EQ(element.get_pivot(0).transY, -0.5f * float(percent) / 100.0f);
        EXPECT_EQ(element.transX, 0.5f);
    }
}

TEST_F(keystone2element_test, ControlPointsAreFoundByZeroBasedColumnAndRow) {
    zvt_keystone2element& element = add({-0.5f, -0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}, 3, 10, 1);
    // The control-point lookup is reached by casting through zvt_widget.
    auto* points = dynamic_cast<zvt_widgetresolver::t_control_points*>(static_cast<zvt_widget*>(&element));
    ASSERT_NE(points, nullptr);
    // Index = column * 3 + row, so (1, 0) is point 3 and (2, 2) is point 8.
    EXPECT_EQ(points->get_control_point(1, 0).get(), &element.get_pivot(3)) << "second column, first row";
    EXPECT_EQ(points->get_control_point(2, 2).get(), &element.get_pivot(8));
    // A column or row below 0 or past 2 finds nothing.
    for (auto [column, row] : {std::pair{-1, 0}, {0, 3}, {3, 0}, {0, -1}})
        EXPECT_EQ(points->get_control_point(column, row).get(), nullptr) << column << " " << row;
}

// ---- soft edges ----

TEST_F(keystone2element_test, TheRampFollowsTheInitialCurveBothWays) {
    // The rising ramp has 256 alphas: it starts at 0, is 12 in the middle, 251 at 223 and 255 from
    // 224 on.
    const zvt_keystone2element& rising = add_softedge(zvt_keystone2element::softedge_rising);
    const auto& a = rising.get_ramp_alphas();
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[128], 12);
    EXPECT_EQ(a[223], 251);
    for (std::size_t i = 224; i < 256; ++i)
        EXPECT_EQ(a[i], 255) << i;
    // The falling ramp holds 255 up to index 32 and drops to 251 at 33.
    const zvt_keystone2element& falling = add_softedge(zvt_keystone2element::softedge_falling);
    const auto& b = falling.get_ramp_alphas();
    for (std::size_t i = 0; i <= 32; ++i)
        EXPECT_EQ(b[i], 255) << i;
    EXPECT_EQ(b[33], 251);
    ASSERT_NE(rising.get_grade_curve(), nullptr);
    EXPECT_EQ(rising.get_grade_curve()->get_pivot_count(), 3u);
    EXPECT_FALSE(rising.show_construction);
}

// Over white, the red drawn at a column must be 255 minus the ramp's alpha there. For x = 160, u =
// 0.5016 gives column 128.
TEST_F(keystone2element_test, ASoftEdgeDarkensThePictureByItsRamp) {
    make_texture(white_picture);
    zvt_keystone2element& element = add_softedge(zvt_keystone2element::softedge_rising);
    draw_surfaces(1.0f);
    EXPECT_NE(element.get_ramp_texture(), 0u);
    const auto& alphas = element.get_ramp_alphas();
    for (int x = 0; x < picture_width; x += 16) {
        const float u = (float(x) + 0.5f) / float(picture_width);
        const int column = int(u * 256.0f);
        // Filtering may blend a column with its neighbours.
        int lowest = 255;
        int highest = 0;
        // Neighbouring columns 127..129 give the allowed range, widened by one step for rounding.
        for (int i = std::max(0, column - 1); i <= std::min(255, column + 1); ++i) {
            lowest = std::min(lowest, 255 - alphas[std::size_t(i)]);
            highest = std::max(highest, 255 - alphas[std::size_t(i)]);
        }
        const int red = drawn(u, 0.5f).r;
        EXPECT_GE(red, lowest - 1) << x;
        EXPECT_LE(red, highest + 1) << x;
    }
}

// Every curve point is put at 0, then at 1. The grade command with a release rebuilds the ramp: 0
// leaves the picture white, 1 blackens it.
TEST_F(keystone2element_test, CurvesAtNoneAndFullGiveClearAndBlack) {
    make_texture(white_picture);
    zvt_keystone2element& element = add_softedge(zvt_keystone2element::softedge_rising);
    zvt_splinecontrol& curve = *element.get_grade_curve();
    for (float level : {0.0f, 1.0f}) {
        for (std::size_t k = 0; k < curve.get_pivot_count(); ++k)
            curve.get_pivot(k).transY = level;
        element.on_command(
            {float(zvt_keystone2element::grade_command), 0.0f, 0.0f, float(int(zvt_mousekind::release))});
        draw_surfaces(1.0f);
        for (float x : {0.05f, 0.5f, 0.95f})
            EXPECT_EQ(drawn(x, 0.5f).r, level == 0.0f ? 255 : 0) << level << " " << x;
    }
}

} // namespace
