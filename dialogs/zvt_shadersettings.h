#pragma once
// The "Shader" settings command: the installed packs of the effects folder
// in the shader dialog at its remembered place; on OK the place is stored
// and every row whose name no file has gets it by renaming the file of the
// other form (a leading "_" added or taken away). In a run that keeps
// nothing (zvt_userfolder) the packs are the bundle's: the operator is told
// so instead and the dialog does not open. GUI thread only.

#include <wx/string.h>

class wxWindow;

class zvt_shadersettings {
public:
    // The identity the dialog ended with; the caller reloads the effects
    // after OK; wxID_CANCEL when it did not open.
    static int edit(wxWindow* parent, const wxString& effects_folder);
};
