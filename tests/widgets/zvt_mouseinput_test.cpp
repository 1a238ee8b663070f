/*
 * Tests how mouse events from the window reach widgets: hit records searched by widgets_at,
 * clamping to the canvas, capture by the pressed widget, drop targets, hover, timed shrinking of
 * enlarged widgets, the drag pointer and tasks run after the widget layer. Positions go in as
 * client pixels with y downward and reach widget events with y upward, and the helpers convert
 * from units with px. The registry tracks which widget is pressed and which is the drop target,
 * and each test paints before sending events. Timed behaviour runs on a frame clock the test sets,
 * not on real time.
 */
#include "zvt_widgetprobe.h"

#include "widgets/zvt_widgetregistry.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using t_ids = std::deque<unsigned>;
using t_log = std::vector<std::string>;

class zvt_mouseinput_test : public zvt_widgetgltest {
protected:
    zvt_widgetreg& reg() { return registry.get(); }

    // The mouse entry takes client pixels with y downward; tests think in units.
    static void mouse(zvt_mousebutton button, zvt_mousekind kind, double ux, double uy) {
        // canvas_height - px(uy) turns unit y, which grows upward, into client y, which grows
        // downward.
        dispatch_mouse(button, kind, px(ux), canvas_height - px(uy));
    }

    // Moves the system's pointer over the canvas, to a point in units.
    void warp_to(double ux, double uy) { warp_pointer(px(ux), canvas_height - px(uy)); }

    void paint_at(int ms) {
        // The clock is set before the paint, so time-based shrinking is judged at ms.
        zvt_set_frame_clock(ms);
        paint();
    }

    // A widget at (1, 1)-(2, 2) enlarged at 1000 ms to (1, 1)-(10, 10).
    static void enlarge_at_one_second(zvt_widgetprobe& w) {
        w.place(1, 1, 2, 2);
        w.set_active_box(1, 1, 10, 10);
        register_toplevel(w);
        // frame_time_ms is set directly, so enlarge() sees the time 1000 ms without a paint.
        frame_time_ms = 1000;
        w.enlarge();
    }
};

TEST(zvt_widgets_at, ReturnsContainingBoxesNearestFirstAndTiesInRecordingOrder) {
    // The hit list is shared between tests, so it is cleared first.
    clear_hit_extents();
    auto record = [](int id, float x1, float y1, float x2, float y2, double depth) {
        t_widget_extents_in_inwcoord r;
        r.id = id;
        r.box.x1 = x1;
        r.box.y1 = y1;
        r.box.x2 = x2;
        r.box.y2 = y2;
        r.depth = depth;
        add_hit_record(r);
    };
    record(1, 0, 0, 100, 100, 0.5);
    // Given as (50, 50)-(10, 10), the box still covers 10..50 on both axes.
    record(2, 50, 50, 10, 10, 0.4); // corners in reverse order
    record(3, 0, 0, 100, 100, 0.5);
    record(4, 0, 0, 100, 100, 0.3);
    record(5, 60, 60, 70, 70, 0.1);
    // At (10, 50), records 1, 2, 3 and 4 contain the point, edges included; 4 (depth 0.3) comes
    // first, then 2 (0.4), then 1 and 3 (both 0.5) in recording order.
    EXPECT_EQ(widgets_at(10, 50), (t_ids{4, 2, 1, 3}));
    // (100, 0) lies on the far edge of the three full boxes but outside record 2's box, and x 101
    // lies outside all of them.
    EXPECT_EQ(widgets_at(100, 0), (t_ids{4, 1, 3}));
    EXPECT_EQ(widgets_at(101, 0), t_ids{});
    clear_hit_extents();
    EXPECT_EQ(widgets_at(10, 50), t_ids{});
}

TEST_F(zvt_mouseinput_test, PositionsOutsideTheCanvasAreClampedToItsBorder) {
    zvt_widgetprobe strip;
    strip.place(0, 0, 2, 17);
    register_toplevel(strip);
    paint();
    // x -5 is clamped to 0, and client y 100 becomes canvas_height - 100 in the widget's upward y.
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::press, -5, 100);
    ASSERT_EQ(strip.events.size(), 1u);
    const t_mouseevent& e = strip.events[0];
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, canvas_height - 100);
    EXPECT_EQ(e.kind, zvt_mousekind::press);
    EXPECT_EQ(e.button, zvt_mousebutton::left);
    EXPECT_EQ(e.canvas_width, canvas_width);
    EXPECT_EQ(e.canvas_height, canvas_height);
    t_widget_extents own;
    strip.get_window_extents(own);
    EXPECT_EQ(e.extents.x2, own.x2);
    EXPECT_EQ(e.extents.y2, own.y2);
    EXPECT_EQ(reg().get_pressed().get(), &strip);

    // Client y below the canvas gives a negative widget y, which clamps to 0.
    dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, 10, canvas_height + 50);
    EXPECT_EQ(strip.events.back().y, 0);
    EXPECT_EQ(strip.events.back().kind, zvt_mousekind::drag);
}

TEST_F(zvt_mouseinput_test, APressedWidgetReceivesTheDragOutsideAndTheRelease) {
    zvt_widgetprobe a, b;
    a.place(1, 1, 4, 4);
    b.place(10, 10, 13, 13);
    register_toplevel(a);
    register_toplevel(b);
    paint();
    mouse(zvt_mousebutton::left, zvt_mousekind::press, 2, 2);
    // (7, 7) is over neither widget, so there is no drop target; (11, 11) is over b.
    mouse(zvt_mousebutton::none, zvt_mousekind::drag, 7, 7);
    EXPECT_EQ(reg().get_drop_target().get(), nullptr);
    mouse(zvt_mousebutton::none, zvt_mousekind::drag, 11, 11);
    EXPECT_EQ(reg().get_drop_target().get(), &b);
    mouse(zvt_mousebutton::left, zvt_mousekind::release, 11, 11);
    // a, the pressed widget, gets every event until the release and then a state entry; b only
    // learns that another widget was pressed and is in use.
    EXPECT_EQ(a.log, (t_log{"initial", "press", "drag", "drag", "release", "state"}));
    EXPECT_EQ(b.log, (t_log{"press_elsewhere", "other_in_use"}));
    EXPECT_EQ(reg().get_pressed().get(), nullptr);

    // A drag that starts outside every widget captures the first one it enters.
    mouse(zvt_mousebutton::none, zvt_mousekind::drag, 7, 7);
    // Over empty space nothing is captured.
    EXPECT_EQ(reg().get_pressed().get(), nullptr);
    mouse(zvt_mousebutton::none, zvt_mousekind::drag, 12, 12);
    EXPECT_EQ(reg().get_pressed().get(), &b);
    EXPECT_EQ(b.log.back(), "drag");
}

// A dialog took the mouse in the middle of a press: the widget lets go
// without a release, and the next press lands where it is made.
TEST_F(zvt_mouseinput_test, AnAbandonedPressLeavesNothingHeld) {
    zvt_widgetprobe a, b;
    a.place(1, 1, 4, 4);
    b.place(10, 10, 13, 13);
    register_toplevel(a);
    register_toplevel(b);
    paint();
    mouse(zvt_mousebutton::left, zvt_mousekind::press, 2, 2);
    mouse(zvt_mousebutton::none, zvt_mousekind::drag, 11, 11);
    ASSERT_TRUE(a.is_pressed());
    // After this, a's log ends at the drag, and the next press gives it press_elsewhere like any
    // other widget.
    abandon_press();
    EXPECT_FALSE(a.is_pressed());
    EXPECT_EQ(reg().get_pressed().get(), nullptr);
    EXPECT_EQ(reg().get_drop_target().get(), nullptr);
    mouse(zvt_mousebutton::left, zvt_mousekind::press, 11, 11);
    EXPECT_EQ(a.log, (t_log{"initial", "press", "drag", "press_elsewhere"}));
    EXPECT_EQ(b.log.back(), "press");
    EXPECT_EQ(reg().get_pressed().get(), &b);
}

TEST_F(zvt_mouseinput_test, AMoveWithNothingUnderTheMouseIsDropped) {
    zvt_widgetprobe a;
    a.place(1, 1, 4, 4);
    register_toplevel(a);
    paint();
    // (10, 10) misses a at (1, 1)-(4, 4), so the move reaches no widget.
    mouse(zvt_mousebutton::none, zvt_mousekind::move, 10, 10);
    EXPECT_TRUE(a.log.empty());
    mouse(zvt_mousebutton::none, zvt_mousekind::move, 2, 2);
    EXPECT_EQ(a.log, (t_log{"move"}));
    EXPECT_TRUE(a.is_hovered());
}

// One drop case: whether the pressed widget is dragged along, whether the drag point lies over
// both widgets or over the panel only, and whether the panel should become the drop target.
struct t_drop_case {
    bool dragged_along;
    bool over_both;
    bool drops_on_panel;
};

// PrintToStringParamName uses this to name each case from its first two fields.
void PrintTo(const t_drop_case& c, std::ostream* os) {
    *os << zvt_case_name(c.dragged_along ? "dragged_along" : "in_place",
                         c.over_both ? "over_both" : "over_the_panel");
}

class zvt_mouseinput_drop : public zvt_mouseinput_test, public testing::WithParamInterface<t_drop_case> {};

// A widget is dragged from where it lies over a panel; widgets dragged along
// (pivots, routes) are found first under the mouse, so they look past the
// nearest hit.
TEST_P(zvt_mouseinput_drop, TheDropTargetDependsOnThePressedKind) {
    const t_drop_case& c = GetParam();
    zvt_widgetprobe panel;
    zvt_widgetprobe dragged;
    dragged.dragged_along = c.dragged_along;
    panel.place(1, 1, 8, 8);
    dragged.place(3, 3, 5, 5);
    register_toplevel(panel);
    register_toplevel(dragged);
    paint();
    mouse(zvt_mousebutton::left, zvt_mousekind::press, 4, 4);
    ASSERT_EQ(reg().get_pressed().get(), &dragged);
    // (4.5, 4.5) lies inside both the dragged box (3..5) and the panel (1..8); (7, 7) lies inside
    // the panel only.
    mouse(zvt_mousebutton::none, zvt_mousekind::drag, c.over_both ? 4.5 : 7, c.over_both ? 4.5 : 7);
    EXPECT_EQ(reg().get_drop_target().get(), c.drops_on_panel ? &panel : nullptr)
        << (c.dragged_along ? "dragged along" : "in place")
        << (c.over_both ? " over both" : " over the panel");
}

// A dragged-along widget drops on the panel only when the point is over both; an in-place widget
// drops on it only when the point is over the panel alone.
INSTANTIATE_TEST_SUITE_P(Cases, zvt_mouseinput_drop,
                         testing::Values(t_drop_case{true, true, true}, t_drop_case{true, false, false},
                                         t_drop_case{false, true, false}, t_drop_case{false, false, true}),
                         testing::PrintToStringParamName());

TEST_F(zvt_mouseinput_test, AnEnlargedWidgetReturns4000msLaterWhenTheMouseIsOutside) {
    zvt_widgetprobe w;
    enlarge_at_one_second(w);
    // Enlarged at 1000 ms, the widget is still enlarged at 5000 and shrinks at 5001, back to x2 2.
    paint_at(5000);
    EXPECT_TRUE(w.is_enlarged());
    paint_at(5001);
    EXPECT_FALSE(w.is_enlarged());
    EXPECT_EQ(w.get_bbox().x2, 2.0f);
}

TEST_F(zvt_mouseinput_test, AnEnlargedWidgetStaysWhileTheMouseIsInsideIt) {
    zvt_widgetprobe w;
    enlarge_at_one_second(w);
    paint_at(1000);
    // (8, 8) lies inside the enlarged box (1, 1)-(10, 10), which keeps it enlarged past 5000 ms.
    warp_to(8, 8);
    ASSERT_TRUE(w.is_mouse_inside());
    paint_at(6000);
    EXPECT_TRUE(w.is_enlarged());
    warp_to(10.5, 10.5);
    EXPECT_FALSE(w.is_mouse_inside());
    EXPECT_TRUE(w.is_mouse_near()); // within 20 pixels of the enlarged box
    // At 6001 ms the pointer is only near the box, and that does not keep it enlarged.
    paint_at(6001);
    EXPECT_FALSE(w.is_enlarged());
}

TEST_F(zvt_mouseinput_test, ADraggedButtonShowsItsPointerOnceTheMouseIsFarFromIt) {
    zvt_widgetprobe button(WT_BUTTON);
    button.drag_pointer = true;
    button.place(1, 1, 3, 3);
    button.colour[0] = 0.0f;
    register_toplevel(button);
    paint();
    mouse(zvt_mousebutton::left, zvt_mousekind::press, 2, 2);
    warp_to(4, 2);
    paint();
    // Two units from the press no pointer is drawn, and the pixel stays black.
    EXPECT_EQ(read_pixel(px(4), px(2)), (zvt_rgba{0, 0, 0, 255}));
    warp_to(10, 10);
    paint();
    // Far from the button, its drag pointer shows at the mouse with red and green 153; after the
    // release it is gone.
    zvt_rgba pointer = read_pixel(px(10), px(10));
    EXPECT_EQ(pointer.r, 153);
    EXPECT_EQ(pointer.g, 153);
    mouse(zvt_mousebutton::left, zvt_mousekind::release, 10, 10);
    paint();
    EXPECT_EQ(read_pixel(px(10), px(10)), (zvt_rgba{0, 0, 0, 255}));
}

TEST_F(zvt_mouseinput_test, ATaskAfterTheLayerSeesTheWholePaintOnceAndDiesWithItsWidget) {
    zvt_widgetprobe button(WT_BUTTON);
    button.drag_pointer = true;
    button.place(1, 1, 3, 3);
    register_toplevel(button);
    paint();
    mouse(zvt_mousebutton::left, zvt_mousekind::press, 2, 2);
    warp_to(10, 10);
    std::vector<zvt_rgba> seen;
    // The task is tied to the button; it does not run at registration and runs only once across
    // the two paints.
    after_widget_layer(zvt_wptr<zvt_widget>(&button), [&] { seen.push_back(read_pixel(px(10), px(10))); });
    EXPECT_TRUE(seen.empty());
    paint();
    paint();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].r, 153) << "the drag pointer, drawn last, is already there";
    mouse(zvt_mousebutton::left, zvt_mousekind::release, 10, 10);

    {
        zvt_widgetprobe gone;
        // This task's widget is destroyed before any paint, so the task never runs and seen keeps
        // one entry.
        after_widget_layer(zvt_wptr<zvt_widget>(&gone), [&] { seen.push_back(zvt_rgba{}); });
    }
    paint();
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
