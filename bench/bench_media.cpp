// The cost of opening a still picture and of the texture pool, under the
// display the run is given (Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24"
// build/bench/bench_media).
//   freeimage_load_png_1080p: FreeImage's own load of a 1920 x 1080 PNG.
//   open_and_upload_png_1080p: the picture media's open of the same file
//     (load, conversion to 32 bits, upload into a pooled texture, finished
//     with glFinish); the pool's texture is reused from the second open on.
//   acquire_release_texture: one acquire and one release of a 512 x 512
//     pool texture once the pool holds it.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "core/zvt_config.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cached_pic.h"
#include "gl/zvt_texturepool.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include "gl/zvt_freeimage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string picture_path;

// A 1920 x 1080 picture with some detail, so the PNG is not trivially small.
bool write_picture(const std::string& path) {
    FIBITMAP* bitmap = FreeImage_Allocate(1920, 1080, 24);
    for (unsigned y = 0; y < 1080; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        for (unsigned x = 0; x < 1920; ++x) {
            line[x * 3 + 0] = static_cast<BYTE>(x ^ y);
            line[x * 3 + 1] = static_cast<BYTE>(x + 2 * y);
            line[x * 3 + 2] = static_cast<BYTE>((x * y) >> 4);
        }
    }
    const bool saved = FreeImage_Save(FIF_PNG, bitmap, path.c_str());
    FreeImage_Unload(bitmap);
    return saved;
}

void freeimage_load_png_1080p(benchmark::State& state) {
    for (auto _ : state) {
        FIBITMAP* bitmap = FreeImage_Load(FIF_PNG, picture_path.c_str());
        benchmark::DoNotOptimize(bitmap);
        FreeImage_Unload(bitmap);
    }
}
BENCHMARK(freeimage_load_png_1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void open_and_upload_png_1080p(benchmark::State& state) {
    for (auto _ : state) {
        zvt_cached_pic picture;
        if (!picture.open(picture_path)) {
            state.SkipWithError("the picture did not open");
            return;
        }
        glFinish();
    }
}
BENCHMARK(open_and_upload_png_1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void acquire_release_texture(benchmark::State& state) {
    for (auto _ : state) {
        GLuint texture = zvt_texturepool::acquire_texture(512, 512, 1, zvt_texturepool::mode_plain, GL_RGBA);
        zvt_texturepool::release_texture(texture);
    }
}
BENCHMARK(acquire_release_texture);

} // namespace

int main(int argc, char** argv) {
    return zvt_bench_gl_main(argc, argv, "bench_media", [](const std::filesystem::path& folder) {
        picture_path = (folder / "frame1080.png").string();
        return write_picture(picture_path);
    });
}
