// The text stage of an effect's shader source, from any bytes a pack holds:
// line ends come out as one "\n" each with one after the last line, removing
// comments never lengthens the text, and every uniform found names a type and
// a name within its own statement, at most one per statement. The parser
// that collects the declarations refuses a source whose uniform names are
// not all plain ASCII, collecting nothing of it, takes every other, and
// meets no toolkit assertion either way.
#include "zvt_fuzzsupport.h"

#include "effects/zvt_effectbase.h"
#include "effects/zvt_effectsource.h"

#include <algorithm>
#include <cstdint>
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

bool plain_ascii(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return std::uint8_t(c) >= 0x80; });
}

void check_parser(const std::string& bytes, const std::vector<zvt_effectsource::declaration>& found) {
    const bool ascii =
        std::all_of(found.begin(), found.end(),
                    [](const zvt_effectsource::declaration& uniform) { return plain_ascii(uniform.name); });
    zvt_effectbase effect;
    effect.set_name("Fuzz");
    zvt_fuzz::require(effect.parse_source(bytes) == ascii,
                      "a source is refused when a uniform name is not ASCII");
    if (!ascii)
        zvt_fuzz::require(effect.get_samplers().empty() && effect.get_parameters().empty() &&
                              effect.get_globaluniforms().empty() && effect.get_source().empty(),
                          "nothing of a refused source is collected");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    zvt_fuzz::fail_on_toolkit_assertions();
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
    check_parser(bytes, found);
    return 0;
}
