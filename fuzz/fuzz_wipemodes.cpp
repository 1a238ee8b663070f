// The wipe mode list: any bytes give names and code without a line break
// in a name, code made of whole lines each ending in "\n", and no marker or
// comment line kept as code.
#include "zvt_fuzzsupport.h"

#include "effects/zvt_wipemodes.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zvt_wipemodes modes;
    modes.parse(text);
    for (const std::string& name : modes.get_names())
        if (name.find_first_of("\r\n") != std::string::npos)
            std::abort();
    const std::string& code = modes.get_code();
    if (!code.empty() && code.back() != '\n')
        std::abort();
    if (code.find('\r') != std::string::npos)
        std::abort();
    for (std::size_t start = 0; start < code.size();) {
        const std::size_t end = code.find('\n', start);
        const std::string line = code.substr(start, end - start);
        if (line.empty() || line.compare(0, 2, "//") == 0)
            std::abort();
        start = end + 1;
    }
    return 0;
}
