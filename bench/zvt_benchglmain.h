#pragma once
// The main of the benchmark programs that draw: a shown window whose OpenGL
// context is current, a throw-away Resources folder, the settings store and
// the heap manager held for the run, and the pool's shared textures made.
// Debug log lines are dropped, as start-up sets it. Needs a display.

#include "core/zvt_config.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "gl/zvt_texturepool.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

class zvt_bench_app : public wxApp {
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(zvt_bench_app);

inline bool zvt_bench_wait_until_shown(wxGLCanvas* canvas) {
    wxStopWatch watch;
    while (watch.Time() < 5000) {
        wxTheApp->Yield(true);
        if (canvas->IsShownOnScreen() && canvas->GetXWindow() != 0)
            return true;
        wxMilliSleep(1);
    }
    return false;
}

// prepare gets the Resources folder once the context is current and says
// whether the program's fixtures are ready; run runs the benchmarks with the
// store and heap held. Benchmarks that draw into the window itself, as an
// output window's paint does, ask for a window of the size they draw.
inline int zvt_bench_gl_main(
    int argc, char** argv, const char* label,
    const std::function<bool(const std::filesystem::path&)>& prepare,
    const std::function<void()>& run = [] { benchmark::RunSpecifiedBenchmarks(); },
    wxSize canvas_size = wxDefaultSize) {
    benchmark::Initialize(&argc, argv);
    setenv("GDK_BACKEND", "x11", 1);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string("zvt_") + label);
    std::filesystem::create_directories(folder);
    setenv("ZENTRAVIS_RESOURCES", (folder.string() + "/").c_str(), 1);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "%s: needs a display (run under xvfb-run)\n", label);
        return 1;
    }
    int rc = 1;
    {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, label);
        // The program's own canvas format: 8 bits a channel, alpha too.
        const int attributes[] = {WX_GL_RGBA,
                                  WX_GL_DOUBLEBUFFER,
                                  WX_GL_MIN_RED,
                                  8,
                                  WX_GL_MIN_GREEN,
                                  8,
                                  WX_GL_MIN_BLUE,
                                  8,
                                  WX_GL_MIN_ALPHA,
                                  8,
                                  WX_GL_DEPTH_SIZE,
                                  24,
                                  0};
        wxGLCanvas* canvas = new wxGLCanvas(frame, wxID_ANY, attributes, wxDefaultPosition, wxSize(64, 64));
        // The frame's only child fills its client area.
        if (canvas_size != wxDefaultSize)
            frame->SetClientSize(canvas_size);
        frame->Show();
        wxGLContext context(canvas);
        if (zvt_bench_wait_until_shown(canvas) && canvas->SetCurrent(context) && glewInit() == GLEW_OK &&
            prepare(folder)) {
            wxLog::SetLogLevel(wxLOG_Error);
            Singleton<zvt_config>::scoped store;
            Singleton<zvt_heapmanager>::scoped heap;
            zvt_texturepool::make_shared_textures();
            run();
            zvt_texturepool::clear_textures();
            rc = 0;
        } else {
            std::fprintf(stderr, "%s: no OpenGL context or fixtures\n", label);
        }
        frame->Destroy();
    }
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::filesystem::remove_all(folder);
    return rc;
}
