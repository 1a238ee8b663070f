// Mapping files (keyboard, MIDI and DMX mappings, also named by show files):
// a file that loads becomes the current set, and that set is saved as UTF-8,
// loads back to the same set and saves the same bytes again.
#include "zvt_fuzzsupport.h"

#include "control/zvt_iokeyboard.h"

#include <tinyxml.h>

#include <string>

namespace {

// The keyboard device, whose file operations the target calls directly, as
// the file dialogs would after asking.
class mapping_device : public zvt_iokeyboard {
public:
    bool load(const std::string& path) { return load_from_file(wxFileName(wxString::FromUTF8(path))); }
    bool save(const std::string& path) { return save_to_file(wxFileName(wxString::FromUTF8(path))); }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = zvt_fuzz::input_file("input.keyboardmappings", data, size);
    const std::string saved = zvt_fuzz::scratch("saved.keyboardmappings");
    const std::string saved_again = zvt_fuzz::scratch("again.keyboardmappings");
    mapping_device device;
    if (!device.load(input))
        return 0;
    const std::string loaded = zvt_fuzz::printed(device.current_config_element());
    zvt_fuzz::require(device.save(saved), "a loaded set can be saved");
    zvt_fuzz::require_utf8_file(saved, "a mapping file is saved as UTF-8");
    zvt_fuzz::require(device.load(saved), "a saved mapping file loads", zvt_fuzz::read_file(saved));
    zvt_fuzz::require(zvt_fuzz::printed(device.current_config_element()) == loaded,
                      "a saved mapping file loads the same set",
                      loaded + "---\n" + zvt_fuzz::printed(device.current_config_element()));
    zvt_fuzz::require(device.save(saved_again) &&
                          zvt_fuzz::read_file(saved_again) == zvt_fuzz::read_file(saved),
                      "saving the set loaded back writes the same bytes", zvt_fuzz::read_file(saved));
    return 0;
}
