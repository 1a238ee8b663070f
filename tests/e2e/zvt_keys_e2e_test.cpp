// End-to-end: the output window's full-screen keys, typed with xdotool into
// the running program's output window and checked with xwininfo.
#include "zvt_e2edisplay.h"
#include "zvt_e2eprogram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using Window = zvt_e2edisplay::Window;

const char* const main_title = "Zentravis 3.2 ";
const char* const output_title = "zentravis output window";
const int start_bound_ms = 20000;
const int stop_bound_ms = 20000;

// Each test gets its own X display, opened in SetUp, and a program named "keys"; if the display
// cannot open, the test stops before anything starts.
class keys_e2e : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.open()) << display.failure(); }

    // Waits up to five seconds for the output window to stand as asked.
    zvt_e2edisplay::geometry
    wait_for_geometry(Window window, const std::function<bool(const zvt_e2edisplay::geometry&)>& done) {
        // Polls up to 100 times, 50 ms apart (about five seconds). It returns the last geometry
        // read even when the predicate never held, so callers test the result again.
        zvt_e2edisplay::geometry seen;
        for (int attempt = 0; attempt < 100; ++attempt) {
            seen = display.geometry_of(window);
            if (done(seen))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return seen;
    }

    zvt_e2edisplay display;
    zvt_e2eprogram program{"keys"};
};

TEST_F(keys_e2e, control_f_fills_the_screen_and_escape_restores_the_output_window) {
    program.write_config("<stability verbose=\"0\"/>"
                         "<windows><out sizeX=\"400\" sizeY=\"300\" posX=\"600\" posY=\"200\"/></windows>");
    program.start({{"DISPLAY", display.name()}});
    // Both the output and the main window must exist before any key is typed; the main window is
    // needed again at the end to close the program.
    const Window output = display.wait_for_window(program.pid(), output_title, start_bound_ms);
    ASSERT_NE(output, 0u) << program.error_output();
    const Window main = display.wait_for_window(program.pid(), main_title, start_bound_ms);
    ASSERT_NE(main, 0u) << program.error_output();
    // Matches exactly the size and place written to config.xml above.
    auto placed = [](const zvt_e2edisplay::geometry& g) {
        return g.x == 600 && g.y == 200 && g.width == 400 && g.height == 300;
    };
    // The window may take its configured place only after it shows, so this waits rather than
    // reading once.
    ASSERT_TRUE(placed(wait_for_geometry(output, placed))) << "the output window never took its place";

    ASSERT_TRUE(display.type(output, "ctrl+f"));
    // Accepts any screen of at least 1920x1080 and an origin at or before 0,0, so a larger display
    // still passes.
    auto full = [](const zvt_e2edisplay::geometry& g) {
        return g.x <= 0 && g.y <= 0 && g.width >= 1920 && g.height >= 1080;
    };
    zvt_e2edisplay::geometry seen = wait_for_geometry(output, full);
    EXPECT_TRUE(full(seen)) << "after Control+F: " << seen.width << "x" << seen.height << " at " << seen.x
                            << "," << seen.y;

    ASSERT_TRUE(display.type(output, "Escape"));
    seen = wait_for_geometry(output, placed);
    EXPECT_TRUE(placed(seen)) << "after Escape: " << seen.width << "x" << seen.height << " at " << seen.x
                              << "," << seen.y;

    // With no change expected there is nothing to wait for, so a fixed 300 ms lets the program act
    // before the window is checked.
    ASSERT_TRUE(display.type(output, "Escape"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    seen = display.geometry_of(output);
    EXPECT_TRUE(placed(seen)) << "Escape outside full screen changes nothing";

    display.request_close(main);
    int exit_code = -1;
    ASSERT_TRUE(program.wait_exit(stop_bound_ms, exit_code)) << "did not end after closing";
    EXPECT_EQ(exit_code, 0) << program.error_output();
}

} // namespace
