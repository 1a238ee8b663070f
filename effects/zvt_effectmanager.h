#pragma once
// The one owner of the shader effects: finds the effect packs in the effects
// folder and answers for them by name. One instance, kept in
// global_effectmanager; created and deleted with the main canvas's context
// current. GUI thread only.

#include <wx/arrstr.h>
#include <wx/string.h>

class zvt_effectmanager {
public:
    // Scans the effects folder.
    zvt_effectmanager();
    zvt_effectmanager(const zvt_effectmanager&) = delete;
    zvt_effectmanager& operator=(const zvt_effectmanager&) = delete;

    // Rebuilds the effect list from the effects folder: every file whose name
    // holds "fxpack" or "zip" is a pack named by its file name without the
    // extension; names beginning with "_" are switched off and skipped.
    void scan_effects();

    // Effect names in scan order.
    const wxArrayString& get_names() const { return names; }
    // The folder the last scan read, with a trailing separator.
    const wxString& get_effects_folder() const { return effects_folder; }

private:
    wxArrayString names;
    wxString effects_folder;
};
