/*
 * Turns an effect's shader bytes into text and its uniform declarations. read_lines makes every
 * line end one newline, strip_comments drops comments, and find_uniforms cuts the text at each ';'
 * and matches the pieces that mention "uniform". Bytes pass through wxString as Latin-1, one
 * character per byte, so names keep their exact bytes.
 */
#include "effects/zvt_effectsource.h"

#include <wx/regex.h>
#include <wx/stream.h>

namespace {

// Compiled once; a dot also matches line breaks, since a statement spans
// several lines.
const wxRegEx& uniform_pattern() {
    // Group 2 is the type and group 3 the name: "uniform sampler2D tex;" gives "sampler2D" and
    // "tex". Whatever precedes "uniform" in the piece is taken by the leading ".{0,}".
    static const wxRegEx pattern(".{0,}(uniform)[ \t](.*)[ \t](.*)(;)", wxRE_EXTENDED);
    return pattern;
}

// The pattern works on the bytes as Latin-1, so no byte is lost or changes
// the match.
wxString as_text(const std::string& bytes) {
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

std::string as_bytes(const wxString& text) {
    const wxCharBuffer buffer = text.mb_str(wxConvISO8859_1);
    return std::string(buffer.data(), buffer.length());
}

} // namespace

std::string zvt_effectsource::read_lines(wxInputStream& input) {
    std::string bytes;
    char block[4096];
    while (input.CanRead()) {
        input.Read(block, sizeof block);
        const size_t got = input.LastRead();
        if (got == 0)
            break;
        bytes.append(block, got);
    }
    return read_lines(bytes);
}

std::string zvt_effectsource::read_lines(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size() + 1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            // CR LF counts as one line end: "a\r\nb\rc" gives "a\nb\nc\n".
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += bytes[i];
        }
    }
    // Added even when the text already ends in a line end; empty input stays empty.
    if (!bytes.empty())
        text += '\n';
    return text;
}

std::string zvt_effectsource::strip_comments(std::string text) {
    // The search restarts at the erased position, where the following text has moved.
    for (size_t open = text.find("/*"); open != std::string::npos; open = text.find("/*", open)) {
        const size_t close = text.find("*/", open + 2);
        if (close == std::string::npos)
            break;
        text.erase(open, close + 2 - open);
    }
    for (size_t open = text.find("//"); open != std::string::npos; open = text.find("//", open)) {
        const size_t end = text.find('\n', open + 2);
        text.erase(open, end == std::string::npos ? std::string::npos : end + 1 - open);
    }
    return text;
}

std::vector<zvt_effectsource::declaration> zvt_effectsource::find_uniforms(const std::string& text) {
    std::vector<declaration> found;
    const wxRegEx& pattern = uniform_pattern();
    size_t start = 0;
    // Text after the last ';' is never looked at.
    for (size_t end = text.find(';'); end != std::string::npos; end = text.find(';', start)) {
        const wxString piece = as_text(text.substr(start, end + 1 - start));
        start = end + 1;
        // The plain search spares the regex for statements without "uniform".
        if (piece.find("uniform") == wxString::npos || !pattern.Matches(piece))
            continue;
        found.push_back({as_bytes(pattern.GetMatch(piece, 2)), as_bytes(pattern.GetMatch(piece, 3))});
    }
    return found;
}
