// The widget layer's per-frame costs in a real OpenGL context: one paint's
// tick and draw pass, and one mouse event's dispatch, over plain widgets.
// The draw pass is measured twice: with every widget top-level (each drawn
// inside its own attribute fence, as the registry draws top-level widgets)
// and with one top-level owner drawing all of them as children. Run under a
// display (xvfb-run); "time_per_widget" is the CPU time per widget.
#include <GL/glew.h>

#include "tests/support/zvt_registryscope.h"

#include "core/zvt_globals.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetregistry.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/init.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int canvas_pixels = 512;

class bench_app : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A shown frame with a canvas and a current context, for the whole run.
class bench_context {
public:
    bool open() {
        frame = new wxFrame(nullptr, wxID_ANY, "zvt widget benchmark");
        wxGLAttributes attributes;
        attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
        canvas = new wxGLCanvas(frame, attributes, wxID_ANY, wxDefaultPosition,
                                wxSize(canvas_pixels, canvas_pixels));
        frame->SetClientSize(canvas_pixels, canvas_pixels);
        frame->Show();
        wxStopWatch watch;
        while (!(canvas->IsShownOnScreen() && canvas->GetXWindow()) && watch.Time() < 5000) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        context = std::make_unique<wxGLContext>(canvas);
        return context->IsOK() && canvas->SetCurrent(*context) && glewInit() == GLEW_OK;
    }

    ~bench_context() {
        context.reset();
        if (frame)
            frame->Destroy();
    }

private:
    wxFrame* frame = nullptr;
    wxGLCanvas* canvas = nullptr;
    std::unique_ptr<wxGLContext> context;
};

struct plain_widget : zvt_widget {
    zvt_wtype get_type() const override { return WT_PANEL; }
};

// Draws its children side by side inside its own box.
struct owner_widget : plain_widget {
    std::vector<std::unique_ptr<plain_widget>> kids;
    void draw() override {
        zvt_widget::draw();
        for (const auto& kid : kids)
            kid->draw();
    }
};

// Lays n widgets out on a 100-column grid over the 17-unit canvas.
void place(zvt_widget& w, int i) {
    float cell = 17.0f / 100.0f;
    float x = (i % 100) * cell;
    float y = (i / 100 % 100) * cell;
    w.set_rect(x, y, x + cell * 0.9f, y + cell * 0.9f);
}

// The canvas as a paint sets it up: 17 units wide, near -100, far 100.
void set_up_canvas() {
    canvas_width = canvas_pixels;
    canvas_height = canvas_pixels;
    glViewport(0, 0, canvas_pixels, canvas_pixels);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 17.0, 0.0, 17.0, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void paint() {
    clear_hit_extents();
    draw_widget_layer();
}

// Seconds per widget, printed with an SI prefix (e.g. "2.1us", "350ns").
void report_per_widget(benchmark::State& state, int n) {
    state.counters["time_per_widget"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// n top-level widgets on the grid, registered in the current registry.
std::vector<std::unique_ptr<plain_widget>> toplevel_widgets(int n) {
    std::vector<std::unique_ptr<plain_widget>> widgets;
    for (int i = 0; i < n; ++i) {
        widgets.push_back(std::make_unique<plain_widget>());
        place(*widgets.back(), i);
        register_toplevel(*widgets.back());
    }
    return widgets;
}

void time_paints(benchmark::State& state, int n) {
    for (auto _ : state) {
        paint();
        glFinish();
    }
    report_per_widget(state, n);
}

void tick_and_draw_toplevel(benchmark::State& state) {
    const int n = int(state.range(0));
    zvt_registryscope registry;
    set_up_canvas();
    std::vector<std::unique_ptr<plain_widget>> widgets = toplevel_widgets(n);
    time_paints(state, n);
}
BENCHMARK(tick_and_draw_toplevel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void tick_and_draw_children(benchmark::State& state) {
    const int n = int(state.range(0));
    zvt_registryscope registry;
    set_up_canvas();
    owner_widget owner;
    owner.set_rect(0.0f, 0.0f, 17.0f, 17.0f);
    for (int i = 0; i < n; ++i) {
        owner.kids.push_back(std::make_unique<plain_widget>());
        place(*owner.kids.back(), i);
    }
    register_toplevel(owner);
    time_paints(state, n);
}
BENCHMARK(tick_and_draw_children)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Moves over one widget after another: each event searches the hit records
// and is offered to every registered widget.
void mouse_dispatch(benchmark::State& state) {
    const int n = int(state.range(0));
    zvt_registryscope registry;
    set_up_canvas();
    std::vector<std::unique_ptr<plain_widget>> widgets = toplevel_widgets(n);
    paint();
    // Grid cells in pixels; the mouse goes to the middle of one cell after another.
    const double step = canvas_pixels / 100.0;
    int cell = 0;
    for (auto _ : state) {
        int x = int((cell % 100 + 0.45) * step);
        int y = canvas_pixels - int((cell / 100 % 100 + 0.45) * step);
        dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::move, x, y);
        cell = (cell + 1) % n;
    }
    report_per_widget(state, n);
}
BENCHMARK(mouse_dispatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

wxIMPLEMENT_APP_NO_MAIN(bench_app);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setenv("GDK_BACKEND", "x11", 1);
    if (!std::getenv("DISPLAY") || !wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "bench_widgets needs a display: run it under xvfb-run\n");
        return 1;
    }
    int rc = 0;
    {
        bench_context gl;
        if (gl.open()) {
            benchmark::RunSpecifiedBenchmarks();
        } else {
            std::fprintf(stderr, "bench_widgets: no OpenGL context\n");
            rc = 1;
        }
    }
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
