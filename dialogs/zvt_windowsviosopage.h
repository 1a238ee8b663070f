#pragma once
// The "Vioso Correction" page of the windows dialog: whether the output is
// to be corrected with a calibration file of the VIOSO software, and that
// file's path, chosen with "...". The program has no VIOSO correction: the
// path is only kept, and the flag is read by the keystone2 editor's button.
// The dialog keeps the page disabled. GUI thread only.

#include <wx/panel.h>

class wxTextCtrl;

class zvt_windowsviosopage : public wxPanel {
public:
    // Window ids; the opener and the dialog's event table find the controls
    // by them.
    enum window_id {
        id_browse = 7060,
        id_enable = 7121,
        id_path = 7122,
    };

    explicit zvt_windowsviosopage(wxWindow* notebook);

    // Asks for a ".spl" file; one chosen replaces the path and the operator
    // is told to restart. Neither opens nor checks the file.
    void browse_spl_file();

private:
    wxTextCtrl* field_path = nullptr;
};
