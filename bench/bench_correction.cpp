// What the output correction costs the output window, against one bare
// textured quad of the same size drawn in the same run, under the display
// the run is given (xvfb-run -a -s "-screen 0 1920x1080x24"
// build/bench/bench_correction). Both draw a 1920 x 1080 output picture
// (in its 2048 x 2048 texture) into a pooled 1920 x 1080 texture through a
// framebuffer object, in the output window's projection of 0..1, finish
// with glFinish and draw a few frames before the timing.
//   corrected_output: two output windows of 8 x 8 pivots and twelve soft
//     edges (six vertical, six horizontal), as draw_corrected_output draws
//     them through the evaluators.
//   bare_quad: the picture on one quad over the target, no blending.
// Times are wall-clock: the renderer works on threads of its own.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "zvt_benchtarget.h"
#include "core/zvt_globals.h"
#include "core/zvt_outputgeometry.h"
#include "gl/FramebufferObject.h"
#include "mapping/zvt_outputcorrection.h"
#include "widgets/zvt_widgetregistry.h"

#include <memory>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int warm_up_frames = 3;

GLuint picture = 0;
zvt_outputcorrection* correction = nullptr;

void press(zvt_outputcorrection::count_command id, int times) {
    for (int i = 0; i < times; ++i)
        correction->on_command({float(id), 1.0f, 0.0f, 0.0f});
}

// The target under the output window's projection, the picture bound.
GLuint begin_frame(FramebufferObject& framebuffer) {
    const GLuint target = zvt_bench_begin_target(framebuffer, width, height);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture);
    return target;
}

template <class Draw> void time_frames(benchmark::State& state, Draw draw) {
    FramebufferObject framebuffer;
    const auto frame = [&] {
        GLuint target = begin_frame(framebuffer);
        draw();
        glFinish();
        glDisable(GL_TEXTURE_2D);
        zvt_texturepool::release_texture(target);
    };
    for (int i = 0; i < warm_up_frames; ++i)
        frame();
    for (auto _ : state)
        frame();
    FramebufferObject::unbind();
}

void corrected_output(benchmark::State& state) {
    time_frames(state, [] { correction->draw_corrected_output(); });
}
BENCHMARK(corrected_output)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void bare_quad(benchmark::State& state) {
    const auto [s, t] = zvt_outputgeometry::pow2_texcoords(width, height);
    time_frames(state, [s = float(s), t = float(t)] {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        draw_textured_rect(picture, 0.0f, 0.0f, 1.0f, 1.0f, s, t);
    });
}
BENCHMARK(bare_quad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const auto prepare = [](const std::filesystem::path&) { return true; };
    const auto run = [] {
        Singleton<zvt_config>::scoped store;
        store->set_int("/windows/out/", "sizeX", width);
        store->set_int("/windows/out/", "sizeY", height);
        zvt_widgetreg registry;
        global_widgetreg = &registry;
        {
            picture =
                zvt_texturepool::acquire_texture(width, height, 1, zvt_texturepool::mode_plain, GL_RGBA);
            auto owned = std::make_unique<zvt_outputcorrection>();
            correction = owned.get();
            press(zvt_outputcorrection::more_pivots, 6);
            press(zvt_outputcorrection::more_windows, 1);
            press(zvt_outputcorrection::more_soft_vertical, 6);
            press(zvt_outputcorrection::more_soft_horizontal, 6);
            benchmark::RunSpecifiedBenchmarks();
            correction = nullptr;
            zvt_texturepool::release_texture(picture);
        }
        global_widgetreg = nullptr;
    };
    return zvt_bench_gl_main(argc, argv, "bench_correction", prepare, run);
}
