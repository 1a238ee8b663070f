/*
 * Fills a tree control during a folder walk: each folder that is not a link goes under the tree's
 * root, and each non-link file under the folder added last.
 */
#include "dialogs/wxDirTraverserZVC.h"

#include "dialogs/zvt_cachefiles.h"

#include <wx/treectrl.h>

wxDirTraverserZVC::wxDirTraverserZVC(wxTreeCtrl& filled) : tree(&filled) {}

wxDirTraverseResult wxDirTraverserZVC::OnFile(const wxString& path) {
    // Files met before any folder has been added are skipped.
    if (last_folder.IsOk() && !zvt_cachefiles::is_link(path))
        tree->AppendItem(last_folder, path);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult wxDirTraverserZVC::OnDir(const wxString& path) {
    // Ignoring a linked folder keeps the walk from entering it.
    if (zvt_cachefiles::is_link(path))
        return wxDIR_IGNORE;
    last_folder = tree->AppendItem(tree->GetRootItem(), path);
    tree->EnsureVisible(last_folder);
    return wxDIR_CONTINUE;
}
