// Output correction files as the correction reads them: a file either is
// refused whole and the correction stays as it was (its record, its cache
// and what it writes), or loads, and what the correction then writes loads
// into a fresh correction that writes it again byte for byte. Each
// correction lives in a registry of its own, so that its widgets, and the
// ids its pivots write, come out the same both times.
#include "zvt_fuzzsupport.h"

#include "core/zvt_questions.h"
#include "mapping/zvt_outputcorrection.h"
#include "tests/support/zvt_registryscope.h"
#include "tests/support/zvt_scriptedanswerer.h"

#include <string>

namespace {

// What the correction writes through its save-as dialog, answered with
// the path.
std::string saved(zvt_outputcorrection& correction, const std::string& path) {
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed(answers);
    answers.choose(path);
    zvt_fuzz::require(correction.get_document().save_as(), "a correction saves", path);
    return zvt_fuzz::read_file(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = zvt_fuzz::input_file("input.zvtkeystone", data, size);
    std::string first;
    {
        zvt_registryscope registry;
        zvt_outputcorrection correction;
        const zvt_outputcorrection::t_correction* shown = &correction.get_current();
        const std::string before = saved(correction, zvt_fuzz::scratch("before.zvtkeystone"));
        if (!correction.get_document().open_file(input)) {
            zvt_fuzz::require(&correction.get_current() == shown, "a refused file leaves the record current");
            zvt_fuzz::require(!correction.is_cached(input), "a refused file enters no cache");
            const std::string after = saved(correction, zvt_fuzz::scratch("after.zvtkeystone"));
            zvt_fuzz::require(before == after, "a refused file changes nothing", before + "---\n" + after);
            return 0;
        }
        first = saved(correction, zvt_fuzz::scratch("first.zvtkeystone"));
    }
    zvt_registryscope registry;
    zvt_outputcorrection again;
    zvt_fuzz::require(again.get_document().open_file(zvt_fuzz::scratch("first.zvtkeystone")),
                      "a saved correction loads");
    const std::string second = saved(again, zvt_fuzz::scratch("second.zvtkeystone"));
    zvt_fuzz::require(first == second, "a saved correction loads back to the same correction",
                      first + "---\n" + second);
    return 0;
}
