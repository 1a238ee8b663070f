// What loading a playlist file costs against TinyXML parsing the same file
// alone, in the same run, under the display the run is given (xvfb-run -a
// -s "-screen 0 1920x1080x24" build/bench/bench_playlist). The file holds 4
// columns of 250 titles, each with every attribute a saved title has.
//   playlist_load: zvt_playlist::load_file: the file parsed, the old columns
//     deleted, 1000 titles built (about twenty controls each, every one a
//     registered widget) and loaded, the playlist rewound.
//   document_parse: the same file read and parsed by TinyXML, the least a
//     load can cost.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "core/zvt_globals.h"
#include "playlists/zvt_playlist.h"
#include "widgets/zvt_widgetregistry.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <fstream>
#include <string>

namespace {

const int column_count = 4;
const int titles_per_column = 250;

std::string playlist_file;
zvt_playlist* bench_playlist = nullptr;

std::string playlist_text() {
    std::string text = "<zentravis_playlist_file version=\"1735\">\n";
    for (int c = 0; c < column_count; ++c) {
        text += "<playlistcontainer>\n";
        for (int t = 0; t < titles_per_column; ++t)
            text += "<playlistelement number=\"" + std::to_string(t) + "\" playtitle=\"clip_" +
                    std::to_string(t) +
                    ".mov\" playmode=\"oneshot\" keystonefile=\"No keystone change\" playontrack=\"2\" "
                    "fadeintime=\"250\" fadeouttime=\"500\" preloadnumber=\"1\" crossfade=\"1\" "
                    "cleartrack=\"0\" crossfade_manual=\"0\" />\n";
        text += "</playlistcontainer>\n";
    }
    return text + "</zentravis_playlist_file>\n";
}

void playlist_load(benchmark::State& state) {
    for (auto _ : state) {
        const bool loaded = bench_playlist->load_file(playlist_file);
        benchmark::DoNotOptimize(loaded);
    }
    if (bench_playlist->get_containers().size() != std::size_t(column_count))
        state.SkipWithError("the playlist did not load");
}
BENCHMARK(playlist_load)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void document_parse(benchmark::State& state) {
    for (auto _ : state) {
        TiXmlDocument document;
        const bool parsed = document.LoadFile(playlist_file.c_str());
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(document_parse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    const auto prepare = [](const std::filesystem::path& folder) {
        playlist_file = (folder / "bench.zvtplaylist").string();
        std::ofstream(playlist_file) << playlist_text();
        return true;
    };
    const auto run = [] {
        zvt_widgetreg registry;
        global_widgetreg = &registry;
        {
            zvt_playlist playlist;
            bench_playlist = &playlist;
            benchmark::RunSpecifiedBenchmarks();
            bench_playlist = nullptr;
        }
        global_widgetreg = nullptr;
    };
    return zvt_bench_gl_main(argc, argv, "bench_playlist", prepare, run);
}
