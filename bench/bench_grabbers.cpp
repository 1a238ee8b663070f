// What the pixel grabbers cost a frame, against one glReadPixels of the same
// total area in the same run, under the display the run is given
// (xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_grabbers).
// The picture is a 1920 x 1080 output picture in its 2048 x 2048 texture.
//   grabbers/N: N grabbers of 20 x 20 pixels (each pixel a sub-fixture of
//     red, green and blue) side by side across the picture, grabbed as the
//     keystone2 editor's tick grabs them: the last frame's read-back sent
//     through each fixture (no DMX device here, so the channels go nowhere),
//     then all rectangles rendered into the atlas and its read started.
//   read_pixels/N: one 20 x 20N RGB read of a framebuffer's texture.
// Each frame ends with glFinish; times are wall-clock, as the renderer works
// on threads of its own.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "zvt_benchtarget.h"
#include "core/zvt_globals.h"
#include "gl/FramebufferObject.h"
#include "mapping/zvt_keystone2grabber.h"
#include "mapping/zvt_keystone2grabberatlas.h"
#include "mapping/zvt_keystone2pivot.h"
#include "widgets/zvt_widgetregistry.h"

#include <memory>
#include <vector>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int side = 20;
constexpr int warm_up_frames = 3;

GLuint picture = 0;

std::unique_ptr<zvt_keystone2grabber> make_grabber(int index, int count) {
    auto grabber = std::make_unique<zvt_keystone2grabber>();
    grabber->transX = (float(index) + 0.5f) / float(count);
    grabber->transY = 0.5f;
    zvt_dmx_fixture_model& fixture = grabber->get_fixture();
    fixture.matrix_width = side;
    fixture.matrix_height = side;
    fixture.subfixtures.assign(std::size_t(side * side), zvt_subfixture());
    for (zvt_subfixture& pixel : fixture.subfixtures)
        for (int type = 1; type <= 3; ++type)
            pixel.channels.emplace_back("rgb", type);
    grabber->rebuild_grab_buffers();
    return grabber;
}

// Both sides run for the same grabber counts, so each row has its peer.
void per_grabber_count(benchmark::internal::Benchmark* bench) {
    for (int count : {1, 8, 32, 128})
        bench->Arg(count);
    bench->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
}

void grabbers(benchmark::State& state) {
    const int count = int(state.range(0));
    std::vector<std::unique_ptr<zvt_keystone2grabber>> all;
    std::vector<zvt_keystone2grabber*> handed;
    for (int i = 0; i < count; ++i) {
        all.push_back(make_grabber(i, count));
        handed.push_back(all.back().get());
    }
    zvt_keystone2grabberatlas atlas;
    const auto frame = [&] {
        atlas.grab(handed, picture);
        glFinish();
    };
    for (int i = 0; i < warm_up_frames; ++i)
        frame();
    for (auto _ : state)
        frame();
}
BENCHMARK(grabbers)->Apply(per_grabber_count);

void read_pixels(benchmark::State& state) {
    const int rows = side * int(state.range(0));
    FramebufferObject framebuffer;
    GLuint target = zvt_bench_begin_target(framebuffer, side, rows);
    std::vector<unsigned char> bytes(std::size_t(side * rows * 3));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const auto frame = [&] {
        glReadPixels(0, 0, side, rows, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
        glFinish();
    };
    for (int i = 0; i < warm_up_frames; ++i)
        frame();
    for (auto _ : state)
        frame();
    FramebufferObject::unbind();
    zvt_texturepool::release_texture(target);
}
BENCHMARK(read_pixels)->Apply(per_grabber_count);

} // namespace

int main(int argc, char** argv) {
    const auto prepare = [](const std::filesystem::path&) { return true; };
    const auto run = [] {
        Singleton<zvt_config>::scoped store;
        store->set_int("/windows/out/", "sizeX", width);
        store->set_int("/windows/out/", "sizeY", height);
        zvt_widgetreg registry;
        global_widgetreg = &registry;
        picture = zvt_texturepool::acquire_texture(width, height, 1, zvt_texturepool::mode_plain, GL_RGBA);
        benchmark::RunSpecifiedBenchmarks();
        zvt_texturepool::release_texture(picture);
        global_widgetreg = nullptr;
    };
    return zvt_bench_gl_main(argc, argv, "bench_grabbers", prepare, run);
}
