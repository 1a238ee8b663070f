// Keystone2 files as the keystone2 editor reads them: a file is either
// refused whole and the editor stays as it was (what it writes is the
// same before and after), or loads, and what the editor then writes loads
// into a fresh editor that writes it again, the same but for the widget
// ids its elements and points carry (each run of the program gives its
// widgets their own). The editor keeps its mask in a texture, so the
// target runs with an OpenGL context of its own.
#include "zvt_fuzzsupport.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "mapping/zvt_keystone2.h"
#include "tests/support/zvt_registryscope.h"

#include <string>

namespace {

// A small output window keeps the mask, written into every file, small.
constexpr int output_width = 32;
constexpr int output_height = 24;

// What the editor writes, every id="digits" as id="".
std::string written(zvt_keystone2& keystone2, const std::string& name) {
    const std::string path = zvt_fuzz::scratch(name);
    zvt_fuzz::require(keystone2.write_file(wxString::FromUTF8(path)), "a keystone2 editor saves");
    return zvt_fuzz::without_widget_ids(zvt_fuzz::read_file(path));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_gl_context();
    Singleton<zvt_config>::scoped store;
    store->set_int("/windows/out/", "sizeX", output_width);
    store->set_int("/windows/out/", "sizeY", output_height);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = zvt_fuzz::input_file("input.zvtkeystone2", data, size);
    std::string first;
    {
        zvt_registryscope registry;
        zvt_keystone2 keystone2;
        const std::string before = written(keystone2, "before.zvtkeystone2");
        if (!keystone2.read_file(wxString::FromUTF8(input))) {
            const std::string after = written(keystone2, "after.zvtkeystone2");
            zvt_fuzz::require(before == after, "a refused file changes nothing", before + "---\n" + after);
            return 0;
        }
        first = written(keystone2, "first.zvtkeystone2");
    }
    zvt_registryscope registry;
    zvt_keystone2 again;
    zvt_fuzz::require(again.read_file(wxString::FromUTF8(zvt_fuzz::scratch("first.zvtkeystone2"))),
                      "a saved keystone2 file loads");
    const std::string second = written(again, "second.zvtkeystone2");
    zvt_fuzz::require(first == second, "a saved keystone2 file loads back to the same file",
                      first + "---\n" + second);
    return 0;
}
