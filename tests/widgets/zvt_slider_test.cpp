/*
 * Tests the slider and scroll bar widgets: XML save and load of the value and range, the mapping
 * from mouse position to value, enlarging a small slider while it is dragged, stored-value and
 * undo/redo handling, routes made by Shift-drops, and scroll-bar paging over the frame clock. Most
 * tests drive a widget directly through zvt_send_mouse with explicit window extents, and a
 * registry scope supplies the drop target that release consults. The GL fixture tests place
 * widgets on a painted canvas, and a scroll bar's drawn knob is read back by pixel.
 */
#include "zvt_buttonfixture.h"

#include "widgets/zvt_listbox.h"
#include "widgets/zvt_scrollbar.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_widgetregistry.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

// A mouse event on a widget whose window extents are 100 by 10 pixels.
void handle(zvt_widget& w, zvt_mousekind kind, int x, int y) {
    // The extents run from (0, 0) to (100, 10), so x in pixels maps to x / 100 of a wide slider.
    zvt_send_mouse(w, kind, x, y, {0, 0, 100, 10});
}

// Returns null if save_xml wrote no Slider element.
TiXmlElement* saved(const zvt_slider& slider, TiXmlDocument& doc) {
    slider.save_xml(&doc);
    return doc.FirstChildElement("Slider");
}

class zvt_slider_test : public testing::Test {
protected:
    // Gives each test its own widget registry; the drop tests set their drop target through it.
    zvt_registryscope registry;
    // Collects the commands that a slider with this command target sends.
    zvt_widgetprobe target;
};

TEST_F(zvt_slider_test, ANewSliderSavesOnlyItsValueAndAnOtherRangeRoundTrips) {
    zvt_slider slider;
    EXPECT_FLOAT_EQ(slider.get_value(), 0.5f);
    const t_widget_extents& a = slider.get_active_bbox();
    // The active box reaches from -2 to 4 in y, beyond the unit box the slider occupies.
    EXPECT_EQ((std::vector<float>{a.x1, a.y1, a.x2, a.y2}), (std::vector<float>{0, -2, 1, 4}));
    TiXmlDocument doc;
    const TiXmlElement* plain = saved(slider, doc);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->Attribute("value"), "0.5");
    // Range ends at their defaults are left out of the saved element.
    EXPECT_EQ(plain->Attribute("loval"), nullptr);
    EXPECT_EQ(plain->Attribute("hival"), nullptr);
    EXPECT_NE(plain->FirstChildElement("InnerWidget"), nullptr);

    slider.set_low_value(-1);
    slider.set_value(0.25f);
    // set_value takes a fraction of the range: with low -1 and the default high 1, 0.25 gives -1 +
    // 0.25 * 2 = -0.5.
    EXPECT_FLOAT_EQ(slider.get_value(), -0.5f);
    TiXmlDocument ranged;
    const TiXmlElement* element = saved(slider, ranged);
    EXPECT_STREQ(element->Attribute("loval"), "-1");
    EXPECT_EQ(element->Attribute("hival"), nullptr);
    zvt_slider loaded;
    loaded.load_xml(element, 0);
    EXPECT_FLOAT_EQ(loaded.get_value(), -0.5f);
    slider.set_high_value(3);
    TiXmlDocument wide;
    EXPECT_STREQ(saved(slider, wide)->Attribute("hival"), "3");

    // An element without attributes leaves the fields as they are.
    TiXmlElement bare("Slider");
    loaded.load_xml(&bare, 0);
    EXPECT_FLOAT_EQ(loaded.get_value(), -0.5f);
}

// A range end that writes as its default reads back as the default, which
// the next save leaves out: it is left out already.
TEST_F(zvt_slider_test, ARangeEndWrittenAsItsDefaultIsLeftOut) {
    zvt_slider slider;
    // -0 and 0.9999999 both write as the defaults, 0 and 1.
    slider.set_low_value(-0.0f);
    slider.set_high_value(0.9999999f);
    TiXmlDocument doc;
    const TiXmlElement* element = saved(slider, doc);
    EXPECT_EQ(element->Attribute("loval"), nullptr);
    EXPECT_EQ(element->Attribute("hival"), nullptr);

    slider.set_low_value(1e-7f);
    slider.set_high_value(0.999999f);
    TiXmlDocument near;
    element = saved(slider, near);
    // 1e-7 and 0.999999 write as different text from the defaults, so both are kept.
    EXPECT_STREQ(element->Attribute("loval"), "1e-07");
    EXPECT_STREQ(element->Attribute("hival"), "0.999999");
}

struct t_mouse_case {
    const char* name;
    float x, y, x1, y1, x2, y2;
    float expected;
};

class zvt_slider_mouse : public zvt_slider_test, public testing::WithParamInterface<t_mouse_case> {};

TEST_P(zvt_slider_mouse, TheValueFollowsTheLongerSideCutToThousandths) {
    const t_mouse_case& c = GetParam();
    zvt_slider slider;
    // The slider's own box is square, so only the window extents given with each event decide the
    // axis.
    slider.set_rect(0, 0, 1, 1);
    zvt_send_mouse(slider, zvt_mousekind::press, int(c.x), int(c.y), {c.x1, c.y1, c.x2, c.y2});
    // The fraction is cut, not rounded: 9996 / 10000 = 0.9996 gives 0.999, while positions outside
    // the box are clamped to 0 or 1.
    EXPECT_FLOAT_EQ(slider.get_value(), c.expected);
}

// Integer mouse positions over a 10000-pixel-wide box give fractions of 1/10000.
INSTANTIATE_TEST_SUITE_P(fractions, zvt_slider_mouse,
                         testing::Values(t_mouse_case{"near_top", 9996, 5, 0, 0, 10000, 10, 0.999f},
                                         t_mouse_case{"below_zero", -5, 5, 0, 0, 100, 10, 0.0f},
                                         t_mouse_case{"above_one", 150, 5, 0, 0, 100, 10, 1.0f},
                                         t_mouse_case{"wide_follows_x", 25, 9, 0, 0, 100, 10, 0.25f},
                                         t_mouse_case{"square_follows_y", 90, 30, 0, 0, 100, 100, 0.3f},
                                         t_mouse_case{"tall_follows_y", 9, 75, 0, 0, 10, 100, 0.75f}),
                         [](const testing::TestParamInfo<t_mouse_case>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(zvt_slider_test, ASmallSliderFollowsTheMouseOnlyWhileEnlarged) {
    zvt_slider slider;
    slider.set_command_target(zvt_wptr<zvt_widget>(&target), 7);
    handle(slider, zvt_mousekind::press, 20, 5);
    // A press alone on the small slider neither moves the value nor enlarges the slider.
    EXPECT_FLOAT_EQ(slider.get_value(), 0.5f);
    EXPECT_FALSE(slider.is_enlarged());

    handle(slider, zvt_mousekind::release, 20, 5);
    // Only the release enlarges it, to the active box's y1 of -2.
    ASSERT_TRUE(slider.is_enlarged());
    EXPECT_FLOAT_EQ(slider.get_bbox().y1, -2.0f);
    handle(slider, zvt_mousekind::drag, 80, 5);
    // Once enlarged, a drag to x = 80 of 100 sets 0.8.
    EXPECT_FLOAT_EQ(slider.get_value(), 0.8f);

    handle(slider, zvt_mousekind::press_elsewhere, 0, 0);
    EXPECT_FALSE(slider.is_enlarged());
    // A press elsewhere shrinks the slider back to its unit height.
    EXPECT_FLOAT_EQ(slider.get_bbox().y1, 0.0f);
    EXPECT_FLOAT_EQ(slider.get_bbox().y2, 1.0f);

    // Each event is reported with the value from before it.
    ASSERT_EQ(target.commands.size(), 4u);
    // Command 2 is the drag, and it carries 0.5, the value before the drag set 0.8.
    EXPECT_FLOAT_EQ(target.commands[2].value, 0.5f);
    EXPECT_EQ(target.commands[2].mouse_kind(), zvt_mousekind::drag);
    EXPECT_FLOAT_EQ(target.commands[3].value, 0.8f);
    // The id given to set_command_target travels with each command as a float.
    EXPECT_FLOAT_EQ(target.commands[3].command_id, 7.0f);
}

TEST_F(zvt_slider_test, ADoubleClickAppliesTheStoredValue) {
    zvt_slider slider;
    handle(slider, zvt_mousekind::double_click, 0, 0);
    // With nothing stored, a double click sets 0.
    EXPECT_FLOAT_EQ(slider.get_value(), 0.0f);
    slider.store_value(0.6f);
    slider.set_value(0.1f);
    handle(slider, zvt_mousekind::double_click, 0, 0);
    EXPECT_FLOAT_EQ(slider.get_value(), 0.6f);
}

TEST_F(zvt_slider_test, UndoAndRedoWalkTheScaledValues) {
    zvt_slider slider;
    slider.set_range(0, 100);
    slider.set_value(0.2f);
    slider.store_state();
    // The state recorded is the value scaled to the 0 to 100 range, not the fraction.
    EXPECT_DOUBLE_EQ(slider.get_state(), double(slider.get_scaled_value()));
    slider.set_value(0.7f);
    slider.store_state();
    slider.undo_step();
    EXPECT_NEAR(slider.get_value(), 0.2f, 1e-6);
    slider.redo_step();
    EXPECT_NEAR(slider.get_value(), 0.7f, 1e-6);
    slider.store_initial_state();
    slider.undo_step();
    // After store_initial_state, undo still steps back to the value stored first.
    EXPECT_NEAR(slider.get_value(), 0.2f, 1e-6);
}

TEST_F(zvt_slider_test, AShiftDropOnASliderOrListBoxMakesOneRoute) {
    zvt_slider dragged, other;
    zvt_listbox list(0);
    registry.get().set_drop_target(zvt_wptr<zvt_widget>(&other));
    // A second Shift-drop onto the same slider adds no second route.
    dragged.release(true);
    dragged.release(true);
    EXPECT_EQ(dragged.get_outgoing_route_count(), 1u);
    EXPECT_EQ(other.get_incoming_route_count(), 1u);
    EXPECT_FALSE(dragged.is_enlarged());

    // A list box also accepts the route, making a second one.
    registry.get().set_drop_target(zvt_wptr<zvt_widget>(&list));
    dragged.release(true);
    EXPECT_EQ(dragged.get_outgoing_route_count(), 2u);
}

TEST_F(zvt_slider_test, OtherDropsMakeNoRouteAndDoNotEnlarge) {
    zvt_slider dragged, other;
    zvt_scrollbar bar;
    zvt_widgetprobe button(WT_BUTTON);
    for (zvt_widget* drop : std::vector<zvt_widget*>{&other, &bar, &button}) {
        registry.get().set_drop_target(zvt_wptr<zvt_widget>(drop));
        // The other slider is dropped on without Shift, and the scroll bar and button with Shift,
        // and none of these makes a route.
        dragged.release(drop != &other);
        dragged.release(false);
    }
    EXPECT_EQ(dragged.get_outgoing_route_count(), 0u);
    EXPECT_FALSE(dragged.is_enlarged());
}

TEST_F(zvt_slider_test, AScrollBarPagesByAtMostATenthTowardsTheMouse) {
    struct t_case {
        float start, mouse_x, expected;
    };
    // From 0.2 with the mouse at 0.7, the step is capped at a tenth, giving 0.3; from 0.78 with
    // the mouse at 0.75, the gap is under a tenth, so the value stops at the mouse.
    for (const t_case& c : {t_case{0.2f, 70, 0.3f}, t_case{0.78f, 75, 0.75f}}) {
        zvt_scrollbar bar;
        bar.set_value(c.start);
        zvt_set_frame_clock(0);
        handle(bar, zvt_mousekind::press, int(c.mouse_x), 5);
        bar.tick();
        // The tick at the press's own clock time has not moved the value yet.
        EXPECT_FLOAT_EQ(bar.get_value(), c.start);
        handle(bar, zvt_mousekind::release, int(c.mouse_x), 5);
        zvt_set_frame_clock(500);
        bar.tick();
        // At clock 500 the value is halfway to its target, and at 1000 it has reached it.
        EXPECT_NEAR(bar.get_value(), (c.start + c.expected) / 2, 1e-3);
        zvt_set_frame_clock(1000);
        bar.tick();
        EXPECT_NEAR(bar.get_value(), c.expected, 1e-5);
        EXPECT_FALSE(bar.is_enlarged());
    }
}

TEST_F(zvt_slider_test, AScrollBarDragReachesTheMouseAtTheNextTickAndKeepsNoHistory) {
    zvt_scrollbar bar;
    zvt_set_frame_clock(0);
    handle(bar, zvt_mousekind::drag, 25, 5);
    EXPECT_FLOAT_EQ(bar.get_value(), 0.5f);
    bar.tick();
    // A drag sets nothing at once; the next tick carries the value straight to the mouse at 0.25.
    EXPECT_FLOAT_EQ(bar.get_value(), 0.25f);
    bar.store_state();
    // store_state on a scroll bar records nothing.
    EXPECT_TRUE(bar.history_empty());
    EXPECT_EQ(bar.get_type(), WT_SCROLLBAR);
}

using zvt_slider_gltest = zvt_buttongltest;

TEST_F(zvt_slider_gltest, APlacedSliderFollowsTheMouseAtOnceAndAPlainDragOntoAnotherDoesNothing) {
    zvt_slider a, b;
    a.set_rect(1, 1, 2, 9);
    b.set_rect(4, 1, 5, 9);
    register_toplevel(a);
    register_toplevel(b);
    paint();
    // The point (0.5, 0.25) is relative to a's box, and a tall placed slider follows y, so the
    // press sets about 0.25 at once.
    mouse(a, zvt_mousebutton::left, zvt_mousekind::press, 0.5, 0.25);
    EXPECT_NEAR(a.get_value(), 0.25f, 0.01f);
    // Drag onto b and release there, without Shift.
    mouse(a, zvt_mousebutton::none, zvt_mousekind::drag, 0.5, 0.5);
    dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, client_x(b, 0.5), client_y(b, 0.5));
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::release, client_x(b, 0.5), client_y(b, 0.5));
    EXPECT_EQ(a.get_outgoing_route_count(), 0u);
    EXPECT_FALSE(a.is_enlarged());
    // The value stays at 0.5, from the drag at a's midpoint, and the plain release over b neither
    // routes nor enlarges.
    EXPECT_NEAR(a.get_value(), 0.5f, 0.01f);
}

TEST_F(zvt_slider_gltest, AScrollBarKnobAtValueOneTouchesTheTop) {
    zvt_scrollbar bar;
    bar.set_rect(1, 1, 3, 9);
    // total and knob_length are set directly before drawing, with the value at its top end of 1.
    bar.total = 20;
    bar.knob_length = 0.4f;
    bar.set_value(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The canvas draws with alpha blending, which keeps the hit box invisible.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(0, 0, 1);
    bar.draw();
    glDisable(GL_BLEND);
    auto red_at = [](double y) { return read_pixel(px(2), px(y)).r > 100; };
    EXPECT_TRUE(red_at(8.95));
    EXPECT_TRUE(red_at(8.65));
    // The red knob covers at least 8.65 to 8.95 near the bar's top edge at 9, and does not reach
    // down to 8.5.
    EXPECT_FALSE(red_at(8.5));
    // Halfway up the bar, away from the knob, the blue channel stays full.
    EXPECT_EQ(read_pixel(px(2), px(5)).b, 255);
}

} // namespace
