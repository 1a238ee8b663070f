#pragma once
// The "Shader" settings command: the installed packs of the effects folder
// in the shader dialog at its remembered place; on OK the place is stored
// and every pack switched in the dialog is renamed to its other form (a
// leading "_" added or taken away), replacing nothing: a switch whose name
// something has taken meanwhile, or whose rename fails, is told in one
// message. In a run that keeps nothing (zvt_userfolder) the packs are the
// bundle's: the operator is told so instead and the dialog does not open.
// GUI thread only.

#include <wx/string.h>

#include <map>

class wxWindow;

class zvt_shadersettings {
public:
    // The identity the dialog ended with; the caller reloads the effects
    // after OK; wxID_CANCEL when it did not open. outcomes: what the last
    // scan made of each pack file (zvt_effectmanager::get_pack_outcomes).
    static int edit(wxWindow* parent, const wxString& effects_folder,
                    const std::map<wxString, wxString>& outcomes);
};
