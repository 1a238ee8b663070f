/*
 * Reads the wipe mode file into a list of mode names and one block of GLSL code. Both are rebuilt
 * from scratch by each load or parse.
 */
#include "effects/zvt_wipemodes.h"

#include "core/zvt_textlines.h"
#include "platform/zvt_bundle.h"

wxString zvt_wipemodes::default_path() {
    return zvt_bundle::resources_dir() + "layer-wipe-track/wipemodes.txt";
}

bool zvt_wipemodes::load(const wxString& path, wxString& error) {
    // Cleared before the read, so a failed read keeps no modes from an earlier file.
    names.clear();
    code.clear();
    std::string text;
    if (!zvt_textlines::read_file(path, text, error))
        return false;
    parse(text);
    return true;
}

void zvt_wipemodes::parse(const std::string& text) {
    names.clear();
    code.clear();
    for (const std::string& line : zvt_textlines::after_first(text))
        add_line(line);
}

void zvt_wipemodes::add_line(const std::string& line) {
    // A line shorter than four bytes never equals "//--" here, so it falls through to the code
    // test.
    if (line.compare(0, 4, "//--") == 0)
        names.push_back(line.substr(4));
    else if (!line.empty() && line.compare(0, 2, "//") != 0)
        code += line + "\n";
}
