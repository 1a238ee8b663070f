// End-to-end: the frame's keys for its dialogs under a window manager, as on
// a desktop: each settings dialog that Shift and a digit opens goes away with
// Escape, and Ctrl+Shift+P asks once for the screenshot folder and then
// writes a screenshot there for every press. Keys go in with xdotool; the
// dialogs are found and watched by their titles, the screenshots on disk.
#include "zvt_e2esession.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int dialog_bound_ms = 10000;

std::string run_and_read(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    pclose(pipe);
    return output;
}

bool wait(const std::function<bool()>& done, int bound_ms) {
    wxStopWatch waited;
    while (!done() && waited.Time() < bound_ms)
        wxMilliSleep(50);
    return done();
}

// The window manager has framed the window once it tells the window its
// frame's sides; keys typed while it takes a window over (or gives the focus
// to the output window as it comes) would be lost.
bool wait_framed(const std::string& display, unsigned long window, int bound_ms) {
    const std::string command =
        "DISPLAY=" + display + " xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS 2>/dev/null";
    return wait([&] { return run_and_read(command).find(" = ") != std::string::npos; }, bound_ms);
}

class dialogkeys_e2e : public zvt_e2esession {
protected:
    dialogkeys_e2e() : zvt_e2esession("dialogkeys") {}

    // The program's main window, once the window manager has framed it and
    // the output window.
    Window start_framed(std::vector<std::pair<std::string, std::string>> environment = {}) {
        launch(std::move(environment));
        const Window main = wait_for_main_window();
        if (main == 0)
            return 0;
        const Window output = wait_for_title("zentravis output window", start_bound_ms);
        EXPECT_NE(output, 0u) << "no output window";
        for (Window window : {main, output})
            EXPECT_TRUE(wait_framed(display.name(), window, start_bound_ms))
                << "the window manager did not take " << window;
        return main;
    }

    // A viewable window of the program with exactly this title, found
    // through the window manager's frames; 0 when none came within the bound.
    Window wait_for_title(const std::string& title, int bound_ms) {
        const std::string command = "DISPLAY=" + display.name() +
                                    " xdotool search --all --onlyvisible --pid " +
                                    std::to_string(program.pid()) + " --name '^" + title + "$' 2>/dev/null";
        wxStopWatch waited;
        do {
            const std::string found = run_and_read(command);
            if (!found.empty())
                return std::stoul(found);
            wxMilliSleep(50);
        } while (waited.Time() < bound_ms);
        return 0;
    }
    bool wait_gone(Window window, int bound_ms) {
        return wait([&] { return !display.is_mapped(window); }, bound_ms);
    }
    // GTK's folder chooser opens on the recent places, where nothing can be
    // chosen; Alt+Home goes to the home folder, which Return chooses once
    // the chooser shows it.
    bool choose_home_folder(Window chooser) {
        for (int attempt = 0; attempt < 5; ++attempt)
            if (display.type(chooser, "alt+Home Return") && wait_gone(chooser, 2000))
                return true;
        return false;
    }

    static std::set<std::string> screenshots_in(const std::string& folder) {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("zvt_screenshot_", 0) == 0)
                names.insert(entry.path().string());
        return names;
    }
    // The folder's screenshots once there are this many and each is whole,
    // within the bound: the program writes a screenshot in place, and on a
    // busy machine the file is there a while before its last bytes are.
    static std::set<std::string> wait_for_screenshots(const std::string& folder, std::size_t count) {
        const auto done = [count](const std::set<std::string>& names) {
            return names.size() >= count && std::all_of(names.begin(), names.end(), is_jpeg);
        };
        wxStopWatch waited;
        std::set<std::string> names = screenshots_in(folder);
        while (!done(names) && waited.Time() < dialog_bound_ms) {
            wxMilliSleep(50);
            names = screenshots_in(folder);
        }
        return names;
    }
    // A whole JPEG: its start and end markers.
    static bool is_jpeg(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return bytes.size() > 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 &&
               bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
    }
};

// The log window is a frame of its own, and goes away with Escape too.
TEST_F(dialogkeys_e2e, EscapeClosesEverySettingsDialog) {
    program.write_config("<stability verbose=\"0\"/>");
    const Window main = start_framed();
    ASSERT_NE(main, 0u);
    const struct {
        const char* keys;
        const char* title;
    } dialogs[] = {
        {"shift+1", "Midi,Keyboard,DMX"},         {"shift+2", "Media Settings"},
        {"shift+3", "Shader Management"},         {"shift+4", "Windows"},
        {"shift+5", "Stability and Performance"}, {"shift+6", "Cache and File Settings"},
        {"shift+ctrl+l", "ZVT Log Window"},
    };
    for (const auto& each : dialogs) {
        SCOPED_TRACE(each.title);
        ASSERT_TRUE(display.type(main, each.keys));
        const Window dialog = wait_for_title(each.title, dialog_bound_ms);
        ASSERT_NE(dialog, 0u) << each.keys << " opened no dialog; stderr:\n" << program.error_output();
        ASSERT_TRUE(display.type(dialog, "Escape"));
        if (!wait_gone(dialog, dialog_bound_ms)) {
            ADD_FAILURE() << "Escape left the dialog open";
            display.request_close(dialog);
            ASSERT_TRUE(wait_gone(dialog, dialog_bound_ms));
        }
    }
    close_and_wait(main, false);
}

// The log window's text area is never laid out into a client area too small
// for its scroll bars, each time the window is shown.
TEST_F(dialogkeys_e2e, TheLogWindowShowsItsTextAreaWithoutToolkitComplaints) {
    program.write_config("<stability verbose=\"0\"/>");
    const Window main = start_framed();
    ASSERT_NE(main, 0u);
    for (int showing = 0; showing < 2; ++showing) {
        ASSERT_TRUE(display.type(main, "shift+ctrl+l"));
        const Window log = wait_for_title("ZVT Log Window", dialog_bound_ms);
        ASSERT_NE(log, 0u) << "Shift+Ctrl+L showed no log window";
        ASSERT_TRUE(wait_framed(display.name(), log, dialog_bound_ms));
        ASSERT_TRUE(display.type(log, "Escape"));
        ASSERT_TRUE(wait_gone(log, dialog_bound_ms));
    }
    close_and_wait(main, false);
    for (const char* complaint : {"GtkScrollbar", "GtkScrolledWindow"})
        EXPECT_EQ(program.error_output().find(complaint), std::string::npos) << program.error_output();
}

TEST_F(dialogkeys_e2e, CtrlShiftPAsksForTheFolderOnceThenWritesAScreenshotForEveryPress) {
    program.write_config("<stability verbose=\"0\"/>");
    // The home folder is the one the screenshots go to; GTK's list of
    // recent places is kept there too, out of the user's.
    const std::string folder = zvt_testenv::make_temp_dir("dialogkeys_home");
    const Window main = start_framed({{"HOME", folder}});
    ASSERT_NE(main, 0u);

    ASSERT_TRUE(display.type(main, "ctrl+shift+p"));
    const Window chooser = wait_for_title("Select directory for screenshot", dialog_bound_ms);
    ASSERT_NE(chooser, 0u) << "no folder question; stderr:\n" << program.error_output();
    ASSERT_TRUE(choose_home_folder(chooser)) << "the folder question stayed open";
    const std::set<std::string> first = wait_for_screenshots(folder, 1);
    ASSERT_EQ(first.size(), 1u) << "no screenshot in " << folder;
    EXPECT_TRUE(is_jpeg(*first.begin())) << *first.begin();

    ASSERT_TRUE(display.type(main, "ctrl+shift+p"));
    const std::set<std::string> both = wait_for_screenshots(folder, 2);
    EXPECT_EQ(both.size(), 2u) << "the second press wrote no screenshot";
    EXPECT_EQ(wait_for_title("Select directory for screenshot", 500), 0u) << "the folder was asked for again";
    close_and_wait(main, false);
}

} // namespace
