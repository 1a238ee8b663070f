// The settings file: whatever bytes config.xml holds, the program starts. A
// file it cannot read is kept aside whole, and what a start saves is UTF-8,
// loads at the next start without being set aside and saves the same bytes
// again, so no setting is lost between runs.
#include "zvt_fuzzsupport.h"

#include "core/zvt_config.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string settings_file() {
    return zvt_fuzz::resources() + "config/config.xml";
}

// One start and exit of the program as far as its settings go: load, then
// save on the way out.
void start_and_exit() {
    zvt_config store;
}

// The files a start set aside beside config.xml, whatever their names.
std::vector<std::string> set_aside_files() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(zvt_fuzz::resources() + "config"))
        if (entry.path().filename() != "config.xml")
            files.push_back(entry.path());
    return files;
}

void remove_set_aside_files() {
    for (const std::string& file : set_aside_files())
        std::filesystem::remove(file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    // Makes the settings folder.
    start_and_exit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = zvt_fuzz::text_of(data, size);
    remove_set_aside_files();
    zvt_fuzz::write_file(settings_file(), input);
    start_and_exit();
    const std::vector<std::string> kept = set_aside_files();
    if (!kept.empty()) {
        zvt_fuzz::require(kept.size() == 1 && zvt_fuzz::read_file(kept[0]) == input,
                          "an unreadable settings file is kept aside whole");
        remove_set_aside_files();
    }
    const std::string saved = zvt_fuzz::read_file(settings_file());
    zvt_fuzz::require(zvt_fuzz::valid_utf8(saved), "the settings file is saved as UTF-8", saved);
    start_and_exit();
    zvt_fuzz::require(set_aside_files().empty(), "a saved settings file loads at the next start", saved);
    const std::string saved_again = zvt_fuzz::read_file(settings_file());
    zvt_fuzz::require(saved_again == saved, "a saved settings file saves the same bytes again",
                      saved + "---\n" + saved_again);
    return 0;
}
