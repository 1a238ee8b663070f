/*
 * Tests a resizable panel: its resize handle sets the lower right corner within limits, a double
 * click restores the laid-out size, scroll_to glides the scroll offset, and push_scissor and
 * pop_scissor clip drawing to the panel. The handle is a pivot whose transX and transY the panel
 * reads when it receives a drag command with id 0. The panel then sets its box's x2 and y1 and
 * moves the handle to the clamped corner along each dimension that is not fixed. The scissor tests
 * read OpenGL's scissor state directly and check both the drawn pixels and that no GL error was
 * raised.
 */
#include "zvt_buttonfixture.h"

#include "widgets/zvt_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

using zvt_box = std::array<GLint, 4>;

zvt_box scissor_box() {
    // GL_SCISSOR_BOX gives x, y, width and height in window pixels.
    zvt_box box{};
    glGetIntegerv(GL_SCISSOR_BOX, box.data());
    return box;
}

bool scissor_on() {
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

class zvt_panel_test : public zvt_buttongltest {
protected:
    void SetUp() override {
        zvt_buttongltest::SetUp();
        if (HasFatalFailure())
            return;
        panel = std::make_unique<zvt_panel>();
        register_toplevel(*panel);
    }

    // The size an owner gives: (2, 4)-(7, 7), anchored there.
    void lay_out() {
        panel->set_rect(2, 4, 7, 7);
        // relayout stores this size as the one a double click returns to.
        panel->relayout();
    }

    zvt_panelresizerpivot& handle() { return panel->get_resize_handle(); }
    const t_widget_extents& box() const { return panel->get_bbox(); }

    // The handle reports a drag after it moved to (x, y).
    void drag_handle_to(float x, float y) {
        // Only the handle's position changes here; the panel reads it when the drag command with
        // id 0 arrives.
        handle().transX = x;
        handle().transY = y;
        panel->on_command(zvt_command(0, zvt_mousekind::drag));
    }

    std::unique_ptr<zvt_panel> panel;
};

TEST_F(zvt_panel_test, DraggingTheHandleWithTheMouseResizesTheOwnBoxWithinItsLimits) {
    lay_out();
    paint();
    const int x = client_x(handle(), 0.5);
    const int y = client_y(handle(), 0.5);
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::press, x, y);
    // 30 client pixels right and 15 down move x2 right and y1 down by the same amounts in units,
    // and the handle follows the corner (x2, y1).
    dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, x + 30, y + 15);
    EXPECT_NEAR(box().x2, 7 + units(30), 0.01);
    EXPECT_NEAR(box().y1, 4 - units(15), 0.01);
    EXPECT_FLOAT_EQ(handle().transX, box().x2);
    EXPECT_FLOAT_EQ(handle().transY, box().y1);
    // Left of the programmed right edge and above the top edge.
    dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, x - 80, y - 80);
    EXPECT_FLOAT_EQ(box().x2, 7.0f);
    EXPECT_FLOAT_EQ(box().y1, 6.0f);
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::release, x - 80, y - 80);
    // After the release the active box still has the laid-out corner (7, 4).
    EXPECT_FLOAT_EQ(panel->get_active_bbox().x2, 7.0f);
    EXPECT_FLOAT_EQ(panel->get_active_bbox().y1, 4.0f);
}

struct t_drag_case {
    float x, y;
    bool fixed_width, fixed_height;
    float x2, y1;
};

TEST_F(zvt_panel_test, TheHandleIsClampedToTheProgrammedWidthAndTheCanvasLimits) {
    // Each case starts from (0, 0)-(1, 1) with x2 3 and y2 5: (1, 0) stops at x2 3, (3, 6) at y1
    // 4, one unit below y2, (150, -150) at the canvas limits 100 and -100, and a fixed dimension
    // keeps x2 3 or y1 0 while the handle stays where it was put.
    const t_drag_case cases[] = {
        {4.5f, -2.0f, false, false, 4.5f, -2.0f}, {1.0f, 0.0f, false, false, 3.0f, 0.0f},
        {3.0f, 6.0f, false, false, 3.0f, 4.0f},   {150.0f, -150.0f, false, false, 100.0f, -100.0f},
        {9.0f, -3.0f, true, false, 3.0f, -3.0f},  {9.0f, -3.0f, false, true, 9.0f, 0.0f},
    };
    for (const t_drag_case& c : cases) {
        panel->set_rect(0, 0, 1, 1);
        panel->set_x2(3);
        panel->set_y2(5);
        panel->fixed_width = c.fixed_width;
        panel->fixed_height = c.fixed_height;
        drag_handle_to(c.x, c.y);
        const std::string name = zvt_case_name(c.x, c.y, c.fixed_width, c.fixed_height);
        EXPECT_FLOAT_EQ(box().x2, c.x2) << name;
        EXPECT_FLOAT_EQ(box().y1, c.y1) << name;
        EXPECT_FLOAT_EQ(handle().transX, c.fixed_width ? c.x : c.x2) << name;
        EXPECT_FLOAT_EQ(handle().transY, c.fixed_height ? c.y : c.y1) << name;
    }
    // Only a drag of the handle's command id resizes.
    handle().transX = 50;
    // With id 1 the drag is ignored, and a release with id 0 resizes nothing either, so x2 keeps
    // the 9 from the last case.
    panel->on_command(zvt_command(1, zvt_mousekind::drag));
    panel->on_command(zvt_command(0, zvt_mousekind::release));
    EXPECT_FLOAT_EQ(box().x2, 9.0f);
}

TEST_F(zvt_panel_test, ADoubleClickRestoresTheSizeOfTheLastRelayoutNotOfSetRect) {
    // relayout returns the panel itself.
    EXPECT_EQ(&panel->relayout(), panel.get());
    panel->set_rect(0, 1, 1, 1);
    panel->set_x2(3);
    panel->set_y2(5);
    EXPECT_FLOAT_EQ(handle().transX, 3.0f);
    EXPECT_FLOAT_EQ(handle().transY, 1.0f);
    drag_handle_to(6, -2);
    panel->set_rect(0, 2, 8, 9);
    // set_rect's x2 of 8 does not raise the limit: a drag to x 2 still ends at x2 3.
    drag_handle_to(2, 2);
    EXPECT_FLOAT_EQ(box().x2, 3.0f);
    paint();
    // The double click restores x2 3 and y1 1, with the handle there too, not set_rect's (0,
    // 2)-(8, 9).
    double_click(*panel);
    EXPECT_FLOAT_EQ(box().x2, 3.0f);
    EXPECT_FLOAT_EQ(box().y1, 1.0f);
    EXPECT_FLOAT_EQ(handle().transX, 3.0f);
    EXPECT_FLOAT_EQ(handle().transY, 1.0f);

    // Sized only by set_rect, a panel keeps its initial anchors.
    zvt_panel fresh;
    fresh.set_rect(0, 0, 4, 4);
    zvt_send_mouse(fresh, zvt_mousekind::double_click);
    // Without a relayout the restored anchors are -1, so the double click moves the corner there.
    EXPECT_FLOAT_EQ(fresh.get_bbox().x2, -1.0f);
    EXPECT_FLOAT_EQ(fresh.get_bbox().y1, -1.0f);
}

TEST_F(zvt_panel_test, ScrollToClampsTheFractionAndGlidesOverOneSecond) {
    EXPECT_FLOAT_EQ(panel->get_scroll_offset(), 0.0f);
    struct {
        float fraction, offset;
    } cases[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
    int now = 1000;
    for (const auto& c : cases) {
        // Each case starts at the previous offset: 0 to 1, 1 to 0, then 0 to 0.25.
        const float from = panel->get_scroll_offset();
        zvt_set_frame_clock(now);
        panel->scroll_to(c.fraction);
        frame_time_ms = now + 500;
        panel->get_scrollbar().tick();
        // Halfway through the second the offset is at the midpoint, e.g. 0.125 for 0 to 0.25; at
        // 1000 ms it has arrived.
        EXPECT_NEAR(panel->get_scroll_offset(), (from + c.offset) / 2, 1e-5) << c.fraction;
        frame_time_ms = now + 1000;
        panel->get_scrollbar().tick();
        EXPECT_FLOAT_EQ(panel->get_scroll_offset(), c.offset) << c.fraction;
        // Advancing by 2000 ms starts each glide after the previous one has ended.
        now += 2000;
    }
}

// Drawn red, the handle's triangle covers this pixel just right of and above
// the panel's lower right corner; there a press would reach the handle.
TEST_F(zvt_panel_test, AFixedDimensionHidesTheHandleFromEyeAndMouse) {
    lay_out();
    const int x = px(7.0) + 3;
    const int y = px(4.0) + 2;
    for (const auto& [fixed_width, fixed_height] : {std::pair{false, false}, {true, false}, {false, true}}) {
        panel->fixed_width = fixed_width;
        panel->fixed_height = fixed_height;
        glColor3f(0, 0, 0.5f);
        paint();
        const bool shown = !fixed_width && !fixed_height;
        const zvt_rgba p = read_pixel(x, y);
        // A red channel between 70 and 85 with no green or blue means the handle was drawn; either
        // fixed flag hides it and removes it from the hits at that pixel.
        EXPECT_EQ(p.r > 70 && p.r < 85 && p.g == 0 && p.b == 0, shown) << fixed_width << fixed_height;
        const std::deque<unsigned> hits = widgets_at(x, y);
        const bool hit = std::find(hits.begin(), hits.end(), unsigned(handle().get_id())) != hits.end();
        EXPECT_EQ(hit, shown) << fixed_width << fixed_height;
    }
}

TEST_F(zvt_panel_test, TheScissorBoxLeavesOutTheLeftAndBottomRowsAndPopRestoresTheState) {
    lay_out();
    paint();
    // (2, 4)-(7, 7) units lie at (30.1, 60.2)-(105.4, 105.4) pixels.
    glClear(GL_COLOR_BUFFER_BIT);
    // Here push_scissor returns true and turns the scissor test on, since it was off.
    EXPECT_TRUE(panel->push_scissor());
    EXPECT_TRUE(scissor_on());
    // x starts at 31, the first whole pixel after 30.1, and y at 61; the width is 105 - 31 = 74
    // and the height 105 - 61 = 44.
    EXPECT_EQ(scissor_box(), (zvt_box{31, 61, 74, 44}));
    glColor3f(1, 1, 1);
    glRectf(0, 0, 17, 17);
    // Column 30 and row 60, just outside, stay black; 31 and 61 take the white rectangle.
    EXPECT_EQ(read_pixel(30, 80).r, 0);
    EXPECT_EQ(read_pixel(31, 80).r, 255);
    EXPECT_EQ(read_pixel(50, 60).r, 0);
    EXPECT_EQ(read_pixel(50, 61).r, 255);
    // pop_scissor turns the test back off, as it was before the push.
    panel->pop_scissor();
    EXPECT_FALSE(scissor_on());

    glEnable(GL_SCISSOR_TEST);
    // A scissor state set apart from the panel, which the pop must give back.
    glScissor(1, 2, 200, 100);
    panel->push_scissor();
    // Pushing again does not nest: the pop gives back the state of the first push.
    panel->push_scissor();
    panel->pop_scissor();
    EXPECT_TRUE(scissor_on());
    EXPECT_EQ(scissor_box(), (zvt_box{1, 2, 200, 100}));
    // The nested push and pop raised no GL error.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(zvt_panel_test, APanelNotDrawnYetClipsEverythingWithoutAnOpenGLError) {
    panel->push_scissor();
    // Before any paint the box lies at (1, 1) with zero width and height, which OpenGL accepts and
    // which clips every pixel.
    EXPECT_EQ(scissor_box(), (zvt_box{1, 1, 0, 0}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    panel->pop_scissor();
}

TEST_F(zvt_panel_test, AfterAMoveTheScissorFollowsTheBoxWithoutANewHitRecord) {
    lay_out();
    paint();
    glPushMatrix();
    // Translating by (1, 2) units during the update moves the clip by 15 and 30 pixels: (31, 61)
    // becomes (46, 91), with the size unchanged.
    glTranslatef(1, 2, 0);
    panel->update_clip_extents();
    glPopMatrix();
    panel->push_scissor();
    EXPECT_EQ(scissor_box(), (zvt_box{46, 91, 74, 44}));
    panel->pop_scissor();
    // (7.5, 8.0) lies inside the moved box, yet the panel has no hit record there, because the
    // update only moved the clip.
    const std::deque<unsigned> hits = widgets_at(px(7.5), px(8.0));
    EXPECT_EQ(std::count(hits.begin(), hits.end(), unsigned(panel->get_id())), 0);
}

} // namespace
