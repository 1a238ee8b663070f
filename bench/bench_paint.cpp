// The cost of one frame of the main canvas with nothing to draw but an empty
// widget layer, at 1280 x 720 under the display the run is given (Xvfb:
// xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_paint). Each
// iteration is one real paint event; the time is that of the paint handler
// alone (swap, state set-up, queue work, output window, widget layer), and
// the median over all paints is reported as a counter.
#include <GL/glew.h>

#include "gl/glcontextfence.h"
#include "app/zvt_glcanvas.h"
#include "core/zvt_globals.h"
#include "platform/zvt_glxcontext.h"
#include "widgets/zvt_widgetregistry.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const int width = 1280;
const int height = 720;

class bench_app : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The main canvas with its paint handler timed.
class timed_canvas : public zvtGLCanvas {
public:
    template <class... A> explicit timed_canvas(A&&... args) : zvtGLCanvas(std::forward<A>(args)...) {
        // Bound handlers run before the event table's, so this one wraps
        // the canvas's own paint.
        Bind(wxEVT_PAINT, &timed_canvas::on_paint, this);
    }

    double last_paint_ns = -1.0;

private:
    void on_paint(wxPaintEvent& event) {
        auto start = std::chrono::steady_clock::now();
        OnPaint(event);
        last_paint_ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
};

timed_canvas* canvas = nullptr;

bool wait_until(const std::function<bool()>& done) {
    wxStopWatch watch;
    while (watch.Time() < 5000) {
        wxTheApp->Yield(true);
        if (done())
            return true;
        wxMilliSleep(1);
    }
    return false;
}

void paint_empty_widget_layer(benchmark::State& state) {
    std::vector<double> samples;
    int clock = 0;
    for (auto _ : state) {
        // A held clock draws on every paint.
        canvas->set_clock(++clock);
        canvas->last_paint_ns = -1.0;
        canvas->Refresh(false);
        canvas->Update();
        if (!wait_until([] { return canvas->last_paint_ns >= 0.0 && frame_counter > 0; })) {
            state.SkipWithError("no paint event arrived");
            return;
        }
        state.SetIterationTime(canvas->last_paint_ns / 1e9);
        samples.push_back(canvas->last_paint_ns);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2] / 1000.0;
    state.counters["p90_us"] = samples[samples.size() * 9 / 10] / 1000.0;
}
BENCHMARK(paint_empty_widget_layer)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

bool make_canvas() {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench_paint", wxPoint(0, 0), wxDefaultSize);
    canvas = new timed_canvas(frame, wxID_ANY, wxDefaultPosition, wxSize(width, height), wxNO_BORDER,
                              "mainCanvas", zvtGLCanvas::pixel_format());
    frame->SetClientSize(width, height);
    frame->Show();
    if (!wait_until(
            [] { return canvas->GetXWindow() != 0 && canvas_width == width && canvas_height == height; }))
        return false;
    // As start-up does: GLEW first, then the guards use the canvas.
    if (!canvas->SetCurrent(*canvas->get_context()) || !canvas->check_extensions().empty())
        return false;
    zvt_glxcontext::release_current();
    glcontextfence::set_main_canvas(canvas, canvas->get_context());
    global_widgetreg = new zvt_widgetreg;
    return true;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(bench_app);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("GDK_BACKEND", "x11", 1);
    std::string folder = (std::filesystem::temp_directory_path() / "zvt_bench_paint_XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    setenv("ZENTRAVIS_RESOURCES", folder.c_str(), 1);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "bench_paint: needs a display (run under xvfb-run)\n");
        return 1;
    }
    int rc = 0;
    if (make_canvas()) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        std::fprintf(stderr, "bench_paint: no OpenGL canvas at %d x %d\n", width, height);
        rc = 1;
    }
    benchmark::Shutdown();
    delete global_widgetreg;
    global_widgetreg = nullptr;
    glcontextfence::set_main_canvas(nullptr, nullptr);
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::filesystem::remove_all(folder);
    return rc;
}
