// The blend-mode list: any bytes give one template and one name per mode
// line, every template is empty or one statement ending at its first ";",
// and names never hold a line break.
#include "zvt_fuzzsupport.h"

#include "composition/zvt_layermodes.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zvt_layermodes modes;
    modes.parse(text);
    if (modes.get_templates().size() != modes.get_names().size())
        std::abort();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const std::string statement = modes.get_templates()[i].utf8_string();
        const std::string name = modes.get_names()[i].utf8_string();
        if (!statement.empty() && statement.find(';') != statement.size() - 1)
            std::abort();
        if (statement.find_first_of("\r\n") != std::string::npos ||
            name.find_first_of("\r\n") != std::string::npos)
            std::abort();
    }
    return 0;
}
