// End-to-end: what the operator asked for and that failed is told in the
// "Error" box when it fails. A mappings file that does not load, chosen by
// the input settings' "Load", is told before the operator goes on in the
// dialog; a screenshot into a folder that has since become a file is told
// within about a second of its key, for every press.
#include "zvt_e2emovieshow.h"
#include "zvt_scopedenv.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// Waits for the paint to drain what a click started.
constexpr int dialog_settle_ms = 1000;
// "About a second" from a key to its box, with room for a slow machine's
// paint and the window manager's mapping of the box.
constexpr int told_bound_ms = 3000;

// Starts the program as it is, or playing a movie (the frame loop then as
// busy as in a show).
class toldfailures_e2e : public zvt_e2emovieshow {
protected:
    toldfailures_e2e() : zvt_e2emovieshow("toldfailures") {}

    // The input settings' buttons, from the dialog's upper-left corner, as
    // GTK's default theme lays the dialog out with the bundled fonts.
    static constexpr point keyboard{235, 120};
    static constexpr point load{122, 596};

    // The box that tells a failure, within the bound from now; answered.
    // False when none came.
    bool error_box_within(int bound_ms) {
        const Window box = display.wait_for_window(program.pid(), "Error", bound_ms);
        if (box == 0)
            return false;
        EXPECT_TRUE(display.answer(box, "Return"));
        return true;
    }
    static bool has_screenshot(const std::string& folder) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("zvt_screenshot_", 0) == 0)
                return true;
        return false;
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_toldfailures") + "/";
};

TEST_F(toldfailures_e2e, AMappingsFileThatDoesNotLoadIsToldInABox) {
    const std::string path = folder + "random.keyboard";
    {
        std::mt19937 bytes(82);
        std::ofstream file(path, std::ios::binary);
        for (int i = 0; i < 300; ++i)
            file.put(char(bytes() & 0xff));
    }
    program.write_config("<stability verbose=\"0\"/>");
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(display.type(main, "shift+1"));
    const Window dialog = display.wait_for_window(program.pid(), "Midi,Keyboard,DMX", start_bound_ms);
    ASSERT_NE(dialog, 0u) << "Shift+1 opened no dialog; stderr:\n" << program.error_output();
    click_and_wait(dialog, keyboard, dialog_settle_ms);
    click_and_wait(dialog, load, dialog_settle_ms);
    const Window chooser =
        display.wait_for_window(program.pid(), "Please Select a Filename ", start_bound_ms);
    ASSERT_NE(chooser, 0u) << "\"Load\" asked for no file; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.type(chooser, "ctrl+l"));
    ASSERT_TRUE(display.type_text(chooser, path));
    ASSERT_TRUE(display.answer(chooser, "Return"));
    EXPECT_TRUE(error_box_within(start_bound_ms)) << "the failed load is not shown; stderr:\n"
                                                  << program.error_output();
    ASSERT_TRUE(display.answer(dialog, "Escape"));
    stop(false);
}

// A movie plays, so the frame loop is busy as in a show. The first press
// asks for the folder (the home folder, where GTK keeps its recent places
// too) and writes a screenshot there; then the folder becomes a file, and
// each of the next two presses is told in a box of its own.
TEST_F(toldfailures_e2e, EachFailedScreenshotIsToldWithinAboutASecondOfItsKey) {
    // GTK's folder chooser opens on the recent places, where nothing can be
    // chosen; Alt+Home goes to the home folder, which Return chooses.
    const std::string shots = folder + "shots";
    fs::create_directories(shots);
    const zvt_scopedenv home("HOME", shots);
    const Window main = start_playing(6);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(display.type(main, "ctrl+shift+p"));
    const Window chooser =
        display.wait_for_window(program.pid(), "Select directory for screenshot", start_bound_ms);
    ASSERT_NE(chooser, 0u) << "no folder question; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.answer(chooser, "alt+Home Return"));
    ASSERT_TRUE(zvt_testenv::wait_until([&] { return has_screenshot(shots); }, start_bound_ms))
        << "no screenshot in " << shots;

    fs::remove_all(shots);
    zvt_testenv::write_file(shots, "a file now");
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(display.type(main, "ctrl+shift+p"));
        EXPECT_TRUE(error_box_within(told_bound_ms))
            << "no box within " << told_bound_ms << " ms of the key; stderr:\n"
            << program.error_output();
    }
    EXPECT_EQ(display.wait_for_window(program.pid(), "Error", dialog_settle_ms), 0u)
        << "a failure was told twice";
    close_and_wait(main, false);
}

} // namespace
