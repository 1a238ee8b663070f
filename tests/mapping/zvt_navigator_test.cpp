/*
 * Drives a zvt_navigator and a small drag area through the button fixture's mouse calls, which
 * press, drag, release, move and double-click at fractions of a widget. The checks then read zoom,
 * offsets, view and shown rectangles, help text and the modelview matrix that apply_view leaves.
 * Each navigator is placed with set_rect and painted after register_toplevel before it is clicked.
 * expect_offsets_follow_the_view holds the rule tying offsets to the view's centre. The drag area
 * tests show the same band kept at once in pixels, fractions and units.
 */
#include "../widgets/zvt_buttonfixture.h"

#include "mapping/zvt_navigator.h"

#include <gtest/gtest.h>

namespace {

// Fractions of the navigator go to pixels through whole pixels.
constexpr double pixel_fraction = 1.0 / 15.0;

class zvt_navigator_test : public zvt_buttongltest {
protected:
    void SetUp() override {
        zvt_buttongltest::SetUp();
        // After a fatal failure in the base setup, nothing is registered or painted.
        if (HasFatalFailure())
            return;
        // Away from the window's origin: until the first magnification
        // the shown part's pixels are all 0.
        navigator.set_rect(2.0f, 2.0f, 3.0f, 3.0f);
        register_toplevel(navigator);
        paint();
    }

    // With no navigator given, events go to the fixture's own.
    void left(zvt_mousekind kind, double fx, double fy, const zvt_navigator* n = nullptr) {
        mouse(n ? *n : navigator, zvt_mousebutton::left, kind, fx, fy);
    }
    void drag(double fx, double fy, const zvt_navigator* n = nullptr) {
        mouse(n ? *n : navigator, zvt_mousebutton::none, zvt_mousekind::drag, fx, fy);
    }
    // A band from one point to another, released there.
    void band(double fx1, double fy1, double fx2, double fy2, const zvt_navigator* n = nullptr) {
        // A press, one drag and a release, all at the band's ends; the release lands where the
        // drag ended.
        left(zvt_mousekind::press, fx1, fy1, n);
        drag(fx2, fy2, n);
        left(zvt_mousekind::release, fx2, fy2, n);
    }

    // Each offset is 1.25 times the negated centre of the view, plus 0.25. A view centred at 0.5
    // gives 1.25 * -0.5 + 0.25 = -0.375, the value the whole-area test expects.
    void expect_offsets_follow_the_view() const {
        const auto& v = navigator.get_view_rect();
        EXPECT_DOUBLE_EQ(navigator.get_offset_x(), 1.25 * (-0.5 * (double(v.x1) + v.x2)) + 0.25);
        EXPECT_DOUBLE_EQ(navigator.get_offset_y(), 1.25 * (-0.5 * (double(v.y1) + v.y2)) + 0.25);
    }

    zvt_navigator navigator;
};

// A drag area of 4 x 2 units, to see units apart from fractions.
class zvt_testarea : public zvt_draggeablearea {
public:
    zvt_wtype get_type() const override { return WT_NAVIGATOR; }
    // Draws with the drag rectangle shown, so a band under way is visible.
    void draw() override { draw_with_drag_rect(true); }
};

class zvt_draggeablearea_test : public zvt_buttongltest {};

} // namespace

TEST_F(zvt_draggeablearea_test, TheBandIsKeptInPixelsFractionsAndUnits) {
    zvt_testarea area;
    area.set_rect(0.0f, 0.0f, 4.0f, 2.0f);
    register_toplevel(area);
    paint();
    t_widget_extents e;
    area.get_window_extents(e);
    // A press starts a band one pixel wide and one pixel high at the click.
    mouse(area, zvt_mousebutton::left, zvt_mousekind::press, 0.75, 0.5);
    EXPECT_TRUE(area.is_dragging());
    const auto p = area.get_drag_pixels();
    EXPECT_EQ(p.x2, p.x1 + 1.0f);
    EXPECT_EQ(p.y2, p.y1 + 1.0f);
    // Dragging left of the press leaves x2 below x1: the band keeps its signed direction.
    mouse(area, zvt_mousebutton::none, zvt_mousekind::drag, 0.25, 0.25);
    const auto& f = area.get_drag_fractions();
    const auto& u = area.get_drag_units();
    EXPECT_NEAR(f.x1, 0.75, 0.02);
    EXPECT_NEAR(f.x2, 0.25, 0.02);
    EXPECT_NEAR(f.y2, 0.25, 0.04);
    // A fraction is the pixel position less the widget's left extent, divided by the widget's
    // width in pixels.
    EXPECT_FLOAT_EQ(f.x1, (area.get_drag_pixels().x1 - e.x1) / (e.x2 - e.x1));
    // Units are fractions scaled by the area's 4 x 2 size, so x2 = 4 * f.x2 and y2 = 2 * f.y2.
    EXPECT_FLOAT_EQ(u.x2, 4.0f * f.x2);
    EXPECT_FLOAT_EQ(u.y2, 2.0f * f.y2);
    mouse(area, zvt_mousebutton::left, zvt_mousekind::release, 0.25, 0.25);
    EXPECT_FALSE(area.is_dragging());
    // After the release the band's units stay where the drag left them, about 1 = 4 * 0.25.
    EXPECT_NEAR(area.get_drag_units().x2, 1.0f, 0.1);
    // A move with no button held leaves the band as it is.
    move(area, 0.9, 0.9);
    EXPECT_NEAR(area.get_drag_units().x2, 1.0f, 0.1);
}

TEST_F(zvt_navigator_test, ItStartsUnmagnified) {
    EXPECT_EQ(navigator.get_zoom(), 1.0);
    EXPECT_EQ(navigator.get_offset_x(), 0.0);
    EXPECT_EQ(navigator.get_offset_y(), 0.0);
    EXPECT_EQ(navigator.get_helptext(), "Navigator: drag to magnify");
    EXPECT_EQ(navigator.get_type(), 38);
}

TEST_F(zvt_navigator_test, AOnePixelClickMagnifiesFiveTimesAtTheClick) {
    // A press and release at the same point make a one-pixel band, which zooms five times with the
    // view starting at the click.
    left(zvt_mousekind::press, 0.5, 0.25);
    left(zvt_mousekind::release, 0.5, 0.25);
    EXPECT_EQ(navigator.get_zoom(), 5.0);
    EXPECT_NEAR(navigator.get_view_rect().x1, 0.5, pixel_fraction);
    EXPECT_NEAR(navigator.get_view_rect().y1, 0.25, pixel_fraction);
    expect_offsets_follow_the_view();
    EXPECT_EQ(navigator.get_helptext(), "Navigator: dblclick to reset");
}

// The zoom takes the larger signed extent, the offsets the centre.
TEST_F(zvt_navigator_test, ABandDraggedBackwardsBothWaysZoomsOne) {
    // Dragged backwards on both axes, the band keeps x2 below x1 and the zoom stays 1.
    band(0.9, 0.8, 0.3, 0.2);
    EXPECT_EQ(navigator.get_zoom(), 1.0);
    EXPECT_LT(navigator.get_view_rect().x2, navigator.get_view_rect().x1);
    expect_offsets_follow_the_view();
    // A second navigator elsewhere in the window gets the same band forwards; it zooms in, yet its
    // offsets match, because the centre is the same.
    zvt_navigator forwards;
    forwards.set_rect(4.0f, 2.0f, 5.0f, 3.0f);
    register_toplevel(forwards);
    paint();
    band(0.3, 0.2, 0.9, 0.8, &forwards);
    EXPECT_GT(forwards.get_zoom(), 1.0);
    EXPECT_NEAR(forwards.get_offset_x(), navigator.get_offset_x(), pixel_fraction);
    EXPECT_NEAR(forwards.get_offset_y(), navigator.get_offset_y(), pixel_fraction);
}

TEST_F(zvt_navigator_test, TheWholeAreaZoomsOneWithOffsetsOfItsCentreADoubleClickResets) {
    // From the first pixel inside the box to its far edge.
    band(0.07, 0.07, 1.0, 1.0);
    EXPECT_NEAR(navigator.get_zoom(), 1.0, 0.08);
    EXPECT_NEAR(navigator.get_offset_x(), -0.375, 0.05);
    EXPECT_NEAR(navigator.get_offset_y(), -0.375, 0.05);
    expect_offsets_follow_the_view();
    // A double click returns zoom, offsets and help text to their starting values.
    double_click(navigator);
    EXPECT_EQ(navigator.get_zoom(), 1.0);
    EXPECT_EQ(navigator.get_offset_x(), 0.0);
    EXPECT_EQ(navigator.get_offset_y(), 0.0);
    EXPECT_EQ(navigator.get_helptext(), "Navigator: drag to magnify");
    // The same whole rectangle through update_view is not untransformed.
    navigator.update_view(0, 0);
    EXPECT_DOUBLE_EQ(navigator.get_offset_x(), -0.375);
    EXPECT_EQ(navigator.get_zoom(), 1.0);
}

// Past the edge only the shown part stops; zoom and offsets follow the view.
// A release after a move does nothing, and the next press decides anew.
TEST_F(zvt_navigator_test, MovingTheShownPartPastTheEdgeClampsOnlyTheShownPart) {
    band(0.2, 0.2, 0.6, 0.6);
    const auto before = navigator.get_view_rect();
    const double zoom = navigator.get_zoom();
    // A press inside the shown part of a magnified view moves that part instead of starting a
    // band.
    left(zvt_mousekind::press, 0.4, 0.4);
    drag(0.9, 0.4);
    drag(0.95, 0.4);
    // The view slides past 1 with its width and top kept; only the shown rectangle stops at the
    // edge.
    const auto view = navigator.get_view_rect();
    EXPECT_GT(view.x2, 1.0f);
    EXPECT_NEAR(view.x2 - view.x1, before.x2 - before.x1, 1e-5);
    EXPECT_NEAR(view.y1, before.y1, 1e-6);
    EXPECT_EQ(navigator.get_shown_rect().x2, 1.0f);
    EXPECT_EQ(navigator.get_shown_rect().x1, view.x1);
    EXPECT_DOUBLE_EQ(navigator.get_zoom(), zoom);
    expect_offsets_follow_the_view();
    const wxString help = navigator.get_helptext();
    // The release after a move changes neither the view nor the help text.
    left(zvt_mousekind::release, 0.1, 0.1);
    EXPECT_EQ(navigator.get_view_rect().x1, view.x1);
    EXPECT_EQ(navigator.get_helptext(), help);
    // Outside the shown part: a band, which magnifies on release.
    left(zvt_mousekind::press, 0.1, 0.1);
    left(zvt_mousekind::release, 0.1, 0.1);
    EXPECT_EQ(navigator.get_zoom(), 5.0);
    EXPECT_NEAR(navigator.get_view_rect().x1, 0.1, pixel_fraction);
}

TEST_F(zvt_navigator_test, TheViewScalesByTheZoomThenMovesByTheOffsets) {
    band(0.2, 0.4, 0.6, 0.6);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Applied on an identity matrix, the view sets diagonal z, z, 1 and a translation of z times
    // the offsets. A point p therefore lands at z * (p + offset).
    navigator.apply_view();
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    const double z = navigator.get_zoom();
    EXPECT_GT(z, 2.0);
    EXPECT_NEAR(m[0], z, 1e-6);
    EXPECT_NEAR(m[5], z, 1e-6);
    EXPECT_NEAR(m[10], 1.0, 1e-6);
    EXPECT_NEAR(m[12], z * navigator.get_offset_x(), 1e-6);
    EXPECT_NEAR(m[13], z * navigator.get_offset_y(), 1e-6);
    // Restores the identity so no later drawing inherits the view.
    glLoadIdentity();
}
