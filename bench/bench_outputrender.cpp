// The cost of one output paint of the render widget against blended
// textured quads, at a render resolution and output size of 1280 x 720,
// under the display the run is given (Xvfb: xvfb-run -a -s "-screen 0
// 1920x1080x24" build/bench/bench_outputrender). Both draw a few paints
// before the timing, finish with glFinish and hand the paint's textures back
// to the pool, as the next paint's media work does.
//   output_paint_3x8_720p: the render widget's draw with three tracks of
//     eight layers at opacity 0.5, each playing a 1280 x 720 picture: 24
//     clip passes, three track compositions of eight units, the output
//     pass, the panel and the letter-boxed picture, through the frame
//     pipeline the widget runs (no clip shows the loopback source, so no
//     loopback copy is made).
//   blended_quads_24_720p: what a hand-written program needs for the same
//     picture: 24 textured 1280 x 720 quads blended at opacity 0.5 with
//     fixed-function texturing into one 1280 x 720 pool texture, then that
//     texture as one full-screen quad into another.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "zvt_benchtarget.h"
#include "clips/zvt_clip.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "gl/FramebufferObject.h"
#include "effects/zvt_effectmanager.h"
#include "composition/zvt_framepipeline.h"
#include "composition/zvt_render.h"
#include "media/zvt_globalmediacache.h"
#include "platform/zvt_bundle.h"
#include "widgets/zvt_widgetregistry.h"

#include <wx/fs_zip.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gl/zvt_freeimage.h"

namespace {

const int width = 1280;
const int height = 720;
const int layers_per_track = 8;
const float layer_opacity = 0.5f;

// Paints before the timing: the first ones load the pictures, link the
// programs and let llvmpipe compile the code for the state they draw in.
constexpr int warm_up_paints = 3;

zvt_render* render = nullptr;
// One source per track, of the pictures' size and colours.
std::vector<GLuint> bare_sources;

void paint() {
    ++frame_counter;
    frame_time_ms += 40;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 17.0, 0.0, 10.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    render->draw();
    glFinish();
    zvt_texturepool::release_tagged_textures(1);
}

void output_paint_3x8_720p(benchmark::State& state) {
    for (int frame = 0; frame < warm_up_paints; ++frame)
        paint();
    for (auto _ : state)
        paint();
    state.counters["paints_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(output_paint_3x8_720p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The 24 layers blended into one target, then that target drawn as one
// full-screen quad into the output's.
void blend_and_output(FramebufferObject& framebuffer) {
    const float s = float(width) / 2048.0f;
    const float t = float(height) / 1024.0f;
    GLuint layers = zvt_bench_begin_target(framebuffer, width, height);
    zvt_bench_blended_quads(bare_sources, zvt_trackmanager::track_count * layers_per_track, s, t,
                            layer_opacity);
    GLuint output = zvt_bench_begin_target(framebuffer, width, height);
    zvt_bench_blended_quads({layers}, 1, s, t, 1.0f);
    FramebufferObject::unbind();
    glDrawBuffer(GL_BACK);
    glFinish();
    zvt_texturepool::release_texture(layers);
    zvt_texturepool::release_texture(output);
}

void blended_quads_24_720p(benchmark::State& state) {
    FramebufferObject framebuffer;
    for (int frame = 0; frame < warm_up_paints; ++frame)
        blend_and_output(framebuffer);
    for (auto _ : state)
        blend_and_output(framebuffer);
}
BENCHMARK(blended_quads_24_720p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

struct track_colour {
    const char* name;
    BYTE red, green, blue;
};
const track_colour track_colours[] = {{"red", 200, 30, 30}, {"green", 30, 200, 30}, {"blue", 30, 30, 200}};

// Three pictures, one per track, with names that make no picture sequence.
std::vector<std::string> write_pictures(const std::filesystem::path& folder) {
    std::vector<std::string> paths;
    for (const track_colour& colour : track_colours) {
        const std::string path = (folder / (std::string(colour.name) + ".png")).string();
        FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
        RGBQUAD fill{};
        fill.rgbRed = colour.red;
        fill.rgbGreen = colour.green;
        fill.rgbBlue = colour.blue;
        FreeImage_FillBackground(bitmap, &fill);
        FreeImage_Save(FIF_PNG, bitmap, path.c_str());
        FreeImage_Unload(bitmap);
        paths.push_back(path);
    }
    return paths;
}

// The same pictures as opaque textures for the blended quads.
void make_bare_sources() {
    for (const track_colour& colour : track_colours) {
        std::vector<GLubyte> pixels(std::size_t(width) * height * 4, 255);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = colour.red;
            pixels[i + 1] = colour.green;
            pixels[i + 2] = colour.blue;
        }
        const GLuint source =
            zvt_texturepool::acquire_texture(width, height, 2, zvt_texturepool::mode_plain, GL_RGBA);
        glBindTexture(GL_TEXTURE_2D, source);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        bare_sources.push_back(source);
    }
}

} // namespace

int main(int argc, char** argv) {
    const auto prepare = [](const std::filesystem::path& folder) {
        wxFileSystem::AddHandler(new wxZipFSHandler);
        // The bundle's packs and mode lists, as the program's Resources hold them.
        const std::filesystem::path bundle =
            std::filesystem::path(zvt_bundle::executable_dir().utf8_string()) / ".." / "bundle" / "Resources";
        std::error_code error;
        for (const char* part : {"effects", "layer-wipe-track"})
            std::filesystem::copy(bundle / part, folder / part, std::filesystem::copy_options::recursive,
                                  error);
        return !error && std::filesystem::exists(folder / "layer-wipe-track" / "wipemodes.txt");
    };
    const auto run = [&] {
        Singleton<zvt_config>::scoped store;
        store->set_int("/performance/", "outputres", 5);
        store->set_int("/performance/custom_render_resolution", "x_res", width);
        store->set_int("/performance/custom_render_resolution", "y_res", height);
        store->set_int("/windows/out/", "sizeX", width);
        store->set_int("/windows/out/", "sizeY", height);
        const std::filesystem::path folder(zvt_bundle::resources_dir().utf8_string());
        const std::vector<std::string> pictures = write_pictures(folder);
        zvt_widgetreg registry;
        global_widgetreg = &registry;
        {
            zvt_globalmediacache cache;
            global_mediacache = &cache;
            zvt_effectmanager effects;
            global_effectmanager = &effects;
            std::vector<std::unique_ptr<zvt_clip>> clips;
            {
                zvt_trackmanager tracks;
                global_trackmanager = &tracks;
                zvt_framepipeline pipeline;
                global_framepipeline = &pipeline;
                zvt_render widget;
                global_render = &widget;
                render = &widget;
                widget.set_bbox(11.0f, 5.0f, 15.0f, 10.0f);
                for (int i = 0; i < zvt_trackmanager::track_count; ++i) {
                    zvt_track& track = *tracks.get_track(i).get();
                    track.set_fader(1.0f);
                    for (int slot = 0; slot < layers_per_track; ++slot) {
                        clips.push_back(std::make_unique<zvt_clip>());
                        clips.back()->open_media_file(pictures[std::size_t(i)]);
                        track.add_layer(zvt_wptr<zvt_clip>(clips.back().get()), slot)
                            ->opacity_slider.set_value(layer_opacity);
                    }
                }
                make_bare_sources();
                benchmark::RunSpecifiedBenchmarks();
                for (GLuint& source : bare_sources)
                    zvt_texturepool::release_texture(source);
                bare_sources.clear();
                global_render = nullptr;
                render = nullptr;
                global_framepipeline = nullptr;
                global_trackmanager = nullptr;
            }
            clips.clear();
            global_effectmanager = nullptr;
            global_mediacache = nullptr;
        }
        global_widgetreg = nullptr;
    };
    return zvt_bench_gl_main(argc, argv, "bench_outputrender", prepare, run);
}
