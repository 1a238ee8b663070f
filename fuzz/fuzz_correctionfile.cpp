// Output correction files as the correction reads them: a file either is
// refused whole and the correction stays as it was (its record, its cache
// and what it writes), or loads, and what the correction then writes loads
// into a fresh correction that writes it again, the same but for the widget
// ids its pivots carry (each run of the program gives its widgets their
// own). The corrections write over the file they read last, so no file
// dialog is asked for.
#include "zvt_fuzzsupport.h"

#include "mapping/zvt_outputcorrection.h"
#include "tests/support/zvt_registryscope.h"

#include <string>

namespace {

const char* const base_document =
    "<zvtkeystone precision=\"2\" numsoftvert=\"1\" numsofthoriz=\"0\"><outputwindow>"
    "<Pivot transX=\"0\" transY=\"0\"/><Pivot transX=\"1\" transY=\"0\"/>"
    "<Pivot transX=\"0\" transY=\"1\"/><Pivot transX=\"1\" transY=\"1\"/></outputwindow><softedge>"
    "<Pivot/><Pivot/><Pivot/><Pivot/><Pivot/><Pivot/><Pivot/><Pivot/></softedge></zvtkeystone>";

// What the correction writes over its current file, every id="digits" as id="".
std::string written(zvt_outputcorrection& correction) {
    zvt_fuzz::require(correction.get_document().save(), "a correction saves");
    const std::string text =
        zvt_fuzz::read_file(correction.get_document().get_current_file().GetFullPath().utf8_string());
    return zvt_fuzz::without_widget_ids(text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = zvt_fuzz::input_file("input.zvtkeystone", data, size);
    const std::string base = zvt_fuzz::scratch("base.zvtkeystone");
    zvt_fuzz::write_file(base, base_document);
    std::string first;
    {
        zvt_registryscope registry;
        zvt_outputcorrection correction;
        zvt_fuzz::require(correction.get_document().open_file(base), "the base correction loads");
        const std::string before = written(correction);
        const zvt_outputcorrection::t_correction* shown = &correction.get_current();
        if (!correction.get_document().open_file(input)) {
            zvt_fuzz::require(&correction.get_current() == shown, "a refused file leaves the record current");
            zvt_fuzz::require(!correction.is_cached(input), "a refused file enters no cache");
            const std::string after = written(correction);
            zvt_fuzz::require(before == after, "a refused file changes nothing", before + "---\n" + after);
            return 0;
        }
        first = written(correction);
    }
    zvt_registryscope registry;
    zvt_outputcorrection again;
    zvt_fuzz::require(again.get_document().open_file(input), "a saved correction loads");
    const std::string second = written(again);
    zvt_fuzz::require(first == second, "a saved correction loads back to the same correction",
                      first + "---\n" + second);
    return 0;
}
