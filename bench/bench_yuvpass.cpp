// The cost of a movie's colour pass against a bare textured quad of the same
// size, under the display the run is given (Xvfb: xvfb-run -a -s "-screen 0
// 1920x1080x24" build/bench/bench_yuvpass; say the load, uptime). Both draw
// into a 1280 x 720 pool texture through a framebuffer object and finish
// with glFinish. cpu_ms: the process's CPU time per drawing (the software
// rasteriser's threads' above all), less swayed by a busy machine than the
// wall time.
//   yuv_pass_720p: renderWithFx of the bundle's "sys_yuv420bgra" pack for a
//     clip, over the packed planes of a 1280 x 720 picture in a texture
//     sampled at texel centres, as a movie decoder's stream texture holds
//     them: what every movie pays every paint.
//   textured_quad_720p: the same target drawn from a 1280 x 720 picture
//     with fixed-function texturing and no program.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "zvt_benchtarget.h"
#include "core/zvt_globals.h"
#include "effects/zvt_effectmanager.h"
#include "gl/FramebufferObject.h"
#include "gl/zvt_glhelpers.h"
#include "gl/zvt_streamtexture.h"
#include "gl/zvt_texturepool.h"
#include "zvt_texturemovie.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetregistry.h"

#include <benchmark/benchmark.h>
#include <wx/fs_zip.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class bench_clip : public zvt_widget {
public:
    zvt_wtype get_type() const override { return WT_CLIP; }
};

const int width = 1280;
const int height = 720;
zvt_texturemovie* movie = nullptr;
GLuint picture = 0;
zvt_effectmanager* manager = nullptr;
bench_clip* clip = nullptr;

double process_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void count_cpu(benchmark::State& state, double begin_ms) {
    state.counters["cpu_ms"] = (process_cpu_ms() - begin_ms) / double(state.iterations());
}

// Bytes that change from texel to texel, so no byte pattern helps.
GLuint texture_of_bytes(int texture_width, int texture_height, GLenum format) {
    const GLuint texture = zvt_texturepool::acquire_texture(unsigned(texture_width), unsigned(texture_height),
                                                            2, zvt_texturepool::mode_plain, format);
    std::vector<unsigned char> bytes(size_t(texture_width) * size_t(texture_height) * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture_width, texture_height, format, GL_UNSIGNED_BYTE,
                    bytes.data());
    return texture;
}

void yuv_pass_720p(benchmark::State& state) {
    const zvt_wptr<zvt_widget> user(clip);
    const double begin_ms = process_cpu_ms();
    for (auto _ : state) {
        zvt_bench_identity_matrices();
        benchmark::DoNotOptimize(manager->renderWithFx(movie, 0, "sys_yuv420bgra", user, width, height));
        glFinish();
        zvt_texturepool::release_tagged_textures(1);
    }
    count_cpu(state, begin_ms);
    FramebufferObject::unbind();
}
BENCHMARK(yuv_pass_720p)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void textured_quad_720p(benchmark::State& state) {
    FramebufferObject framebuffer;
    const double begin_ms = process_cpu_ms();
    for (auto _ : state)
        zvt_bench_textured_quad(framebuffer, picture, width, height, float(width) / 2048.0f,
                                float(height) / 1024.0f);
    count_cpu(state, begin_ms);
    FramebufferObject::unbind();
}
BENCHMARK(textured_quad_720p)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    const auto prepare = [](const std::filesystem::path& folder) {
        wxFileSystem::AddHandler(new wxZipFSHandler);
        std::filesystem::create_directories(folder / "effects");
        const std::string pack = "sys_yuv420bgra.fxpack";
        std::error_code failed;
        std::filesystem::copy_file(std::filesystem::path(ZVT_BUNDLE_DIR) / "Resources" / "effects" / pack,
                                   folder / "effects" / pack,
                                   std::filesystem::copy_options::overwrite_existing, failed);
        return !failed;
    };
    const auto run = [] {
        zvt_widgetreg registry;
        global_widgetreg = &registry;
        const int rows = zvt_streamtexture::yuv420_rows(width, height);
        zvt_texturemovie packed;
        packed.set_format(width, height, 1, 40);
        packed.frame = texture_of_bytes(width, rows, GL_BGRA);
        zvt_texturepool::set_exact_texels(packed.frame);
        picture = texture_of_bytes(width, height, GL_RGBA);
        movie = &packed;
        {
            zvt_effectmanager effects;
            bench_clip user;
            manager = &effects;
            clip = &user;
            benchmark::RunSpecifiedBenchmarks();
            effects.remove_user(zvt_wptr<zvt_widget>(&user));
        }
        global_widgetreg = nullptr;
    };
    return zvt_bench_gl_main(argc, argv, "bench_yuvpass", prepare, run);
}
