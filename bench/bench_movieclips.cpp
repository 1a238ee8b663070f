// How many 720p movies play together at 25 fps on time, under the display
// the run is given (xvfb-run -a -s "-screen 0 1920x1080x24"
// build/bench/bench_movieclips). Each movie (1280 x 720, 25 fps, H.264 4:2:0
// with stereo AAC, made at the start of the run) gets a decoder with its
// unpacker, driven by a clip whose media time follows the clock, its sound
// going to a stream that takes everything. A paint every 40 ms asks every
// decoder for its texture (the transfer from its pixel buffer included) and
// finishes the GL work, for 4 s after a 1 s start.
//   clips/N: N movies at once. A paint is late for a movie when the frame
//   its unpacker decoded last lies behind the clock; "discarded" counts
//   pictures dropped because the paint did not take the previous one.
//   A paint whose work took more than its 40 ms is slow. "on_time" is 1
//   when none of these happened.
#include <GL/glew.h>

#include "zvt_benchmovie.h"
#include "zvt_benchglmain.h"
#include "media/zvt_syncmaster.h"
#include "core/zvt_config.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/t_decoder.h"
#include "media/zvt_audiooutput.h"
#include "gl/zvt_texturepool.h"
#include "platform/zvt_moviedecoder.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

// A clip whose media time is the time since it started.
class clock_clip : public zvt_syncmaster {
public:
    clock_type::time_point start = clock_type::now();
    double get_audio_gain() override { return 1.0; }
    void get_audio_sync(double& media, double& jump) override {
        media = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
        jump = -1.0;
    }
    int getAudioStartChannel() override { return 0; }
};

// A stereo stream at 44100 Hz that takes every sample.
class open_stream : public zvt_audiooutput {
public:
    int get_channel_count() const override { return 2; }
    double get_samplerate() const override { return 44100; }
    void push_samples(zvt_audioemitter*, const short*, unsigned long, int, double) override {}
    void signoff(zvt_audioemitter*) override {}
};

std::string movie;

void clips(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    open_stream output;
    for (auto _ : state) {
        std::vector<std::unique_ptr<clock_clip>> players;
        std::vector<std::unique_ptr<t_decoder>> decoders;
        for (int i = 0; i < count; ++i) {
            auto decoder =
                std::make_unique<t_decoder>(std::make_unique<zvt_moviedecoder>(movie), true, &output);
            decoder->start();
            players.push_back(std::make_unique<clock_clip>());
            decoder->set_clip(players.back().get());
            decoders.push_back(std::move(decoder));
        }
        const auto begin = clock_type::now();
        long late = 0;
        long slow = 0;
        int discarded_at_start = 0;
        for (int paint = 0; paint < 125; ++paint) {
            const auto due = begin + std::chrono::milliseconds(40 * paint);
            std::this_thread::sleep_until(due);
            for (auto& decoder : decoders)
                benchmark::DoNotOptimize(decoder->request_texture());
            glFinish();
            zvt_texturepool::release_tagged_textures(1);
            if (paint > 25 && clock_type::now() - due > std::chrono::milliseconds(40))
                ++slow;
            if (paint == 25)
                for (auto& decoder : decoders)
                    discarded_at_start += decoder->get_discard_count();
            if (paint <= 25)
                continue;
            for (size_t i = 0; i < decoders.size(); ++i) {
                const double due_ms =
                    std::chrono::duration<double, std::milli>(clock_type::now() - players[i]->start).count();
                if (static_cast<double>(decoders[i]->get_frame_number()) + 1 < due_ms / 40.0)
                    ++late;
            }
        }
        int discarded = -discarded_at_start;
        for (auto& decoder : decoders)
            discarded += decoder->get_discard_count();
        state.counters["late_paints"] = static_cast<double>(late);
        state.counters["discarded"] = discarded;
        state.counters["slow_paints"] = static_cast<double>(slow);
        state.counters["on_time"] = late == 0 && slow == 0 && discarded == 0 ? 1 : 0;
        for (auto& decoder : decoders)
            decoder->stop();
        decoders.clear();
    }
}
BENCHMARK(clips)->DenseRange(1, 8)->Arg(12)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return zvt_bench_gl_main(argc, argv, "bench_movieclips", [](const std::filesystem::path& folder) {
        movie = zvt_bench_make_movie(folder, "1280x720", 10, true);
        return !movie.empty();
    });
}
