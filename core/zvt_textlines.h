#pragma once
// The lines of the program's small text resources (the blend and wipe mode
// lists): a whole file read as bytes, and its lines after the first, which
// those files keep for a comment. CR, LF and CR LF each end one line.

#include <wx/string.h>

#include <string>
#include <vector>

class zvt_textlines {
public:
    // False with the reason when the file cannot be read or is no regular
    // file (zvt_regularfile); text is then left empty.
    static bool read_file(const wxString& path, std::string& text, wxString& error);
    static std::vector<std::string> after_first(const std::string& text);
};
