// The movie decode path without OpenGL against libavcodec decoding the same
// file in a plain loop with the same thread settings, made before the
// timing: 1920 x 1080, 25 fps, 4 s of testsrc2 in H.264 4:2:0 without sound
// (taskset -c 0,1 build/bench/bench_moviedecode). Both open the file in
// each iteration.
//   libavcodec_loop: every picture decoded, nothing done with it.
//   decoder_and_unpacker: the movie decoder read by the unpacking thread,
//     each picture copied out as unpadded planes and taken from its queue,
//     until the end of the file.
// Compare the two times: the decode path should need at most 1/0.9 of
// the loop's.
#include "zvt_benchmovie.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/t_unpacker.h"
#include "platform/zvt_moviedecoder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int seconds = 4;
constexpr int frame_count = 25 * seconds;

std::string movie;

void libavcodec_loop(benchmark::State& state) {
    zvt_bench_libavcodec_loop(state, movie);
}

void decoder_and_unpacker(benchmark::State& state) {
    Singleton<zvt_heapmanager>::scoped heap;
    for (auto _ : state) {
        zvt_moviedecoder kit(movie);
        if (kit.open() != zvt_moviedecoder::ok) {
            state.SkipWithError("cannot open");
            break;
        }
        int taken = 0;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        {
            t_unpacker unpacker;
            unpacker.set_kit(&kit, kit.is_yuv420());
            while (taken < frame_count && std::chrono::steady_clock::now() < give_up) {
                {
                    std::lock_guard<std::recursive_mutex> hold(unpacker.get_video_lock());
                    if (!unpacker.get_video_frames().empty()) {
                        unpacker.pop_video_frame();
                        ++taken;
                        continue;
                    }
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        if (taken < frame_count)
            state.SkipWithError("pictures stopped coming");
        state.counters["frames"] = taken;
    }
}

} // namespace

BENCHMARK(libavcodec_loop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(decoder_and_unpacker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    return zvt_bench_movie_main(argc, argv, "bench_moviedecode", "1920x1080", seconds, movie);
}
