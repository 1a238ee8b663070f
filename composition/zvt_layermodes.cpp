#include "composition/zvt_layermodes.h"

#include "platform/zvt_bundle.h"

#include <fstream>
#include <sstream>

wxString zvt_layermodes::default_path() {
    return zvt_bundle::resources_dir() + "layer-wipe-track/layermodes.txt";
}

bool zvt_layermodes::load(const wxString& path) {
    templates.clear();
    names.clear();
    std::ifstream file(path.utf8_string(), std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    parse(text.str());
    return true;
}

void zvt_layermodes::parse(const std::string& text) {
    templates.clear();
    names.clear();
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

void zvt_layermodes::add_line(const std::string& line) {
    if (line.empty() || line.compare(0, 2, "//") == 0)
        return;
    const std::size_t semicolon = line.find(';');
    const std::size_t name_start = semicolon == std::string::npos ? 2 : semicolon + 3;
    const std::string statement =
        semicolon == std::string::npos ? std::string() : line.substr(0, semicolon + 1);
    // A line too short for its name gives an empty one.
    const std::string name = name_start < line.size() ? line.substr(name_start) : std::string();
    templates.push_back(wxString::FromUTF8(statement.data(), statement.size()));
    names.push_back(wxString::FromUTF8(name.data(), name.size()));
}
