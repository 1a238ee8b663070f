// 720p25 movies with stereo sound played the way a show plays them: each a
// clip on the FFmpeg media its file opens (the clip's decoder and unpacker,
// the colour pass into the clip's texture), the sound through the program's
// audio manager on a JACK server's dummy driver (paced in real time), a
// paint every 40 ms that publishes the stream's clock as the frame time,
// lets the media cache do its per-frame work and renders every clip's frame.
// 20 s are measured after a 1 s start (xvfb-run -a -s "-screen 0 1920x1080x24" taskset -c 0,1
// build/bench/bench_movieplay; say the load, uptime).
//   play/N: N movies at once, each its own file.
//   pictures_per_s: distinct pictures a second the slowest clip rendered
//     (the movie codes each picture's number in a colour band on its left;
//     a paint's picture is read back from the clip's texture); 25 holds.
//   longest_gap_ms: the longest stretch in which the sound looped back from
//     the stream's first output stood still (for N > 1 the mix of all);
//     under 20 holds; sound_s: the stretch from the first to the last loud
//     sample, so a run that heard nothing shows.
//   slow_paints: paints whose work took more than their 40 ms.
//   gui_ms_per_paint, cpu_percent: this thread's CPU time per paint, and
//     the process's CPU time over the wall time (100 = one core).
//   cpu%_<thread name>: the CPU time of the threads of that name over the
//     wall time, where it goes (the program's threads carry its name; the
//     decoder's codec threads and Mesa's are named by those libraries).
//   on_time: 1 when all of these held.
#include "zvt_benchservices.h"

#include "clips/zvt_clip.h"
#include "core/zvt_globals.h"
#include "gl/FramebufferObject.h"
#include "media/zvt_audiomanager.h"
#include "media/zvt_globalmediacache.h"
#include "zvt_jackserver.h"
#include "zvt_procthreads.h"
#include "zvt_recordedinput.h"
#include "zvt_testmovies.h"

#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int seconds = 20;
constexpr int start_paints = 25;
constexpr int measured_paints = 25 * seconds;
constexpr int most_movies = 8;

std::vector<std::string> movies;
zvt_jackserver* jack = nullptr;

double cpu_ms(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// What a clip's texture shows in the movie's colour band: red and green code
// the picture's number.
struct band_colour {
    int r = -1, g = -1;
    bool differs(const band_colour& other) const {
        return std::abs(r - other.r) > 8 || std::abs(g - other.g) > 8;
    }
};

// CPU ms of this process's threads, summed by thread name.
std::map<std::string, double> cpu_ms_by_thread() {
    std::map<std::string, double> by_name;
    for (const zvt_procthread& thread : zvt_procthreads(getpid()))
        by_name[thread.name] += static_cast<double>(thread.cpu_ms);
    return by_name;
}

band_colour read_band(const FramebufferObject& reader, GLuint texture) {
    reader.bind();
    reader.attach_texture(GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture);
    unsigned char rgba[4] = {};
    glReadPixels(80, 360, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    FramebufferObject::unbind();
    return {rgba[0], rgba[1]};
}

// A clip playing the movie, counting the distinct pictures its paints render.
struct played_clip {
    explicit played_clip(const std::string& movie) : clip(std::make_unique<zvt_clip>()) {
        clip->open_media_file(movie);
    }
    void paint(const FramebufferObject& reader, bool counted) {
        clip->render_frame();
        const band_colour now = read_band(reader, GLuint(clip->get_output_texture()));
        if (counted && now.differs(shown))
            ++distinct;
        shown = now;
    }
    std::unique_ptr<zvt_clip> clip;
    band_colour shown;
    int distinct = 0;
};

void play(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Singleton<zvt_audiomanager>::scoped manager;
    const std::string connect = "jack_connect -s " + jack->name() + " PortAudio:out_0 PortAudio:in_0";
    if (manager->get_channel_count() != 2) {
        state.SkipWithError("no stream on JACK's system device");
        return;
    }
    // A stream kept open from the run before is connected already; sound_s
    // tells when nothing was heard.
    [[maybe_unused]] const int connected = std::system((connect + " 2>/dev/null").c_str());
    zvt_recordedinput input(44100 * (seconds + 4));
    manager->set_input_listener(&input);
    const FramebufferObject reader;
    for (auto _ : state) {
        std::vector<played_clip> clips;
        for (int i = 0; i < count; ++i)
            clips.emplace_back(movies[i]);
        long slow = 0;
        double gui_begin = 0, process_begin = 0, heard_from_ms = 0;
        std::map<std::string, double> threads_begin;
        clock_type::time_point measured_from;
        const auto begin = clock_type::now();
        for (int paint = 0; paint < start_paints + measured_paints; ++paint) {
            const auto due = begin + std::chrono::milliseconds(40 * paint);
            std::this_thread::sleep_until(due);
            const bool counted = paint >= start_paints;
            if (paint == start_paints) {
                gui_begin = cpu_ms(RUSAGE_THREAD);
                process_begin = cpu_ms(RUSAGE_SELF);
                threads_begin = cpu_ms_by_thread();
                heard_from_ms = input.played_ms();
                measured_from = clock_type::now();
            }
            frame_time_ms = static_cast<int>(manager->get_time_ms());
            ++frame_counter;
            global_mediacache->update();
            global_mediacache->process_load_requests();
            for (auto& played : clips)
                played.paint(reader, counted);
            glFinish();
            if (counted && clock_type::now() - due > std::chrono::milliseconds(40))
                ++slow;
        }
        const double wall_ms =
            std::chrono::duration<double, std::milli>(clock_type::now() - measured_from).count();
        const double gui_ms = cpu_ms(RUSAGE_THREAD) - gui_begin;
        const double process_ms = cpu_ms(RUSAGE_SELF) - process_begin;
        const std::vector<short> heard = input.heard();
        const size_t from = std::min(heard.size(), static_cast<size_t>(heard_from_ms * 44.1));
        const std::vector<short> measured(heard.begin() + static_cast<long>(from), heard.end());
        const double gap_ms = zvt_recordedinput::longest_gap(measured) / 44.1;
        const double sound_s = zvt_recordedinput::loud_span(measured) / 44100.0;
        int fewest = measured_paints;
        for (auto& played : clips)
            fewest = std::min(fewest, played.distinct);
        const double pictures_per_s = fewest * 1000.0 / wall_ms;
        state.counters["pictures_per_s"] = pictures_per_s;
        state.counters["longest_gap_ms"] = gap_ms;
        state.counters["sound_s"] = sound_s;
        state.counters["slow_paints"] = static_cast<double>(slow);
        state.counters["gui_ms_per_paint"] = gui_ms / measured_paints;
        state.counters["cpu_percent"] = 100.0 * process_ms / wall_ms;
        for (const auto& [name, ms] : cpu_ms_by_thread())
            state.counters["cpu%_" + name] = 100.0 * (ms - threads_begin[name]) / wall_ms;
        state.counters["on_time"] =
            pictures_per_s >= 24.5 && gap_ms < 20.0 && sound_s >= seconds - 1 && slow == 0 ? 1 : 0;
        for (auto& played : clips)
            played.clip->set_media(nullptr);
        global_mediacache->update();
    }
    manager->set_input_listener(nullptr);
}
BENCHMARK(play)->Arg(1)->Arg(most_movies)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // ALSA finds no device in an empty home, so JACK's "system" is the
    // default output.
    const std::string home = zvt_testenv::make_temp_dir("movieplayhome");
    setenv("HOME", home.c_str(), 1);
    zvt_jackserver server;
    jack = &server;
    if (!server.running()) {
        std::fprintf(stderr, "bench_movieplay: no JACK dummy server could be started\n");
        return 1;
    }
    const auto prepare = [](zvt_testservices& services) {
        // The clips play on no layer here, so they must not fall silent for that.
        services.store->set_bool("/audiomanager/clips/", "silent_if_no_layer", false);
        const std::string movie = zvt_testmovies::hd_counted(seconds + 2);
        for (int i = 0; i < most_movies; ++i) {
            movies.push_back(services.files + "movie" + std::to_string(i) + ".mp4");
            std::filesystem::copy_file(movie, movies.back(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return true;
    };
    return zvt_bench_services_main(argc, argv, "bench_movieplay",
                                   zvt_testservices::widget_registry | zvt_testservices::system_packs |
                                       zvt_testservices::media_cache | zvt_testservices::effects_manager,
                                   prepare);
}
