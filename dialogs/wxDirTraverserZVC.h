#pragma once
// Fills the cache dialog's tree during a walk of the cache folder: each
// folder becomes an item below the root, made visible, and each cache file an
// item below the folder reported last. A walk reports a level's folders
// (entering each right after it) before that level's files, so with the
// cache's layout (a folder per cached media file holding its "*.zvc" files)
// every file lands below its own folder. Symbolic links are left out and not
// entered. A file reported before any folder has nowhere to go and is left
// out too.

#include <wx/dir.h>
#include <wx/treebase.h>

class wxTreeCtrl;

class wxDirTraverserZVC : public wxDirTraverser {
public:
    // The tree holds its root item already; it is not owned.
    explicit wxDirTraverserZVC(wxTreeCtrl& filled);

    wxDirTraverseResult OnFile(const wxString& path) override;
    wxDirTraverseResult OnDir(const wxString& path) override;

private:
    wxTreeCtrl* tree;
    wxTreeItemId last_folder;
};
