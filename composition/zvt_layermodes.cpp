/*
 * Reads the blend mode list into two parallel vectors, template and name at the same index. load
 * reads the file and passes its text to parse, which skips the first line and gives each further
 * line to add_line. Every line kept adds one entry to both vectors, so they always stay equally
 * long.
 */
#include "composition/zvt_layermodes.h"

#include "core/zvt_textlines.h"
#include "platform/zvt_bundle.h"

wxString zvt_layermodes::default_path() {
    return zvt_bundle::resources_dir() + "layer-wipe-track/layermodes.txt";
}

bool zvt_layermodes::load(const wxString& path, wxString& error) {
    templates.clear();
    names.clear();
    std::string text;
    if (!zvt_textlines::read_file(path, text, error))
        return false;
    parse(text);
    return true;
}

void zvt_layermodes::parse(const std::string& text) {
    templates.clear();
    names.clear();
    for (const std::string& line : zvt_textlines::after_first(text))
        add_line(line);
}

void zvt_layermodes::add_line(const std::string& line) {
    if (line.empty() || line.compare(0, 2, "//") == 0)
        return;
    const std::size_t semicolon = line.find(';');
    // For "BUFCOL = LAYCOL;//Normal" the ";" is at index 15, so the template is the first 16
    // characters and the name starts at 18: "Normal".
    const std::size_t name_start = semicolon == std::string::npos ? 2 : semicolon + 3;
    const std::string statement =
        semicolon == std::string::npos ? std::string() : line.substr(0, semicolon + 1);
    // A line too short for its name gives an empty one.
    const std::string name = name_start < line.size() ? line.substr(name_start) : std::string();
    templates.push_back(wxString::FromUTF8(statement.data(), statement.size()));
    names.push_back(wxString::FromUTF8(name.data(), name.size()));
}
