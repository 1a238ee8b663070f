/*
 * Tests how the output and render sizes are derived. pow2_fraction divides a side by the power of
 * two at or above it, and render_texcoords gives that fraction for each side. render_size follows
 * the outputres setting: fixed sizes, the stored output window size, or the custom render
 * resolution. stored_window_size replaces a stored size that shows no picture with 320 x 240, and
 * hand-edited sides are read within 0 to 16384. A named and shown output window's client size
 * replaces the stored one. Each test works on a temporary resource folder with its own scoped
 * config.
 */
#include "core/zvt_config.h"
#include "core/zvt_outputgeometry.h"
#include "core/zvt_singleton.h"

#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

TEST(outputgeometry, a_side_over_its_power_of_two) {
    struct side_case {
        int n;
        double fraction;
    };
    // 513 over 1024; 320 over 512 is 0.625; 240 over 256 is 0.9375; 1 is 2 to the power 0, giving
    // 1.0. Zero gives 0, and -4 comes back as -4.0, as if divided by 1.
    for (side_case c : {side_case{512, 1.0},
                        {513, 513.0 / 1024.0},
                        {320, 0.625},
                        {240, 0.9375},
                        {2, 1.0},
                        {1, 1.0},
                        {0, 0.0},
                        {-4, -4.0}})
        EXPECT_DOUBLE_EQ(zvt_outputgeometry::pow2_fraction(c.n), c.fraction) << "side " << c.n;
    EXPECT_DOUBLE_EQ(zvt_outputgeometry::pow2_fraction(0x7fffffff), 1.0)
        << "the largest int needs a 64-bit power";
}

// Without an output window the settings decide alone, as in every test
// program and while the program starts.
TEST(outputgeometry, the_render_size_follows_the_output_resolution_setting) {
    zvt_tempresources resources("outputgeometry");
    Singleton<zvt_config>::scoped store;
    // Modes 4 and 6 read this 320 x 240 window size; mode 5 reads the 640 x 360 custom resolution.
    store->set_int("/windows/out/", "sizeX", 320);
    store->set_int("/windows/out/", "sizeY", 240);
    store->set_int("/performance/custom_render_resolution", "x_res", 640);
    store->set_int("/performance/custom_render_resolution", "y_res", 360);
    struct resolution_case {
        int outputres;
        int width;
        int height;
        double s;
        double t;
    };
    // Modes 0 to 2 give squares of 256, 512 and 1024, and mode 3 gives 2048 x 1024. For mode 5 the
    // coordinates are 640/1024 = 0.625 and 360/512.
    for (resolution_case c : {resolution_case{0, 256, 256, 1.0, 1.0},
                              {1, 512, 512, 1.0, 1.0},
                              {2, 1024, 1024, 1.0, 1.0},
                              {3, 2048, 1024, 1.0, 1.0},
                              {4, 320, 240, 0.625, 0.9375},
                              {5, 640, 360, 0.625, 360.0 / 512.0},
                              {6, 320, 240, 0.625, 0.9375}}) {
        // The setting changes on each pass, and render_size and render_texcoords read it again on
        // each call.
        store->set_int("/performance/", "outputres", c.outputres);
        const zvt_outputgeometry::t_size size = zvt_outputgeometry::render_size();
        const zvt_outputgeometry::t_texcoords coords = zvt_outputgeometry::render_texcoords();
        EXPECT_EQ(size.width, c.width) << "outputres " << c.outputres;
        EXPECT_EQ(size.height, c.height) << "outputres " << c.outputres;
        EXPECT_DOUBLE_EQ(coords.s, c.s) << "outputres " << c.outputres;
        EXPECT_DOUBLE_EQ(coords.t, c.t) << "outputres " << c.outputres;
    }
}

// The output window's stored size, where one that shows no picture (0 x 0
// made a window of a pixel) counts as none; the picture made without a
// window keeps the stored size, however small, a negative side being 0.
TEST(outputgeometry, a_stored_window_size_that_shows_no_picture_gives_the_standard_one) {
    zvt_tempresources resources("outputgeometry");
    Singleton<zvt_config>::scoped store;
    const struct {
        int width, height, window_width, window_height;
    } cases[] = {{0, 0, 320, 240},
                 {-5, 500, 320, 240},
                 {800, 63, 320, 240},
                 {64, 64, 64, 64},
                 {1920, 1080, 1920, 1080}};
    for (const auto& each : cases) {
        store->set_int("/windows/out/", "sizeX", each.width);
        store->set_int("/windows/out/", "sizeY", each.height);
        const zvt_outputgeometry::t_size window = zvt_outputgeometry::stored_window_size(*store);
        EXPECT_EQ(window.width, each.window_width) << each.width << " x " << each.height;
        EXPECT_EQ(window.height, each.window_height) << each.width << " x " << each.height;
        // With no window, output_size keeps the stored width as it is, except -5, which becomes 0.
        EXPECT_EQ(zvt_outputgeometry::output_size().width, std::max(each.width, 0));
    }
}

// A hand-edited side of the custom resolution or of the output window is
// read as a window's side: a negative one or the largest int would become a
// texture side of 2^30 texels, zeroed and cleared a row at a time.
TEST(outputgeometry, hand_edited_render_sides_are_read_as_a_windows) {
    zvt_tempresources resources("outputgeometry");
    Singleton<zvt_config>::scoped store;
    const std::pair<const char*, int> cases[] = {
        {"-1", 0},        {"-2147483648", 0},   {"0", 0}, {"1920", 1920}, {"16384", 16384},
        {"16385", 16384}, {"2147483647", 16384}};
    for (const auto& [text, side] : cases) {
        store->set_string("/windows/out/", "sizeX", text);
        store->set_string("/windows/out/", "sizeY", text);
        store->set_string("/performance/custom_render_resolution", "x_res", text);
        store->set_string("/performance/custom_render_resolution", "y_res", text);
        // Mode 4 reads the window sides and mode 5 the custom ones, and both are limited in the
        // same way.
        for (int outputres : {4, 5}) {
            store->set_int("/performance/", "outputres", outputres);
            const zvt_outputgeometry::t_size size = zvt_outputgeometry::render_size();
            EXPECT_EQ(size.width, side) << text << ", outputres " << outputres;
            EXPECT_EQ(size.height, side) << text << ", outputres " << outputres;
        }
        // Reading limits the value but leaves the stored text unchanged.
        EXPECT_EQ(store->get_string("/windows/out/", "sizeX", ""), text) << "the file keeps its text";
    }
}

TEST(outputgeometry, a_shown_output_window_gives_its_client_size_otherwise_the_settings_decide) {
    if (!zvt_testenv::gui_available())
        GTEST_SKIP() << "no display";
    zvt_tempresources resources("outputgeometry");
    Singleton<zvt_config>::scoped store;
    store->set_int("/windows/out/", "sizeX", 320);
    store->set_int("/windows/out/", "sizeY", 240);
    store->set_int("/performance/", "outputres", 4);
    // The frame is deleted by hand at the end so the test can check that a destroyed window is
    // dropped.
    auto* window = new wxFrame(nullptr, wxID_ANY, "output");
    window->SetClientSize(200, 150);
    struct window_case {
        const char* state;
        bool named;
        bool shown;
        int width;
        int height;
    };
    // The order matters: "forgotten" clears the name while the window is still shown, after it was
    // used.
    for (window_case c : {window_case{"not named", false, true, 320, 240},
                          {"named and hidden", true, false, 320, 240},
                          {"named and shown", true, true, 200, 150},
                          {"forgotten", false, true, 320, 240}}) {
        zvt_outputgeometry::set_output_window(c.named ? window : nullptr);
        window->Show(c.shown);
        const zvt_outputgeometry::t_size output = zvt_outputgeometry::output_size();
        const zvt_outputgeometry::t_size render = zvt_outputgeometry::render_size();
        EXPECT_EQ(output.width, c.width) << c.state;
        EXPECT_EQ(output.height, c.height) << c.state;
        EXPECT_EQ(render.width, c.width) << c.state;
        EXPECT_EQ(render.height, c.height) << c.state;
    }
    // The window is named again before it is deleted, so output_size must notice the destruction
    // itself.
    zvt_outputgeometry::set_output_window(window);
    delete window;
    EXPECT_EQ(zvt_outputgeometry::output_size().width, 320) << "a destroyed window counts as none";
}

} // namespace
