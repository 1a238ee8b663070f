// Picture files read as every place that takes one reads them, with the
// sides of a listed picture bound to 16384 (the texture limit here), against
// the picture's own pixel bytes (build/bench/bench_pictures).
//   load/<shape>: one read of a file made at the start: a strip 800 x 16 and
//     20000 x 16 (past the side bound), squares of 2000 and 8000, a JPEG of
//     12000 x 9000 (past the pixel bound, read at half its sides) and a PNG of
//     20000 x 20000 (past it, refused by its header).
//     pixel_mb: width x height x 4 of the file's picture; peak_mb: the most
//     the process's resident memory grew during a read (VmHWM, reset before
//     each); peak_per_pixel_byte: peak_mb over pixel_mb. Each read holds
//     less than three times its picture's pixel bytes (a strip past the side
//     bound: its decode, its 32-bit copy and the copy brought to the bound);
//     a picture past the pixel bound holds what its reduced read takes (the
//     JPEG), or next to nothing (the PNG). Measured here: 1.9, 2.8, 1.8,
//     1.8, 0.44 and 0.
#include "zvt_benchmain.h"
#include "zvt_benchresident.h"

#include "gl/zvt_freeimage.h"
#include "gl/zvt_picturefile.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr unsigned side_bound = 16384;

const std::string& folder() {
    static const std::string made = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "zvt_bench_pictures";
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    return made;
}

struct t_shape {
    const char* file;
    unsigned width, height;
    // Bits a pixel the file is written with: 1 keeps the largest one quick
    // to make.
    int bpp;
};

const t_shape shapes[] = {
    {"strip.png", 800, 16, 24},    {"ledstrip.png", 20000, 16, 24}, {"square.png", 2000, 2000, 24},
    {"large.png", 8000, 8000, 24}, {"photo.jpg", 12000, 9000, 24},  {"huge.png", 20000, 20000, 1},
};

bool make(const t_shape& shape) {
    const std::string path = folder() + shape.file;
    if (std::filesystem::exists(path))
        return true;
    const zvt_bitmap_ptr picture(FreeImage_Allocate(int(shape.width), int(shape.height), shape.bpp));
    if (!picture)
        return false;
    // A gradient along each row, so the files are no trivial runs of one value.
    for (unsigned y = 0; y < shape.height && shape.bpp == 24; ++y) {
        BYTE* row = FreeImage_GetScanLine(picture.get(), int(y));
        for (unsigned x = 0; x < shape.width; ++x)
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = BYTE(x * 255 / shape.width);
    }
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    return FreeImage_Save(jpeg ? FIF_JPEG : FIF_PNG, picture.get(), path.c_str());
}

// The growth of resident memory is measured from here on, what earlier
// reads freed given back first, so a read is counted for all it takes.
long reset_peak_kb() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return zvt_bench_status_kb(getpid(), "VmRSS");
}

void load(benchmark::State& state, const t_shape& shape) {
    const std::string path = folder() + shape.file;
    zvt_picturefile::t_bounds bounds;
    bounds.side = side_bound;
    long peak_kb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before_kb = reset_peak_kb();
        state.ResumeTiming();
        wxString why;
        zvt_bitmap_ptr picture = zvt_picturefile::load(path, why, bounds);
        benchmark::DoNotOptimize(picture.get());
        state.PauseTiming();
        peak_kb = std::max(peak_kb, zvt_bench_status_kb(getpid(), "VmHWM") - before_kb);
        picture.reset();
        state.ResumeTiming();
    }
    const double pixel_mb = double(shape.width) * shape.height * 4.0 / (1 << 20);
    state.counters["pixel_mb"] = pixel_mb;
    state.counters["peak_mb"] = double(peak_kb) / 1024.0;
    state.counters["peak_per_pixel_byte"] = double(peak_kb) / 1024.0 / pixel_mb;
}

} // namespace

int main(int argc, char** argv) {
    return zvt_bench_main(argc, argv, "pictures", [] {
        for (const t_shape& shape : shapes) {
            if (!make(shape)) {
                std::fprintf(stderr, "bench_pictures: cannot make %s\n", shape.file);
                std::exit(1);
            }
            benchmark::RegisterBenchmark((std::string("load/") + shape.file).c_str(), load, shape)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    });
}
