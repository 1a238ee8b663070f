// What painting the keystone2 bitmask costs, against uploading the whole
// mask in the same run, under the display the run is given (xvfb-run -a -s
// "-screen 0 1920x1080x24" build/bench/bench_bitmask). Both work on a
// 1920 x 1080 mask and end with glFinish.
//   drag_of_100_dabs: a drag of 100 soft dabs of size 20 across the mask,
//     as the mouse delivers them; each dab goes to the texture.
//   whole_uploads_100: 100 uploads of the whole mask.
// Times are wall-clock: the renderer works on threads of its own.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "core/zvt_globals.h"
#include "mapping/zvt_bitmask.h"
#include "widgets/zvt_widgetregistry.h"

#include <memory>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int dabs = 100;

zvt_bitmask* mask = nullptr;

void drag_of_100_dabs(benchmark::State& state) {
    mask->brush = {0, 20, 20, 10, 0};
    t_mouseevent event;
    event.extents.x2 = float(width);
    event.extents.y2 = float(height);
    event.kind = zvt_mousekind::drag;
    for (auto _ : state) {
        for (int i = 0; i < dabs; ++i) {
            event.x = 100 + i * 17;
            event.y = 200 + i * 7;
            mask->handle_event(&event);
        }
        glFinish();
    }
}
BENCHMARK(drag_of_100_dabs)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void whole_uploads_100(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < dabs; ++i)
            mask->upload();
        glFinish();
    }
}
BENCHMARK(whole_uploads_100)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const auto prepare = [](const std::filesystem::path&) { return true; };
    const auto run = [] {
        zvt_widgetreg registry;
        global_widgetreg = &registry;
        {
            auto owned = std::make_unique<zvt_bitmask>();
            mask = owned.get();
            mask->resize(width, height);
            // Warm up: the texture's first uploads.
            mask->upload();
            mask->upload();
            glFinish();
            benchmark::RunSpecifiedBenchmarks();
            mask = nullptr;
        }
        global_widgetreg = nullptr;
    };
    return zvt_bench_gl_main(argc, argv, "bench_bitmask", prepare, run);
}
