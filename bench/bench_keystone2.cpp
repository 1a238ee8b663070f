// What the keystone2 output costs the output window, against one bare
// textured quad of the same size drawn in the same run, under the display
// the run is given (xvfb-run -a -s "-screen 0 1920x1080x24"
// build/bench/bench_keystone2). All draw a 1920 x 1080 output picture (in
// its 2048 x 2048 texture) into a 1920 x 1080 window's back buffer, as the
// output window's paint does, in the output window's projection of 0..1,
// finish with glFinish and draw a few frames before the timing.
//   keystone2_one_element: the editor as it starts, one "Keystone" element
//     and the mask, blended and depth-tested as the editor's draw_output
//     sets it up.
//   keystone2_four_beamers: the panorama wizard's four projectors with soft
//     edges (four projectors and six strips).
//   *_mask_pass: the same with a mask that is still white but was painted
//     (white on white), so that the scene texture and the mask program run
//     as for any painted mask: the full path beside the direct pass an
//     untouched mask takes.
//   bare_quad: the picture on one quad over the window, no blending.
// Times are wall-clock: the renderer works on threads of its own. Each
// keystone2 frame is followed by a bare quad's frame, and x_bare_quad is
// the ratio of their sums: a load that comes and goes on a shared machine
// slows both alike.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "zvt_benchtarget.h"
#include "core/zvt_globals.h"
#include "core/zvt_outputgeometry.h"
#include "mapping/zvt_bitmask.h"
#include "mapping/zvt_keystone2.h"
#include "widgets/t_mouseevent.h"
#include "widgets/zvt_widgetregistry.h"

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int warm_up_frames = 3;

GLuint picture = 0;
zvt_keystone2* keystone2 = nullptr;

// Opaque grey, so that every element's blend reaches the window.
void fill_picture() {
    const std::vector<unsigned char> texels(std::size_t(width) * std::size_t(height) * 4, 160);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The window under the output window's projection, cleared.
void begin_frame() {
    FramebufferObject::unbind();
    glViewport(0, 0, width, height);
    zvt_bench_identity_matrices();
    glMatrixMode(GL_PROJECTION);
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void frame(void (*draw)()) {
    begin_frame();
    draw();
    glFinish();
}

void bare_quad_picture() {
    const auto [s, t] = zvt_outputgeometry::pow2_texcoords(width, height);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_textured_rect(picture, 0.0f, 0.0f, 1.0f, 1.0f, float(s), float(t));
    glDisable(GL_TEXTURE_2D);
}

double seconds_of_frame(void (*draw)()) {
    const auto start = std::chrono::steady_clock::now();
    frame(draw);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void keystone2_output() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    keystone2->get_render().render(keystone2->get_elements(), keystone2->get_bitmask(), picture, {});
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

// A white dab in the middle of the mask, or the mask cleared.
void set_painted(bool painted) {
    zvt_bitmask& mask = keystone2->get_bitmask();
    if (!painted) {
        mask.clear();
        return;
    }
    t_mouseevent dab;
    dab.kind = zvt_mousekind::press;
    dab.x = width / 2;
    dab.y = height / 2;
    dab.extents.x2 = float(width);
    dab.extents.y2 = float(height);
    mask.brush = {0, 100, 40, 10, 255};
    mask.paint(dab);
}

void time_layout(benchmark::State& state, int beamers, bool painted) {
    keystone2->get_beamers().set_int_value(beamers);
    keystone2->get_softedge_check().set_value(beamers > 1 ? 1.0f : 0.0f);
    keystone2->run_panorama_wizard();
    set_painted(painted);
    for (int i = 0; i < warm_up_frames; ++i) {
        frame(keystone2_output);
        frame(bare_quad_picture);
    }
    double output_seconds = 0.0;
    double bare_seconds = 0.0;
    for (auto _ : state) {
        const double seconds = seconds_of_frame(keystone2_output);
        state.SetIterationTime(seconds);
        output_seconds += seconds;
        bare_seconds += seconds_of_frame(bare_quad_picture);
    }
    set_painted(false);
    state.counters["x_bare_quad"] = bare_seconds > 0.0 ? output_seconds / bare_seconds : 0.0;
    state.counters["elements"] = double(keystone2->get_elements().size());
}

void keystone2_one_element(benchmark::State& state) {
    time_layout(state, 1, false);
}
BENCHMARK(keystone2_one_element)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

void keystone2_one_element_mask_pass(benchmark::State& state) {
    time_layout(state, 1, true);
}
BENCHMARK(keystone2_one_element_mask_pass)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

void keystone2_four_beamers(benchmark::State& state) {
    time_layout(state, 4, false);
}
BENCHMARK(keystone2_four_beamers)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

void keystone2_four_beamers_mask_pass(benchmark::State& state) {
    time_layout(state, 4, true);
}
BENCHMARK(keystone2_four_beamers_mask_pass)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

void bare_quad(benchmark::State& state) {
    for (int i = 0; i < warm_up_frames; ++i)
        frame(bare_quad_picture);
    for (auto _ : state)
        frame(bare_quad_picture);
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
            fill_picture();
            auto owned = std::make_unique<zvt_keystone2>();
            keystone2 = owned.get();
            benchmark::RunSpecifiedBenchmarks();
            keystone2 = nullptr;
            owned.reset();
            zvt_texturepool::release_texture(picture);
        }
        global_widgetreg = nullptr;
    };
    return zvt_bench_gl_main(argc, argv, "bench_keystone2", prepare, run, wxSize(width, height));
}
