// Preload files as the bank reads them: a file either fails to load and
// leaves the places as they were, or loads, and what the bank then writes
// loads into a fresh bank that writes it again byte for byte. No media
// cache exists, so no "movie" opens a file and every place stays without
// a medium, keeping each description that names one to write it back as
// read; the walk over the descriptions, the place numbers and the "Clip"
// and "Layer" readers still run.
#include "zvt_fuzzsupport.h"

#include "clips/zvt_preloadbank.h"
#include "tests/support/zvt_registryscope.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = zvt_fuzz::input_file("input.zvtpreload", data, size);
    const std::string first_saved = zvt_fuzz::scratch("first.zvtpreload");
    const std::string second_saved = zvt_fuzz::scratch("second.zvtpreload");
    zvt_registryscope registry;
    auto bank = std::make_unique<zvt_preloadbank>(2, 2);
    if (!bank->load_file(input))
        return 0;
    zvt_fuzz::require(bank->save_file(first_saved), "a loaded bank saves");
    auto again = std::make_unique<zvt_preloadbank>(2, 2);
    zvt_fuzz::require(again->load_file(first_saved), "a saved bank loads");
    zvt_fuzz::require(again->save_file(second_saved), "a reloaded bank saves");
    const std::string first = zvt_fuzz::read_file(first_saved);
    const std::string second = zvt_fuzz::read_file(second_saved);
    zvt_fuzz::require(first == second, "a saved bank loads back to the same bank", first + "---\n" + second);
    return 0;
}
