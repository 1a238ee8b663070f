// The movie reader against FFmpeg's own command line on the same file, made
// at the start of the run: 1280 x 720, 25 fps, 10 s of testsrc2 in H.264
// 4:2:0 (build/bench/bench_moviereader).
//   ffmpeg_null: `ffmpeg -i <file> -f null -`, decoding every frame.
//   reader_in_order: frames 0..249 read in order as A, R, G, B bottom row
//     first; a time near ffmpeg_null's shows no seeking per frame.
//   reader_random_frame: one read of a frame away from the last one read,
//     which seeks to the key frame before it and decodes forward.
#include "zvt_benchmovie.h"
#include "platform/zvt_moviereader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int frame_count = 250;

const std::string& movie() {
    static const std::string path = zvt_bench_make_movie("zvt_bench_720p.mp4", "1280x720", false);
    return path;
}

void ffmpeg_null(benchmark::State& state) {
    zvt_bench_ffmpeg_null(state, movie());
}

void reader_in_order(benchmark::State& state) {
    for (auto _ : state) {
        zvt_moviereader reader(movie());
        if (reader.open() != zvt_moviedecoder::ok) {
            state.SkipWithError("cannot open");
            break;
        }
        std::vector<unsigned char> pixels(static_cast<size_t>(reader.get_frame_bytes()));
        for (int n = 0; n < frame_count; ++n)
            if (reader.read_frame(n, pixels.data()) != zvt_moviedecoder::ok) {
                state.SkipWithError("a frame did not come");
                break;
            }
        state.counters["seeks"] = reader.get_seek_count();
    }
}

void reader_random_frame(benchmark::State& state) {
    zvt_moviereader reader(movie());
    if (reader.open() != zvt_moviedecoder::ok) {
        state.SkipWithError("cannot open");
        return;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(reader.get_frame_bytes()));
    // 137 frames on each time, wrapping: never within reading-forward reach.
    int n = 0;
    for (auto _ : state) {
        n = (n + 137) % frame_count;
        if (reader.read_frame(n, pixels.data()) != zvt_moviedecoder::ok)
            state.SkipWithError("a frame did not come");
    }
}

} // namespace

BENCHMARK(ffmpeg_null)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(reader_in_order)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(reader_random_frame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

BENCHMARK_MAIN();
