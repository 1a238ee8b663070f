// What loading a playlist file costs against TinyXML parsing the same file
// alone, in the same run, under the display the run is given (xvfb-run -a
// -s "-screen 0 1920x1080x24" build/bench/bench_playlist). The file holds 4
// columns of 250 titles, each with every attribute a saved title has.
//   playlist_load: zvt_playlist::load_file: the file parsed, the old columns
//     deleted, 1000 titles built (about twenty controls each, every one a
//     registered widget) and loaded, the playlist rewound.
//   document_parse: the same file read and parsed by TinyXML, the least a
//     load can cost.
// And what the Playlist tab costs a paint: the widget layer with the
// playlist as its one top-level widget (every widget ticked, the playlist
// drawn and its hits recorded, glFinish), against the same paint of the
// same playlist with its columns empty.
//   playlist_paint/0: 4 empty columns.
//   playlist_paint/1: 4 columns of 100 titles, every other one expanded.
// Quote /1 over /0 and the milliseconds of /1.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "core/zvt_globals.h"
#include "playlists/zvt_playlist.h"
#include "playlists/zvt_playlistcontainer.h"
#include "playlists/zvt_playlistelement.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_widgetregistry.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <fstream>
#include <memory>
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

constexpr int painted_titles_per_column = 100;

// The four columns side by side fill the width.
void paint_playlist_layer() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    clear_hit_extents();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 120.0, 0.0, 30.0, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_widget_layer();
    glFinish();
}

// A registry of its own, so that the loading benchmark's titles are not
// ticked with these.
void playlist_paint(benchmark::State& state) {
    zvt_widgetreg* outer = global_widgetreg;
    zvt_widgetreg registry;
    global_widgetreg = &registry;
    {
        auto playlist = std::make_unique<zvt_playlist>();
        while (playlist->get_containers().size() < std::size_t(column_count))
            playlist->add_container();
        for (zvt_playlistcontainer* column : playlist->get_containers()) {
            for (int t = 0; state.range(0) == 1 && t < painted_titles_per_column; ++t)
                column->append_title().openpanel.set_value(t % 2 == 0 ? 1.0f : 0.0f);
            column->renumber();
        }
        registry.add_toplevel(zvt_wptr<zvt_widget>(playlist.get()));
        for (int warm = 0; warm < 10; ++warm)
            paint_playlist_layer();
        for (auto _ : state)
            paint_playlist_layer();
        playlist.reset();
    }
    global_widgetreg = outer;
}
BENCHMARK(playlist_paint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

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
