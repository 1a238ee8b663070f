/*
 * Appends to the caller's array every file path the directory walk reports that matches the
 * wildcard; folders are skipped, not entered.
 */
#include "media/zvt_traverser.h"

zvt_traverser::zvt_traverser(wxArrayString& list, const wxString& wildcard)
    : found(&list), pattern(wildcard) {}

wxDirTraverseResult zvt_traverser::OnFile(const wxString& path) {
    if (wxMatchWild(pattern, path, false))
        found->Add(path);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult zvt_traverser::OnDir(const wxString&) {
    return wxDIR_IGNORE;
}
