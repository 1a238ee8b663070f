// End-to-end: the program's own keystone2 element, made at the output
// window's first size, keeps showing the whole picture after the output
// window is resized, and again after an orderly exit and a start at the new
// size with the kept keystone2 document. The picture is four coloured
// quadrants, read back from the output window near their inner and outer
// edges, where a picture cut or shifted by the resize shows.
#include "zvt_e2esession.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

struct t_resize_case {
    const char* name;
    int from_width, from_height;
    int to_width, to_height;
};

const t_resize_case resize_cases[] = {
    {"power_of_two_to_not", 256, 256, 320, 240},
    {"small_to_large", 320, 240, 800, 450},
};

constexpr unsigned quadrant_colours[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}};

class keystone2resize_e2e : public zvt_e2esession, public testing::WithParamInterface<t_resize_case> {
protected:
    keystone2resize_e2e() : zvt_e2esession("keystone2resize") {}

    void SetUp() override {
        zvt_e2esession::SetUp();
        if (HasFatalFailure())
            return;
        const std::string picture = program.resources() + "quadrants.png";
        ASSERT_TRUE(zvt_testpicture::four_quadrants(
                        64, 48, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}})
                        .save(picture));
        std::filesystem::create_directories(program.user_folder() + "preload");
        zvt_testenv::write_file(
            program.user_folder() + "preload/default.zvtpreload",
            "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" + picture +
                "\"/></clipdescription></zentravis_preload_file>");
        port = zvt_oscpeer::free_port();
    }

    // A start with the output window at the size (clear of the main window,
    // so X keeps its pixels) and the picture fired at once.
    void start_at(int width, int height) {
        program.write_config("<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
                             "<windows><out posX=\"1080\" posY=\"560\" sizeX=\"" +
                             std::to_string(width) + "\" sizeY=\"" + std::to_string(height) +
                             "\"/></windows><osc receive=\"1\"><receiving port=\"" + std::to_string(port) +
                             "\"/></osc>");
        launch();
        ASSERT_NE(wait_for_main_window(), 0u);
        ASSERT_NE(output_canvas_of_size(width, height), 0u) << program.error_output();
        const std::string fire = "oscsend 127.0.0.1 " + std::to_string(port) + " /zvt/preload/1/trigger f 1";
        ASSERT_EQ(std::system(fire.c_str()), 0) << fire;
    }

    // The output window's canvas once it has the size within the bound; 0
    // otherwise.
    Window output_canvas_of_size(int width, int height) {
        wxStopWatch waited;
        do {
            const Window output =
                display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms);
            const Window canvas = output ? display.largest_child(output) : 0;
            if (canvas) {
                const zvt_e2edisplay::geometry size = display.geometry_of(canvas);
                if (size.width == width && size.height == height)
                    return canvas;
            }
            wxMilliSleep(50);
        } while (waited.Time() < start_bound_ms);
        return 0;
    }

    // Empty once the output window's picture held still for a second with
    // every sample showing its quadrant's colour, within the bound; the
    // samples that did not otherwise. The first paint at a new size still
    // shows the picture rendered at the size before, stretched over the
    // window: a picture that holds still is rendered at the window's size.
    std::string quadrants_shown(Window canvas) {
        std::string wrong = "no still picture";
        std::vector<unsigned> last;
        wxStopWatch waited;
        do {
            const zvt_e2edisplay::geometry size = display.geometry_of(canvas);
            std::vector<unsigned> shot = display.pixels(canvas);
            if (!shot.empty() && shot == last &&
                shot.size() == std::size_t(size.width) * std::size_t(size.height)) {
                wrong = wrong_samples(shot, size);
                if (wrong.empty())
                    break;
            }
            last = std::move(shot);
            wxMilliSleep(1000);
        } while (waited.Time() < start_bound_ms);
        return wrong;
    }

    // Samples 6 % of the window in from its edges and from its middle lines.
    static std::string wrong_samples(const std::vector<unsigned>& shot, zvt_e2edisplay::geometry size) {
        const double at[] = {0.06, 0.44, 0.56, 0.94};
        std::string wrong;
        for (double fy : at)
            for (double fx : at) {
                const int x = int(fx * size.width);
                const int y = int(fy * size.height);
                const unsigned seen = shot[std::size_t(y) * std::size_t(size.width) + std::size_t(x)];
                const unsigned wanted = quadrant_colours[fy < 0.5 ? 0 : 1][fx < 0.5 ? 0 : 1];
                if (seen != wanted) {
                    char text[64];
                    std::snprintf(text, sizeof text, " (%d,%d) %06X not %06X", x, y, seen, wanted);
                    wrong += text;
                }
            }
        return wrong;
    }

    int port = 0;
};

TEST_P(keystone2resize_e2e, TheElementShowsTheWholePictureAfterTheOutputWindowIsResizedAndAfterARestart) {
    const t_resize_case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start_at(c.from_width, c.from_height));
    const Window before = output_canvas_of_size(c.from_width, c.from_height);
    ASSERT_NE(before, 0u);
    EXPECT_EQ(quadrants_shown(before), "") << "at the first size; stderr:\n" << program.error_output();

    const Window output = display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms);
    ASSERT_TRUE(display.resize(output, c.to_width, c.to_height));
    const Window resized = output_canvas_of_size(c.to_width, c.to_height);
    ASSERT_NE(resized, 0u) << "the output window was not resized";
    EXPECT_EQ(quadrants_shown(resized), "") << "after the resize";
    stop(false);
    ASSERT_TRUE(std::filesystem::exists(program.user_folder() + "config/.lastkeystone2.zvtkeystone2"));

    ASSERT_NO_FATAL_FAILURE(start_at(c.to_width, c.to_height));
    const Window restarted = output_canvas_of_size(c.to_width, c.to_height);
    ASSERT_NE(restarted, 0u);
    EXPECT_EQ(quadrants_shown(restarted), "") << "after the restart with the kept document";
    stop(false);
}

INSTANTIATE_TEST_SUITE_P(sizes, keystone2resize_e2e, testing::ValuesIn(resize_cases),
                         [](const testing::TestParamInfo<t_resize_case>& info) { return info.param.name; });

} // namespace
