#pragma once
// Where a settings dialog opens: the place the operator last confirmed it at,
// kept as "posx" and "posy" (10 each at first) under "/dialog" + the dialog's
// name + "/". Openers restore it before the modal run and store it only when
// the dialog ends with OK. GUI thread only.

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;
class zvt_config;

class zvt_dialogposition {
public:
    // The name as in the settings path: "IO" keeps "/dialogIO/".
    explicit zvt_dialogposition(const wxString& dialog_name);

    // Reads "posy", then "posx" (writing a missing one's default) within a
    // window's places (zvt_windowextent) and moves the dialog there, keeping
    // its size; a place whose middle lies on no display centres the dialog on
    // its parent instead.
    void restore(zvt_config& store, wxWindow& dialog) const;
    // Moves the dialog to the place, keeping its size, or over its parent
    // when the place's middle lies on no display.
    static void place(wxWindow& dialog, const wxPoint& where);
    // The dialog's left edge as "posx", then its top edge as "posy".
    void store(zvt_config& store, const wxWindow& dialog) const;

    const wxString& get_path() const { return path; }

private:
    wxString path;
};
