#pragma once
// Collects the files of one folder whose full paths match a wildcard ("?"
// one character, "*" any run; letter case counts). Sub-folders are not
// entered.

#include <wx/arrstr.h>
#include <wx/dir.h>

class zvt_traverser : public wxDirTraverser {
public:
    // Matching paths are appended to found, which the caller keeps.
    zvt_traverser(wxArrayString& found, const wxString& pattern);

    wxDirTraverseResult OnFile(const wxString& path) override;
    wxDirTraverseResult OnDir(const wxString& path) override;

private:
    wxArrayString* found;
    wxString pattern;
};
