// What a track's composition costs per layer, against blended textured quads
// drawn in the same run, under the display the run is given (xvfb-run -a -s
// "-screen 0 1920x1080x24" build/bench/bench_layers). The render resolution
// and the output area are 1280 x 720; each layer plays a clip of its own
// showing a 1280 x 720 picture, rendered once before the runs so that only
// the composition is timed. Both draw into a pooled texture of the render
// size through a framebuffer object, finish with glFinish and draw a few
// frames before the timing. Before the timing, the track's picture is read
// back and must show its layers: a track that composes nothing times faster
// than one that shows them.
//   track_compose/N: one track of N layers (blend mode 0, opacity 0.5)
//     composed through its generated program: the layers' texture matrices
//     and wrap modes, the uniforms, one quad with N texture units.
//   blended_quads/N: N quads over the output area, each one of the same
//     clip textures blended at opacity 0.5 with fixed-function texturing and
//     no program.
// Times are wall-clock: the renderer works on threads of its own. "per_layer"
// is the time of one iteration divided by N.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "zvt_benchtarget.h"
#include "clips/zvt_clip.h"
#include "composition/zvt_layer.h"
#include "core/zvt_outputgeometry.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_config.h"
#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "gl/FramebufferObject.h"
#include "effects/zvt_effectmanager.h"
#include "media/zvt_globalmediacache.h"
#include "gl/zvt_texturepool.h"
#include "widgets/zvt_widgetregistry.h"

#include <benchmark/benchmark.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gl/zvt_freeimage.h"

namespace {

const int width = 1280;
const int height = 720;
const int most_layers = zvt_track::slot_count;

std::filesystem::path pictures;
std::vector<zvt_clip*> clips;

// Letters, not numbers: a numbered run of pictures would open as a sequence.
std::string picture_path(int index) {
    return (pictures / (std::string("layer_") + char('a' + index) + ".png")).string();
}

bool write_picture(int index) {
    const std::string path = picture_path(index);
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
    RGBQUAD colour{};
    colour.rgbRed = BYTE(index * 31);
    colour.rgbGreen = BYTE(255 - index * 17);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            colour.rgbBlue = BYTE(x ^ y);
            FreeImage_SetPixelColor(bitmap, unsigned(x), unsigned(y), &colour);
        }
    const bool saved = FreeImage_Save(FIF_PNG, bitmap, path.c_str());
    FreeImage_Unload(bitmap);
    return saved;
}

void per_layer(benchmark::State& state) {
    state.counters["per_layer"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Frames drawn before the timing: the first ones link programs and let
// llvmpipe compile the code for the state they draw in.
constexpr int warm_up_frames = 3;

// The red and green of the layers' pictures are the same all over: each
// layer at opacity 0.5 over the black start and the layers below it.
void expected_red_green(int layers, double& red, double& green) {
    red = 0.0;
    green = 0.0;
    for (int index = 0; index < layers; ++index) {
        red = 0.5 * red + 0.5 * double(index * 31);
        green = 0.5 * green + 0.5 * double(255 - index * 17);
    }
}

// Empty when the composed picture shows the layers at the middle of the
// output area, else what it shows.
std::string composition_fault(GLuint composed, int layers) {
    int w = 0;
    int h = 0;
    const std::vector<unsigned char> pixels = read_texture_pixels(composed, GL_RGB, w, h);
    if (w < width || h < height)
        return "the track's picture is " + std::to_string(w) + " x " + std::to_string(h);
    const unsigned char* middle =
        &pixels[(std::size_t(height / 2) * std::size_t(w) + std::size_t(width / 2)) * 3];
    double red = 0.0;
    double green = 0.0;
    expected_red_green(layers, red, green);
    if (std::abs(middle[0] - red) <= 2.0 && std::abs(middle[1] - green) <= 2.0)
        return std::string();
    return "the track of " + std::to_string(layers) + " layers shows red " + std::to_string(middle[0]) +
           ", green " + std::to_string(middle[1]) + ", not " + std::to_string(int(std::lround(red))) + ", " +
           std::to_string(int(std::lround(green)));
}

void track_compose(benchmark::State& state) {
    zvt_track& track = *global_trackmanager->get_active_track().get();
    track.clear_layers();
    for (int i = 0; i < state.range(0); ++i)
        track.add_layer(zvt_wptr<zvt_clip>(clips[std::size_t(i)]), i)->opacity_slider.set_value(0.5f);
    const auto compose = [&track] {
        track.compose_layers();
        glFinish();
        GLuint composed = track.get_texture();
        zvt_texturepool::release_texture(composed);
    };
    for (int frame = 0; frame < warm_up_frames; ++frame)
        compose();
    // Given back to the pool, the last picture keeps its texels until the
    // pool hands the texture out again.
    const std::string fault = composition_fault(track.get_texture(), int(state.range(0)));
    if (!fault.empty()) {
        FramebufferObject::unbind();
        state.SkipWithError(fault.c_str());
        return;
    }
    for (auto _ : state)
        compose();
    FramebufferObject::unbind();
    per_layer(state);
}
BENCHMARK(track_compose)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void blended_quads(benchmark::State& state) {
    FramebufferObject framebuffer;
    const auto [s, t] = zvt_outputgeometry::pow2_texcoords(width, height);
    const int count = int(state.range(0));
    std::vector<GLuint> sources;
    for (int i = 0; i < count; ++i)
        sources.push_back(GLuint(clips[std::size_t(i)]->get_output_texture()));
    const auto draw = [&] {
        GLuint target = zvt_bench_begin_target(framebuffer, width, height);
        zvt_bench_blended_quads(sources, count, float(s), float(t), 0.5f);
        glFinish();
        zvt_texturepool::release_texture(target);
    };
    for (int frame = 0; frame < warm_up_frames; ++frame)
        draw();
    for (auto _ : state)
        draw();
    FramebufferObject::unbind();
    per_layer(state);
}
BENCHMARK(blended_quads)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const auto prepare = [](const std::filesystem::path& folder) {
        wxFileSystem::AddHandler(new wxZipFSHandler);
        const std::filesystem::path bundle = std::filesystem::path(ZVT_BUNDLE_DIR) / "Resources";
        std::filesystem::create_directories(folder / "effects");
        std::filesystem::copy_file(bundle / "effects" / "0-No-Effect.fxpack",
                                   folder / "effects" / "0-No-Effect.fxpack",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(bundle / "layer-wipe-track", folder / "layer-wipe-track",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        pictures = folder / "pictures";
        std::filesystem::create_directories(pictures);
        for (int i = 0; i < most_layers; ++i)
            if (!write_picture(i))
                return false;
        return true;
    };
    const auto run = [] {
        Singleton<zvt_config>::scoped store;
        store->set_int("/windows/out/", "sizeX", width);
        store->set_int("/windows/out/", "sizeY", height);
        zvt_widgetreg registry;
        global_widgetreg = &registry;
        {
            zvt_globalmediacache cache;
            global_mediacache = &cache;
            zvt_effectmanager effects;
            global_effectmanager = &effects;
            std::vector<std::unique_ptr<zvt_clip>> owned;
            ++frame_counter;
            for (int i = 0; i < most_layers; ++i) {
                owned.push_back(std::make_unique<zvt_clip>());
                owned.back()->open_media_file(picture_path(i));
                owned.back()->render_frame();
                clips.push_back(owned.back().get());
            }
            {
                zvt_trackmanager manager;
                global_trackmanager = &manager;
                benchmark::RunSpecifiedBenchmarks();
                global_trackmanager = nullptr;
            }
            clips.clear();
            owned.clear();
            global_effectmanager = nullptr;
            global_mediacache = nullptr;
        }
        global_widgetreg = nullptr;
    };
    return zvt_bench_gl_main(argc, argv, "bench_layers", prepare, run);
}
