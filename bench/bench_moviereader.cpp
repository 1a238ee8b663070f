// The movie reader against libavcodec decoding the same file in a plain
// loop with the same thread settings, made before the timing: 1280 x 720,
// 25 fps, 4 s of testsrc2 in H.264 4:2:0 (taskset -c 0,1
// build/bench/bench_moviereader).
//   libavcodec_loop: every picture decoded, nothing done with it.
//   reader_in_order: frames 0..99 read in order as A, R, G, B bottom row
//     first; its time over the loop's is the conversion and the copy, with
//     no seeking per frame ("seeks").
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

constexpr int seconds = 4;
constexpr int frame_count = 25 * seconds;

std::string movie;

void libavcodec_loop(benchmark::State& state) {
    zvt_bench_libavcodec_loop(state, movie);
}

void reader_in_order(benchmark::State& state) {
    for (auto _ : state) {
        zvt_moviereader reader(movie);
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
    zvt_moviereader reader(movie);
    if (reader.open() != zvt_moviedecoder::ok) {
        state.SkipWithError("cannot open");
        return;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(reader.get_frame_bytes()));
    // 37 frames on each time, wrapping: never within reading-forward reach (1 s).
    int n = 0;
    for (auto _ : state) {
        n = (n + 37) % frame_count;
        if (reader.read_frame(n, pixels.data()) != zvt_moviedecoder::ok)
            state.SkipWithError("a frame did not come");
    }
}

} // namespace

BENCHMARK(libavcodec_loop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(reader_in_order)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(reader_random_frame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

int main(int argc, char** argv) {
    return zvt_bench_movie_main(argc, argv, "bench_moviereader", "1280x720", seconds, movie);
}
