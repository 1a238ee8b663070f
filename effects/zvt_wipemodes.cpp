#include "effects/zvt_wipemodes.h"

#include "platform/zvt_bundle.h"

#include <fstream>
#include <sstream>

wxString zvt_wipemodes::default_path() {
    return zvt_bundle::resources_dir() + "layer-wipe-track/wipemodes.txt";
}

bool zvt_wipemodes::load(const wxString& path) {
    names.clear();
    code.clear();
    std::ifstream file(path.utf8_string(), std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    parse(text.str());
    return true;
}

void zvt_wipemodes::parse(const std::string& text) {
    names.clear();
    code.clear();
    bool first = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (!first)
            add_line(text.substr(start, end - start));
        first = false;
        // CR LF ends one line, not two.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

void zvt_wipemodes::add_line(const std::string& line) {
    if (line.compare(0, 4, "//--") == 0)
        names.push_back(line.substr(4));
    else if (!line.empty() && line.compare(0, 2, "//") != 0)
        code += line + "\n";
}
