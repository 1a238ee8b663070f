// Shared main of every test program: starts the GUI toolkit on the display
// the test command provides, turns toolkit assertions into test failures so
// none can open a dialog and hang a headless run, then runs the tests, each
// within a bound that only a hang passes.
#include "zvt_hangwatch.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Outside the anonymous namespace: the wxGetApp() that wxIMPLEMENT_APP makes
// for it would otherwise have internal linkage, and clang warns it is unused.
class zvt_testapp : public wxApp {
public:
    bool OnInit() override { return true; }
};

namespace {

void fail_on_assert(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assertion in " << func.utf8_str().data() << ": "
                                                 << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

// The frame cache's default folder is in the user's cache folder: the tests
// and the programs they start use a temporary one instead. Mesa keeps its
// shader cache where it was, so runs still share compiled shaders.
void keep_out_of_the_users_cache() {
    if (!std::getenv("MESA_SHADER_CACHE_DIR")) {
        const char* cache = std::getenv("XDG_CACHE_HOME");
        const char* home = std::getenv("HOME");
        if (cache && cache[0] == '/')
            setenv("MESA_SHADER_CACHE_DIR", cache, 1);
        else if (home)
            setenv("MESA_SHADER_CACHE_DIR", (std::string(home) + "/.cache").c_str(), 1);
    }
    setenv("XDG_CACHE_HOME", zvt_testenv::make_temp_dir("xdgcache").c_str(), 1);
}

// With no session bus, GLib (committing a file chooser's settings) and
// libdbus (the toolkit's accessibility bridge) fork the process from its
// main thread to run dbus-launch, which is not installed: a fork of the
// whole sanitized program and its dozens of threads at each file dialog. A
// bus address where nothing listens fails at once without a fork, as the
// missing dbus-launch failed after it, and keeps the runs off the user's
// own session bus.
void keep_off_the_session_bus() {
    const std::string nowhere = "unix:path=" + zvt_testenv::make_temp_dir("nobus") + "/bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(zvt_testapp);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    setenv("GDK_BACKEND", "x11", 1);
    keep_out_of_the_users_cache();
    keep_off_the_session_bus();
    wxSetAssertHandler(fail_on_assert);
    bool gui = std::getenv("DISPLAY") != nullptr && wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    // Messages no test captures go to stderr: the toolkit's own log target
    // would show them in a dialog at exit and hang the run.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    zvt_testenv::set_gui_available(gui);
    if (!gui && !wxInitialize()) {
        std::fprintf(stderr, "cannot initialise the GUI toolkit\n");
        return 1;
    }
    // The longest test takes under a minute on a loaded machine; ten
    // minutes of one test is a hang.
    testing::UnitTest::GetInstance()->listeners().Append(new zvt_hangwatch(std::chrono::minutes(10)));
    int rc = RUN_ALL_TESTS();
    zvt_testenv::shutdown();
    if (gui) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    } else {
        wxUninitialize();
    }
    return rc;
}
