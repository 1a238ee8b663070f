#pragma once
// The wipe modes a track can be mixed into the output with: GLSL functions
// read from the bundle's wipe mode file, named by marker lines. For every
// name N the code defines coord_N(float state, vec2 coordinate), the place
// the track's texture is read at, and color_N(float state, vec2 coordinate,
// vec4 colour), the factor the looked-up colour is multiplied by; state is
// the track's value.
//
// File format: the first line is dropped whatever it holds; a line beginning
// with "//--" names a mode (the rest of the line, unchanged); other lines
// beginning with "//" and empty lines are skipped; every other line is code
// and is kept followed by "\n". Lines are never trimmed and end with LF, CR
// or CR LF.

#include <wx/string.h>

#include <string>
#include <vector>

class zvt_wipemodes {
public:
    // The wipe mode file of the bundle.
    static wxString default_path();

    // Replaces names and code with the file's; false, with both empty and
    // the reason in error, when the file cannot be read.
    bool load(const wxString& path, wxString& error);
    // Replaces names and code with those of the text.
    void parse(const std::string& text);

    const std::vector<std::string>& get_names() const { return names; }
    const std::string& get_code() const { return code; }

private:
    void add_line(const std::string& line);

    std::vector<std::string> names;
    std::string code;
};
