// A full trigger bank of short 720p movies: what it holds while every movie
// waits in its place
// (xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_bankmemory).
// Each of the 75 places gets its own copy of a 2 s 1280 x 720 H.264 movie
// with stereo AAC sound, opened through the media cache, and makes its
// preview from the movie's first picture, as a place drawn in the bank does.
//   places/N: N movies placed after a first one that pays for what all
//     share (the preview pass, the colour program, FFmpeg's tables).
//     resident_mb: the process's resident memory with all placed (the
//     program's services with them); growth_mb_per_movie: its growth per
//     movie over the first one, 16 at most holds; threads_added: threads
//     the waiting movies run, 0 holds. 75 movies under 1.5 GB holds.
#include "zvt_benchservices.h"

#include "clips/zvt_preloadclip.h"
#include "core/zvt_globals.h"
#include "media/zvt_globalmediacache.h"
#include "zvt_benchresident.h"
#include "zvt_testmovies.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int full_bank = 75;

std::string folder;

int thread_count() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

std::unique_ptr<zvt_preloadclip> place_movie(int number) {
    const std::string path = folder + "bank" + std::to_string(number) + ".mp4";
    std::filesystem::copy_file(zvt_testmovies::hd_with_sound(), path,
                               std::filesystem::copy_options::overwrite_existing);
    auto place = std::make_unique<zvt_preloadclip>(number);
    place->set_media(global_mediacache->open_media(path));
    ++frame_counter;
    place->update_preview();
    return place;
}

void places(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<zvt_preloadclip>> bank;
        bank.push_back(place_movie(1));
        const int threads = thread_count();
        const long resident_kb = zvt_bench_resident_kb();
        for (int number = 2; number <= count + 1; ++number)
            bank.push_back(place_movie(number));
        global_mediacache->update();
        const long grown_kb = zvt_bench_resident_kb() - resident_kb;
        state.counters["resident_mb"] = zvt_bench_resident_kb() / 1024.0;
        state.counters["growth_mb_per_movie"] = grown_kb / 1024.0 / count;
        state.counters["threads_added"] = thread_count() - threads;
        int pending = 0;
        for (auto& place : bank)
            pending += place->is_preview_pending() ? 1 : 0;
        state.counters["previews_pending"] = pending;
        for (auto& place : bank)
            place->set_media(nullptr);
        bank.clear();
        global_mediacache->update();
    }
}
BENCHMARK(places)->Arg(full_bank - 1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const auto prepare = [](zvt_testservices& services) {
        // Nothing here plays sound: no stream is opened for the previews.
        services.store->set_bool("/audiomanager/out/", "open_audio", false);
        folder = services.files;
        return true;
    };
    return zvt_bench_services_main(argc, argv, "bench_bankmemory",
                                   zvt_testservices::widget_registry | zvt_testservices::system_packs |
                                       zvt_testservices::media_cache | zvt_testservices::effects_manager |
                                       zvt_testservices::track_manager | zvt_testservices::editor |
                                       zvt_testservices::layer_manager | zvt_testservices::bottom_panel,
                                   prepare);
}
