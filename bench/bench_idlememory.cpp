// The idle program's resident memory against a bare toolkit and OpenGL
// program showing the same two windows, in one run
// (xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_idlememory).
//   bare_windows: this process shows a 1024 x 650 main window and a 320 x 240
//     output window (the program's default sizes), each a GL canvas on one
//     shared context, cleared and swapped 25 times a second for 10 s.
//   program: the built zentravis on a copy of the bundle's Resources with a
//     home of its own, idle (empty bank and tracks, output window shown) for
//     10 s on the same display.
// Both report resident_mb (VmRSS) at the end, with its anonymous and
// file-backed parts (anon_mb, file_mb); the program's run also reports
// ratio, its resident memory over the bare windows'. 1.5 at most holds.
#include "zvt_benchglmain.h"
#include "tests/support/zvt_procstatus.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr int idle_seconds = 10;

double bare_resident_mb = 0;

// Resident memory of the process in MB: all of it, and its anonymous and
// file-backed parts (libraries, the LLVM that Mesa's llvmpipe compiles with);
// false, with nothing reported, where the process has none to tell (it ended).
bool report_resident(benchmark::State& state, pid_t pid) {
    const std::optional<long> resident = zvt_procstatus_kb(pid, "VmRSS");
    const std::optional<long> anon = zvt_procstatus_kb(pid, "RssAnon");
    const std::optional<long> file = zvt_procstatus_kb(pid, "RssFile");
    if (!resident || !anon || !file)
        return false;
    state.counters["resident_mb"] = *resident / 1024.0;
    state.counters["anon_mb"] = *anon / 1024.0;
    state.counters["file_mb"] = *file / 1024.0;
    return true;
}

void paint(wxGLCanvas* canvas, wxGLContext& context) {
    canvas->SetCurrent(context);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    canvas->SwapBuffers();
}

void bare_windows(benchmark::State& state) {
    for (auto _ : state) {
        const int attributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 24, 0};
        wxFrame* main_frame = new wxFrame(nullptr, wxID_ANY, "main");
        wxGLCanvas* main_canvas = new wxGLCanvas(main_frame, wxID_ANY, attributes);
        main_frame->SetClientSize(1024, 650);
        wxFrame* output_frame = new wxFrame(nullptr, wxID_ANY, "output", wxPoint(20, 20));
        wxGLCanvas* output_canvas = new wxGLCanvas(output_frame, wxID_ANY, attributes);
        output_frame->SetClientSize(320, 240);
        main_frame->Show();
        output_frame->Show();
        if (!zvt_bench_wait_until_shown(main_canvas) || !zvt_bench_wait_until_shown(output_canvas)) {
            state.SkipWithError("the windows were not shown");
            break;
        }
        {
            wxGLContext context(main_canvas);
            const auto begin = std::chrono::steady_clock::now();
            for (int frame = 0; frame < 25 * idle_seconds; ++frame) {
                std::this_thread::sleep_until(begin + std::chrono::milliseconds(40 * frame));
                wxTheApp->Yield(true);
                paint(output_canvas, context);
                paint(main_canvas, context);
            }
            if (report_resident(state, getpid()))
                bare_resident_mb = state.counters["resident_mb"];
            else
                state.SkipWithError("no resident memory in /proc/self/status");
        }
        output_frame->Destroy();
        main_frame->Destroy();
        wxTheApp->Yield(true);
    }
}
BENCHMARK(bare_windows)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void program(benchmark::State& state) {
    const std::filesystem::path run = std::filesystem::temp_directory_path() / "zvt_bench_idlememory_run";
    std::filesystem::remove_all(run);
    std::filesystem::create_directories(run / "home");
    std::filesystem::copy(std::filesystem::path(ZVT_BUNDLE_DIR) / "Resources", run / "Resources",
                          std::filesystem::copy_options::recursive);
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            setenv("HOME", (run / "home").c_str(), 1);
            setenv("ZENTRAVIS_RESOURCES", (run / "Resources/").c_str(), 1);
            const std::string executable = std::string(ZVT_BUNDLE_DIR) + "/bin/zentravis";
            if (!std::freopen((run / "program.log").c_str(), "w", stderr))
                _exit(126);
            execl(executable.c_str(), executable.c_str(), nullptr);
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::seconds(3 + idle_seconds));
        const bool ran = report_resident(state, child);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        if (!ran) {
            state.SkipWithError("the program did not run (see its program.log)");
            break;
        }
        if (bare_resident_mb > 0)
            state.counters["ratio"] = state.counters["resident_mb"] / bare_resident_mb;
    }
    std::filesystem::remove_all(run);
}
BENCHMARK(program)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("GDK_BACKEND", "x11", 1);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "bench_idlememory: needs a display (run under xvfb-run)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
