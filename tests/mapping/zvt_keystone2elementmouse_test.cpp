// A keystone2 element's handle under real mouse events through the canvas's
// mouse entry, with the editor in place: a press selects the element and
// asks for the element page, a double click also toggles its construction;
// a grabber's press asks for the grabber page instead.
#include "mapping/zvt_keystone2element.h"
#include "mapping/zvt_keystone2grabber.h"

#include "widgets/zvt_mouseinput.h"

#include "zvt_gltestcontext.h"
#include "zvt_keystone2test.h"
#include "zvt_testservices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

class keystone2elementmouse_test : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        set_canvas_size_globals();
        services.emplace("k2mouse", zvt_testservices::widget_registry | zvt_testservices::editor);
        services->start();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 17.0, 0.0, 17.0f / (float(canvas_width) / float(canvas_height)), -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        set_mouse_window(nullptr);
        clear_hit_extents();
    }
    void TearDown() override {
        zvt_keystone2element::set_selection({});
        if (services)
            services->stop();
        set_mouse_window(nullptr);
        clear_hit_extents();
    }

    void paint() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        clear_hit_extents();
        draw_widget_layer();
    }
    // On the first whole pixel inside the handle as last drawn, in client
    // pixels (y down): the handle is as wide as the element's delete button
    // is drawn, a pixel or so on this small canvas.
    static void mouse(const zvt_widget& w, zvt_mousekind kind) {
        t_widget_extents e;
        w.get_window_extents(e);
        dispatch_mouse(zvt_mousebutton::left, kind, int(std::ceil(e.x1)),
                       canvas_height - int(std::ceil(e.y1)));
    }

    std::optional<zvt_testservices> services;
};

TEST_F(keystone2elementmouse_test, APressSelectsAndAsksForThePageADoubleClickTogglesConstruction) {
    zvt_recordingkeystone2 keystone2;
    auto* first =
        create_toplevel<zvt_keystone2element>(zvt_keystone2element::t_rect{-0.5f, -0.5f, 0.5f, 0.5f},
                                              zvt_keystone2element::t_rect{0.0f, 0.0f, 1.0f, 1.0f}, 2, 10, 1);
    auto* second =
        create_toplevel<zvt_keystone2element>(zvt_keystone2element::t_rect{-0.5f, -0.5f, 0.5f, 0.5f},
                                              zvt_keystone2element::t_rect{0.0f, 0.0f, 1.0f, 1.0f}, 2, 10, 1);
    first->transX = 4.0f;
    first->transY = 6.0f;
    second->transX = 10.0f;
    second->transY = 6.0f;
    paint();
    t_widget_extents drawn;
    first->get_window_extents(drawn);
    ASSERT_GT(drawn.x2, drawn.x1) << "the handle was drawn";

    mouse(*first, zvt_mousekind::press);
    mouse(*first, zvt_mousekind::release);
    EXPECT_TRUE(zvt_keystone2element::is_selected(first));
    EXPECT_FALSE(zvt_keystone2element::is_selected(second));
    EXPECT_EQ(keystone2.element_pages, 1);
    const bool construction = first->show_construction;

    paint();
    mouse(*second, zvt_mousekind::double_click);
    EXPECT_TRUE(zvt_keystone2element::is_selected(second));
    EXPECT_FALSE(zvt_keystone2element::is_selected(first));
    EXPECT_EQ(keystone2.element_pages, 2);
    EXPECT_EQ(second->show_construction, !construction);
    EXPECT_EQ(first->show_construction, construction);

    paint();
    mouse(*second, zvt_mousekind::double_click);
    EXPECT_EQ(second->show_construction, construction) << "a second double click toggles it back";
    delete first;
    delete second;
}

// A grabber's construction stays through a double click.
TEST_F(keystone2elementmouse_test, APressOnAGrabberAsksForTheGrabberPage) {
    zvt_recordingkeystone2 keystone2;
    auto* grabber = create_toplevel<zvt_keystone2grabber>();
    grabber->transX = 4.0f;
    grabber->transY = 6.0f;
    paint();
    t_widget_extents drawn;
    grabber->get_window_extents(drawn);
    ASSERT_GT(drawn.x2, drawn.x1) << "the handle was drawn";
    const bool construction = grabber->show_construction;

    mouse(*grabber, zvt_mousekind::press);
    mouse(*grabber, zvt_mousekind::release);
    EXPECT_TRUE(zvt_keystone2element::is_selected(grabber));
    EXPECT_EQ(keystone2.grabber_pages, 1);
    EXPECT_EQ(keystone2.element_pages, 0);

    paint();
    mouse(*grabber, zvt_mousekind::double_click);
    EXPECT_EQ(grabber->show_construction, construction);
    delete grabber;
}

} // namespace
