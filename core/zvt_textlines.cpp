/*
 * Reads a whole file as bytes and splits it into lines, dropping the first.
 */
#include "core/zvt_textlines.h"

#include "platform/zvt_regularfile.h"

bool zvt_textlines::read_file(const wxString& path, std::string& text, wxString& error) {
    zvt_regularfile file(path);
    if (file.read_all(text))
        return true;
    error = file.get_error();
    return false;
}

// Each CR LF pair is counted as a single line end. For example, "x\r\nab\ncd" gives {"ab","cd"}. A
// trailing line end adds no empty line, but "\n\n" between lines yields an empty one.
std::vector<std::string> zvt_textlines::after_first(const std::string& text) {
    std::vector<std::string> lines;
    bool first = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (!first)
            lines.push_back(text.substr(start, end - start));
        first = false;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}
