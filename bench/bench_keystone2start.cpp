// What the start costs that brings back a keystone2 correction with a large
// mask, when the correction's last file is named, against the same start
// with no last file named, in the same run, under the display the run is
// given (xvfb-run -a -s "-screen 0 1920x1080x24"
// build/bench/bench_keystone2start). The correction holds one element and
// an 8192 x 8192 mask painted over half its rows (a file of 176 MB); the
// start is the editor made and the kept copy read back, as the program's
// start reads it.
//   named_with_its_note: the run before read the last file and changed
//     nothing, so its exit noted beside the copy that the copy holds that
//     file's saved work; the start takes the file as the correction's own
//     without reading it.
//   named_without_a_note: the same copy and file without that note, as an
//     earlier version's exit left them: the start reads the file to compare.
// Each start of the last file named is followed by one with none named;
// x_not_named is the ratio of their times, and peak_MB and x_peak tell the
// memory each start held at its height above what the process held before
// it (the peak is reset before each start through /proc/self/clear_refs),
// the first for the start with the file named.
#include <GL/glew.h>

#include "zvt_benchglmain.h"
#include "zvt_benchresident.h"
#include "app/zvt_keptdocuments.h"
#include "core/zvt_globals.h"
#include "core/zvt_savedworknote.h"
#include "core/zvt_xmlfile.h"
#include "mapping/t_bitmaskpixels.h"
#include "mapping/zvt_keystone2.h"
#include "widgets/zvt_widgetregistry.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <random>

namespace {

constexpr int side = 8192;

wxString mine;

wxString kept_copy() {
    return zvt_keptdocuments::kept_path("keystone2.zvtkeystone2");
}

// Half the rows painted with noise, which packs no smaller; the rest white.
void paint_mask(TiXmlElement& root) {
    t_bitmaskpixels pixels;
    pixels.resize(side, side);
    std::mt19937 noise(7);
    unsigned char* byte = pixels.data();
    const std::size_t painted = std::size_t(pixels.get_byte_count()) / 2;
    for (std::size_t i = 0; i < painted; i += 4)
        byte[i] = byte[i + 1] = byte[i + 2] = static_cast<unsigned char>(noise());
    root.RemoveChild(root.FirstChildElement("Bitmask"));
    pixels.save_xml(&root);
}

// The operator's file, and the run before that read it and kept its copy
// with the note.
bool write_fixture(const std::filesystem::path& folder) {
    mine = wxString(folder.string()) + "/mine.zvtkeystone2";
    {
        zvt_keystone2 editor;
        if (!editor.write_file(mine))
            return false;
    }
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::load(mine, document, error, zvt_keystone2::largest_file))
        return false;
    paint_mask(*document.RootElement());
    if (!zvt_xmlfile::save(mine, document, error, zvt_xmlfile::previous_file::dropped,
                           zvt_keystone2::largest_file))
        return false;
    // Written again by the editor, so the file is in the program's own form
    // and the start without the note finds it holds the copy.
    zvt_keystone2 editor;
    if (!editor.open_file(mine) || !editor.write_file(mine))
        return false;
    zvt_keptdocuments(&editor, nullptr, nullptr).keep();
    return wxFileExists(zvt_savedworknote::path_beside(kept_copy()));
}

struct t_start {
    double seconds;
    double peak_mb;
};

// The editor made and the copy read, as the start does; the editor goes
// after the figures are taken.
t_start start(bool named) {
    zvt_filesaveable::remember_last_file("keystone2", named ? wxFileName(mine) : wxFileName());
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before_kb = zvt_bench_resident_kb();
    const auto began = std::chrono::steady_clock::now();
    auto editor = std::make_unique<zvt_keystone2>();
    zvt_keptdocuments(editor.get(), nullptr, nullptr).restore();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const long peak_kb = zvt_bench_status_kb(getpid(), "VmHWM");
    if (editor->is_untitled() == named) {
        std::fprintf(stderr, "the start %s the last file\n", named ? "did not take" : "took");
        std::exit(EXIT_FAILURE);
    }
    return {seconds, double(peak_kb - before_kb) / 1024.0};
}

void against_none_named(benchmark::State& state) {
    t_start named{}, none{};
    for (auto _ : state) {
        const t_start one = start(true);
        const t_start other = start(false);
        named.seconds += one.seconds;
        named.peak_mb = std::max(named.peak_mb, one.peak_mb);
        none.seconds += other.seconds;
        none.peak_mb = std::max(none.peak_mb, other.peak_mb);
        state.SetIterationTime(one.seconds);
    }
    state.counters["x_not_named"] = named.seconds / none.seconds;
    state.counters["peak_MB"] = named.peak_mb;
    state.counters["x_peak"] = named.peak_mb / none.peak_mb;
}

void named_with_its_note(benchmark::State& state) {
    against_none_named(state);
}

void named_without_a_note(benchmark::State& state) {
    zvt_savedworknote::remove(kept_copy());
    against_none_named(state);
}

BENCHMARK(named_with_its_note)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(named_without_a_note)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    static std::filesystem::path resources;
    const auto prepare = [](const std::filesystem::path& folder) {
        resources = folder;
        return true;
    };
    const auto run = [] {
        zvt_widgetreg registry;
        global_widgetreg = &registry;
        if (write_fixture(resources))
            benchmark::RunSpecifiedBenchmarks();
        else
            std::fprintf(stderr, "bench_keystone2start: the correction's files could not be written\n");
        global_widgetreg = nullptr;
    };
    return zvt_bench_gl_main(argc, argv, "bench_keystone2start", prepare, run);
}
