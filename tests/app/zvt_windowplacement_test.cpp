/*
 * Checks where a second window is placed next to the main window inside a screen or work area, and
 * how OpenGL start-up reports a missing context or display. The placement cases all use a 22-pixel
 * gap: right of the main window first, then left, then below, and finally aligned to the area's
 * right edge. The window is clamped to the area's top-left corner when it is larger than the area.
 * The start-up tests drop the current GLX context and compare the reason texts the canvas returns.
 */
#include "app/zvt_glcanvas.h"
#include "app/zvt_windowplacement.h"
#include "platform/zvt_glxcontext.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <string>

namespace {

// One placement: the main window's rectangle, the new window's size, the area it must fit, and the
// top-left corner expected.
struct placement_case {
    std::string name;
    wxRect main;
    wxSize size;
    wxRect area;
    wxPoint expected;
};

TEST(windowplacement, a_second_window_opens_whole_on_the_screen_beside_the_main_window) {
    const wxRect screen(0, 0, 1920, 1080);
    // Worked example for the first row: 22 + 1026 + 22 = 1070. The second row ends exactly at 1598
    // + 322 = 1920. Going left gives 1500 − 22 − 320 = 1158, and going below gives 22 + 500 + 22 =
    // 544.
    const placement_case cases[] = {
        // The first start: the main window at its default place and size.
        {"right of it", wxRect(22, 22, 1026, 672), wxSize(322, 262), screen, wxPoint(1070, 22)},
        {"right of it, touching the screen's edge", wxRect(22, 22, 1554, 672), wxSize(322, 262), screen,
         wxPoint(1598, 22)},
        {"left of it when the right has no room", wxRect(1500, 22, 400, 300), wxSize(320, 240), screen,
         wxPoint(1158, 22)},
        {"below it when neither side has room", wxRect(200, 22, 1520, 500), wxSize(320, 240), screen,
         wxPoint(200, 544)},
        {"over its right edge when no side has room", wxRect(0, 0, 1920, 1080), wxSize(320, 240), screen,
         wxPoint(1600, 0)},
        {"within a work area that leaves out a task bar", wxRect(0, 0, 1920, 1050), wxSize(320, 240),
         wxRect(0, 0, 1920, 1050), wxPoint(1600, 0)},
        {"a window larger than the screen keeps its corner on it", wxRect(22, 22, 1026, 672),
         wxSize(2000, 1200), screen, wxPoint(0, 0)},
        {"on a second screen's work area", wxRect(1942, 22, 1026, 672), wxSize(322, 262),
         wxRect(1920, 0, 1920, 1080), wxPoint(2990, 22)},
    };
    for (const placement_case& c : cases) {
        const wxPoint placed = zvt_windowplacement::beside(c.main, c.size, c.area);
        EXPECT_EQ(placed, c.expected) << c.name << ": got " << placed.x << "," << placed.y;
        // The placed window must lie inside the area, unless it is wider than the area and so
        // cannot fit.
        EXPECT_TRUE(c.area.Contains(wxRect(placed, c.size)) || c.size.x > c.area.width) << c.name;
    }
}

// Without a context nothing may reach an OpenGL entry point: start-up is told
// why and ends.
TEST(gl_start, without_a_current_context_the_entry_points_are_refused_with_a_reason) {
    // With no current context, loading the entry points has nothing to query.
    zvt_glxcontext::release_current();
    EXPECT_EQ(zvtGLCanvas::load_gl_functions(),
              "No OpenGL context could be made current on the main window.");
    // The extension check gives the same reason when there is no context.
    EXPECT_EQ(zvtGLCanvas::load_gl_functions(), zvtGLCanvas::check_extensions());
}

TEST(gl_start, the_test_display_offers_glx_and_no_display_offers_none) {
    EXPECT_TRUE(zvt_glxcontext::display_has_glx(wxGetX11Display()));
    EXPECT_FALSE(zvt_glxcontext::display_has_glx(nullptr));
    // With a display that offers GLX, no display failure text is reported.
    EXPECT_EQ(zvtGLCanvas::display_failure(), "");
}

} // namespace
