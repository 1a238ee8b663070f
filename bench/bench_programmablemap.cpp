// The cost of the programmable map in a paint: the widget layer with the
// keyboard face shown (its picture and every facet) against the same layer
// with the map hidden, in one run under the display it is given (Xvfb:
// xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_programmablemap).
// Each iteration is one widget layer drawn and finished (glFinish), so the
// renderer's work counts, not only the calls. Quote shown / hidden.
#include <GL/glew.h>

#include "zvt_benchglmain.h"

#include "composition/zvt_programmablemap.h"
#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "control/zvt_iomidi.h"
#include "core/zvt_globals.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_widgetregistry.h"

#include <memory>

namespace {

void paint_widget_layer() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    clear_hit_extents();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 17.0, 0.0, 17.0, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_widget_layer();
    glFinish();
}

// Arg 0: the map hidden; arg 1: the keyboard face shown.
void paint_with_map(benchmark::State& state) {
    zvt_widgetreg registry;
    global_widgetreg = &registry;
    {
        zvt_iodmx dmx;
        zvt_iomidi midi(nullptr);
        zvt_iokeyboard keyboard;
        global_iodmx = &dmx;
        global_iomidi = &midi;
        global_iokeyboard = &keyboard;
        auto map = std::make_unique<zvt_programmablemap>();
        map->set_rect(0.5f, 0.5f, 16.5f, 8.5f);
        registry.add_toplevel(zvt_wptr<zvt_widget>(map.get()));
        if (state.range(0) == 1)
            map->toggle_shown();
        for (int warm = 0; warm < 20; ++warm)
            paint_widget_layer();
        for (auto _ : state)
            paint_widget_layer();
        map.reset();
        global_iodmx = nullptr;
        global_iomidi = nullptr;
        global_iokeyboard = nullptr;
    }
    global_widgetreg = nullptr;
}
BENCHMARK(paint_with_map)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const auto prepare = [](const std::filesystem::path& folder) {
        const std::filesystem::path skin = std::filesystem::path(ZVT_BUNDLE_DIR) / "Resources" / "skin";
        std::filesystem::copy(skin, folder / "skin",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        return std::filesystem::exists(folder / "skin" / "keyboardmap.png");
    };
    return zvt_bench_gl_main(argc, argv, "bench_programmablemap", prepare);
}
