#include "zvt_textfixture.h"

#include "widgets/zvt_route.h"
#include "widgets/zvt_widgetregistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Two sliders drawn top-level in blue, and a route between them drawn after
// them, as in the canvas.
class zvt_routedraw_test : public zvt_textgltest {
protected:
    void SetUp() override {
        zvt_textgltest::SetUp();
        if (HasFatalFailure())
            return;
        for (zvt_widgetprobe* end : {source.get(), target.get()}) {
            end->colour[0] = end->colour[1] = 0.0f;
            register_toplevel(*end);
        }
        source->place(1, 1, 3, 2);
        target->place(10, 8, 12, 9);
        route = source->add_route_to(zvt_wptr<zvt_widget>(target.get()));
    }

    static void toggle(zvt_widget& end) { zvt_send_mouse(end, zvt_mousekind::double_click); }

    // The mouse entry takes y downward.
    static void mouse(zvt_mousekind kind, double x_units, double y_units) {
        const zvt_mousebutton button =
            kind == zvt_mousekind::drag ? zvt_mousebutton::none : zvt_mousebutton::left;
        dispatch_mouse(button, kind, px(x_units), zvt_gltestcontext::height - px(y_units));
    }

    static bool yellow(const zvt_rgba& p) { return p.r > 200 && p.g > 190 && p.b < 80; }
    static bool white(const zvt_rgba& p) { return p.r > 200 && p.g > 200 && p.b > 200; }

    // The share of points along the straight line between two points (in
    // pixels) that are drawn yellow.
    static double yellow_share(double x1, double y1, double x2, double y2) {
        const int samples = 200;
        int lit = 0;
        for (int i = 1; i < samples; ++i) {
            const double t = double(i) / samples;
            lit += yellow(
                read_pixel(int(std::lround(x1 + t * (x2 - x1))), int(std::lround(y1 + t * (y2 - y1)))));
        }
        return double(lit) / (samples - 1);
    }

    // White pixels inside a box of canvas units, less a border of 2 pixels.
    static int white_inside(float x1, float y1, float x2, float y2) {
        int count = 0;
        for (int x = px(x1) + 2; x < px(x2) - 2; ++x)
            for (int y = px(y1) + 2; y < px(y2) - 2; ++y)
                count += white(read_pixel(x, y));
        return count;
    }

    std::unique_ptr<zvt_widgetprobe> source = std::make_unique<zvt_widgetprobe>(WT_SLIDER);
    std::unique_ptr<zvt_widgetprobe> target = std::make_unique<zvt_widgetprobe>(WT_SLIDER);
    zvt_wptr<zvt_route> route;
};

TEST_F(zvt_routedraw_test, NothingIsDrawnUntilAnEndIsToggled) {
    paint();
    paint();
    EXPECT_EQ(yellow_share(px(1), px(1), px(5.5), px(4.5)), 0.0);
    const t_widget_extents& box = route->get_bbox();
    EXPECT_EQ(box.x1, 0.0f);
    EXPECT_EQ(box.x2, 1.0f);

    toggle(*target);
    target->set_visible(false);
    paint();
    paint();
    EXPECT_EQ(route->get_bbox().x1, 0.0f);
}

// The box sits halfway between the ends' lower left corners, with dashed
// yellow lines from the source's corner to its corner and from its lower
// right corner to the target's, and the formula written inside.
TEST_F(zvt_routedraw_test, TheBoxLiesBetweenTheEndsWithDashedLinesToThem) {
    toggle(*source);
    paint();
    paint();
    const double k = 17.0 / zvt_gltestcontext::width;
    const double mid_x = (px(1) + px(10)) / 2.0;
    const double mid_y = (px(1) + px(8)) / 2.0;
    const t_widget_extents box = route->get_bbox();
    EXPECT_NEAR(box.x1, k * mid_x, 0.1);
    EXPECT_NEAR(box.y1, k * mid_y, 0.1);
    EXPECT_FLOAT_EQ(box.x2 - box.x1, 2.0f);
    EXPECT_FLOAT_EQ(box.y2 - box.y1, 1.0f);

    // Dashed: lit in places, dark in others.
    const double to_box = yellow_share(px(1), px(1), px(box.x1), px(box.y1));
    const double to_target = yellow_share(px(box.x2), px(box.y1), px(10), px(8));
    EXPECT_GT(to_box, 0.3);
    EXPECT_LT(to_box, 0.85);
    EXPECT_GT(to_target, 0.3);
    EXPECT_LT(to_target, 0.85);

    // The formula's white characters in the box's lower left part.
    const float text_x2 = box.x1 + 1.2f;
    const float text_y2 = box.y1 + 0.7f;
    const int with_text = white_inside(box.x1, box.y1, text_x2, text_y2);
    global_textcache = nullptr;
    paint();
    EXPECT_EQ(white_inside(box.x1, box.y1, text_x2, text_y2), 0);
    EXPECT_GT(with_text, 10);
}

TEST_F(zvt_routedraw_test, TheBoxFollowsADragAndStaysWithinTheCanvas) {
    toggle(*source);
    paint();
    paint();
    const t_widget_extents home = route->get_bbox();
    const double k = 17.0 / zvt_gltestcontext::width;

    zvt_send_mouse(*route, zvt_mousekind::press, 100, 100);
    zvt_send_mouse(*route, zvt_mousekind::drag, 80, 110);
    paint();
    EXPECT_NEAR(route->get_bbox().x1, home.x1 - k * 20, 1e-4);
    EXPECT_NEAR(route->get_bbox().y1, home.y1 + k * 10, 1e-4);
    zvt_send_mouse(*route, zvt_mousekind::release, 80, 110);
    paint();
    EXPECT_NEAR(route->get_bbox().x1, home.x1 - k * 20, 1e-4);

    // Far out of the canvas: the corner is pulled back to 10 pixels from
    // the lower left, or 3 by 1.5 units from the upper right.
    zvt_send_mouse(*route, zvt_mousekind::press, 0, 0);
    zvt_send_mouse(*route, zvt_mousekind::drag, -500, 500);
    paint();
    const double unit = zvt_gltestcontext::width / 17.0;
    EXPECT_NEAR(route->get_bbox().x1, k * 10, 1e-4);
    EXPECT_NEAR(route->get_bbox().y1, k * (zvt_gltestcontext::height - 1.5 * unit), 1e-4);
}

TEST_F(zvt_routedraw_test, TheMinimiseButtonHidesAndTheDeleteButtonDeletes) {
    toggle(*source);
    toggle(*target);
    paint();
    paint();
    t_widget_extents box = route->get_bbox();
    mouse(zvt_mousekind::press, box.x2 - 0.5, box.y2 - 0.2);
    mouse(zvt_mousekind::release, box.x2 - 0.5, box.y2 - 0.2);
    EXPECT_FALSE(source->is_toggled());
    EXPECT_FALSE(target->is_toggled());
    ASSERT_NE(route.get(), nullptr);
    paint();
    EXPECT_EQ(yellow_share(px(1), px(1), px(box.x1), px(box.y1)), 0.0);

    toggle(*target);
    paint();
    paint();
    box = route->get_bbox();
    mouse(zvt_mousekind::press, box.x2 - 0.2, box.y2 - 0.2);
    mouse(zvt_mousekind::release, box.x2 - 0.2, box.y2 - 0.2);
    EXPECT_EQ(source->get_outgoing_route_count(), 0u);
    ASSERT_NE(route.get(), nullptr);
    paint();
    EXPECT_EQ(route.get(), nullptr);
    EXPECT_EQ(global_widgetreg->toplevel_count(), 2u);
}

TEST_F(zvt_routedraw_test, ARouteWhoseEndDiedIsGoneAfterTheNextDrawPass) {
    zvt_wptr<zvt_route> back = target->add_route_to(zvt_wptr<zvt_widget>(source.get()));
    paint();
    target.reset();
    ASSERT_NE(route.get(), nullptr);
    EXPECT_EQ(source->get_outgoing_route_count(), 0u);
    EXPECT_EQ(source->get_incoming_route_count(), 0u);
    paint();
    EXPECT_EQ(route.get(), nullptr);
    EXPECT_EQ(back.get(), nullptr);
    EXPECT_EQ(global_widgetreg->toplevel_count(), 1u);
}

} // namespace
