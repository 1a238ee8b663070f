#include "effects/zvt_effectmanager.h"

#include "platform/zvt_bundle.h"

#include <wx/dir.h>
#include <wx/filename.h>

zvt_effectmanager::zvt_effectmanager() {
    scan_effects();
}

void zvt_effectmanager::scan_effects() {
    names.clear();
    effects_folder = zvt_bundle::resources_dir() + "effects/";
    wxDir folder;
    if (!wxDir::Exists(effects_folder) || !folder.Open(effects_folder))
        return;
    wxString file;
    for (bool found = folder.GetFirst(&file, "*.*", wxDIR_FILES); found; found = folder.GetNext(&file)) {
        if (file.StartsWith("_"))
            continue;
        if (file.Contains("fxpack") || file.Contains("zip"))
            names.Add(wxFileName(file).GetName());
    }
}
