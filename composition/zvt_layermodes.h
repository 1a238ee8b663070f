#pragma once
// The table of layer blend modes: one GLSL statement (the blend template)
// and a display name per mode, in the order of the mode list file. A
// template reads the placeholders BUFCOL (the colour composed so far),
// LAYCOL (the layer's texel) and OPACITY (the layer's opacity) and assigns
// to BUFCOL.
//
// File format: the first line is ignored; empty lines and lines beginning
// with "//" are skipped; any other line is split at its first ";": the
// template runs up to and including it, the name starts at the third
// character after it (the two right after it, "//", are dropped). A line
// without ";" has an empty template and its text from the third character
// on as name. Lines end with LF, CR or CR LF.

#include <wx/string.h>

#include <string>
#include <vector>

class zvt_layermodes {
public:
    // The mode list file of the bundle.
    static wxString default_path();

    // Replaces the table with the file's modes; false, with an empty table
    // and the reason in error, when the file cannot be read.
    bool load(const wxString& path, wxString& error);
    // Replaces the table with the modes of the text.
    void parse(const std::string& text);

    std::size_t size() const { return templates.size(); }
    const std::vector<wxString>& get_templates() const { return templates; }
    const std::vector<wxString>& get_names() const { return names; }

private:
    void add_line(const std::string& line);

    std::vector<wxString> templates;
    std::vector<wxString> names;
};
