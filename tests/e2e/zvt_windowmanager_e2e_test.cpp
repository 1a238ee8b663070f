// End-to-end: the program started under the window managers of a desktop,
// with fresh Resources and with a kept settings file: its main window takes
// its stored or default size, its canvas paints, its output window is mapped
// beside the main window, and it ends cleanly when closed. A display without
// OpenGL ends the start with a message, never a crash.
#include "zvt_e2esession.h"

#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <set>
#include <string>

namespace {

using manager = zvt_e2edisplay::window_manager;

struct windowmanager_case {
    const char* name;
    manager chosen;
    // Main window settings kept from an earlier run; empty for fresh
    // Resources.
    const char* kept_settings;
    // Where the main window's frame stands and the size of the window.
    int x;
    int y;
    int width;
    int height;
};

const windowmanager_case windowmanager_cases[] = {
    {"openbox_fresh", manager::openbox, "", 22, 22, 1024, 650},
    {"openbox_kept", manager::openbox,
     R"(<windows><main sizeX="900" sizeY="500" posX="60" posY="40"/></windows>)", 60, 40, 900, 500},
    {"icewm_fresh", manager::icewm, "", 22, 22, 1024, 650},
    {"icewm_kept", manager::icewm,
     R"(<windows><main sizeX="900" sizeY="500" posX="60" posY="40"/></windows>)", 60, 40, 900, 500},
};

class windowmanager_e2e : public zvt_e2esession, public testing::WithParamInterface<windowmanager_case> {
protected:
    windowmanager_e2e() : zvt_e2esession("windowmanager", GetParam().chosen) {}

    // The window's place and size once it stands as wanted within the
    // bound, else the last seen. The manager may map a window at its own
    // place and move it to the asked one later, on a busy machine after the
    // size has come.
    zvt_e2edisplay::geometry wait_for_geometry(Window window, int x, int y, int width, int height) {
        return wait_for(window, [&](const zvt_e2edisplay::geometry& seen) {
            return seen.x == x && seen.y == y && seen.width == width && seen.height == height;
        });
    }

    zvt_e2edisplay::geometry wait_for_size(Window window, int width, int height) {
        return wait_for(window, [&](const zvt_e2edisplay::geometry& seen) {
            return seen.width == width && seen.height == height;
        });
    }

    template <typename wanted> zvt_e2edisplay::geometry wait_for(Window window, const wanted& stands) {
        wxStopWatch waited;
        zvt_e2edisplay::geometry seen = display.geometry_of(window);
        while (!stands(seen) && waited.Time() < start_bound_ms) {
            wxMilliSleep(50);
            seen = display.geometry_of(window);
        }
        return seen;
    }

    // How many colours the window shows once it shows more than a few
    // within the bound, else the last count.
    std::size_t colours_painted(Window window) {
        wxStopWatch waited;
        std::size_t count = 0;
        do {
            const std::vector<unsigned> shot = display.pixels(window);
            count = std::set<unsigned>(shot.begin(), shot.end()).size();
            if (count > 8)
                break;
            wxMilliSleep(100);
        } while (waited.Time() < start_bound_ms);
        return count;
    }
};

TEST_P(windowmanager_e2e, the_program_starts_paints_and_ends_cleanly) {
    const windowmanager_case& c = GetParam();
    if (*c.kept_settings)
        program.write_config(c.kept_settings);
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    const zvt_e2edisplay::geometry main_size = wait_for_geometry(main, c.x, c.y, c.width, c.height);
    EXPECT_EQ(main_size.width, c.width) << program.error_output();
    EXPECT_EQ(main_size.height, c.height);
    EXPECT_EQ(main_size.x, c.x);
    EXPECT_EQ(main_size.y, c.y);

    const Window canvas = display.largest_child(main);
    ASSERT_NE(canvas, 0u);
    EXPECT_GT(colours_painted(canvas), 8u) << "the main canvas shows no user interface";

    const Window output = display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms);
    ASSERT_NE(output, 0u) << program.error_output();
    EXPECT_TRUE(display.is_mapped(output));
    const zvt_e2edisplay::geometry output_size = wait_for_size(output, 320, 240);
    const zvt_e2edisplay::geometry main_place = display.geometry_of(main);
    const wxRect main_area(main_place.x, main_place.y, main_place.width, main_place.height);
    const wxRect output_area(output_size.x, output_size.y, output_size.width, output_size.height);
    EXPECT_FALSE(main_area.Intersects(output_area))
        << "the output window opens beside the main window, not over it: output at " << output_size.x << ","
        << output_size.y << ", main at " << main_place.x << "," << main_place.y;
    EXPECT_TRUE(wxRect(0, 0, 1920, 1080).Contains(output_area)) << "the output window is seen whole";

    wxStopWatch closing;
    close_and_wait(main, true);
    EXPECT_LT(closing.Time(), stop_bound_ms);
    EXPECT_EQ(program.error_output().find("Gtk-CRITICAL"), std::string::npos) << program.error_output();
}

INSTANTIATE_TEST_SUITE_P(managers, windowmanager_e2e, testing::ValuesIn(windowmanager_cases),
                         [](const testing::TestParamInfo<windowmanager_case>& info) {
                             return info.param.name;
                         });

class noglx_e2e : public zvt_e2esession {
protected:
    noglx_e2e() : zvt_e2esession("noglx", manager::openbox, false) {}
};

TEST_F(noglx_e2e, a_display_without_opengl_ends_the_start_with_a_message) {
    launch();
    const Window message = display.wait_for_window(program.pid(), "OpenGL init problems", start_bound_ms);
    ASSERT_NE(message, 0u) << "no message; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.answer(message, "Return"));
    int exit_code = 0;
    ASSERT_TRUE(program.wait_exit(stop_bound_ms, exit_code)) << "the program went on";
    // A start-up that fails ends as the toolkit ends it (-1), not by a signal.
    EXPECT_EQ(exit_code, 255) << program.error_output();
    EXPECT_NE(program.error_output().find("OpenGL cannot start: The display offers no OpenGL"),
              std::string::npos)
        << program.error_output();
}

} // namespace
