// The text stage of an effect's shader source, from any bytes a pack holds:
// line ends come out as one "\n" each with one after the last line, removing
// comments never lengthens the text, and every uniform found names a type and
// a name within its own statement, at most one per statement.
#include "zvt_fuzzsupport.h"

#include "effects/zvt_effectsource.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::size_t line_ends(const std::string& bytes) {
    std::size_t ends = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++ends;
    }
    return ends;
}

// Malformed declarations may give several words or none (the name then is
// reported as unknown); a piece never reaches past its statement.
bool within_statement(const std::string& text) {
    return text.find(';') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = zvt_fuzz::text_of(data, size);
    const std::string text = zvt_effectsource::read_lines(bytes);
    zvt_fuzz::require(text.find('\r') == std::string::npos, "no carriage return is left");
    zvt_fuzz::require(bytes.empty() ? text.empty() : !text.empty() && text.back() == '\n',
                      "a line end follows the last line");
    const auto newlines = std::size_t(std::count(text.begin(), text.end(), '\n'));
    zvt_fuzz::require(bytes.empty() || newlines == line_ends(bytes) + 1, "one line end for each",
                      std::to_string(newlines) + " for " + std::to_string(line_ends(bytes)));

    const std::string stripped = zvt_effectsource::strip_comments(text);
    zvt_fuzz::require(stripped.size() <= text.size(), "removing comments never adds text");

    const std::vector<zvt_effectsource::declaration> found = zvt_effectsource::find_uniforms(stripped);
    zvt_fuzz::require(found.size() <= std::size_t(std::count(stripped.begin(), stripped.end(), ';')),
                      "at most one uniform per statement");
    for (const zvt_effectsource::declaration& uniform : found)
        zvt_fuzz::require(within_statement(uniform.type) && within_statement(uniform.name),
                          "a uniform names a type and a name within its statement",
                          uniform.type + " | " + uniform.name);
    return 0;
}
