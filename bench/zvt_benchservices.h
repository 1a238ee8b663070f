#pragma once
// The main of the benchmark programs that play media the way the program
// does: the test programs' shared OpenGL context and the services the
// benchmark names (zvt_testservices: settings in a throw-away Resources
// folder, the heap manager, a widget registry, the media cache, the effects
// manager with the system packs ...), started for the run with the context
// current. Debug log lines are dropped, as start-up sets it. Needs a
// display (xvfb-run -a -s "-screen 0 1920x1080x24").

#include "zvt_gltestcontext.h"
#include "zvt_testenv.h"
#include "zvt_testservices.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

class zvt_bench_services_app : public wxApp {
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(zvt_bench_services_app);

// prepare runs with the services made but not started (put files and
// settings in place there); false skips the run.
inline int zvt_bench_services_main(int argc, char** argv, const char* label, unsigned parts,
                                   const std::function<bool(zvt_testservices&)>& prepare) {
    benchmark::Initialize(&argc, argv);
    setenv("GDK_BACKEND", "x11", 1);
    if (!std::getenv("DISPLAY") || !wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "%s: needs a display (run under xvfb-run)\n", label);
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxLog::SetLogLevel(wxLOG_Error);
    zvt_testenv::set_gui_available(true);
    int rc = 1;
    if (zvt_gltestcontext* gl = zvt_gltestcontext::shared()) {
        zvt_testservices services(label, parts);
        if (prepare(services)) {
            services.start();
            benchmark::RunSpecifiedBenchmarks();
            rc = 0;
        }
        gl->make_current();
        services.stop();
    } else {
        std::fprintf(stderr, "%s: %s\n", label, zvt_gltestcontext::failure().c_str());
    }
    benchmark::Shutdown();
    zvt_testenv::shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
