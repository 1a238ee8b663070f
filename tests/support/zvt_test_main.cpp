// Shared main of every test program: starts the GUI toolkit on the display
// the test command provides, turns toolkit assertions into test failures so
// none can open a dialog and hang a headless run, then runs the tests.
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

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

} // namespace

wxIMPLEMENT_APP_NO_MAIN(zvt_testapp);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    setenv("GDK_BACKEND", "x11", 1);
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
