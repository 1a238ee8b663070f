#pragma once
// The "Main Window" page of the windows dialog: whether the main window
// opens where it was left or at the place and size given here. While the
// dialog is open the four fields move and size the main window at once
// (the dialog's handlers, through this page's geometry). GUI thread only.

#include <wx/gdicmn.h>
#include <wx/panel.h>

class wxRadioButton;
class wxSpinCtrl;

class zvt_windowsmainpage : public wxPanel {
public:
    // Window ids; the opener and the dialog's event table find the controls
    // by them.
    enum window_id {
        id_remember = 6999,
        id_specify = 7001,
        id_x = 7003,
        id_y = 7005,
        id_width = 7007,
        id_height = 7009,
    };

    explicit zvt_windowsmainpage(wxWindow* notebook);

    // The four fields are enabled exactly while "Specify Size and Position"
    // is chosen.
    void match_specify_choice();
    // The place and outer size the four fields give.
    wxRect geometry() const;

private:
    wxRadioButton* remember = nullptr;
    wxRadioButton* specify = nullptr;
    wxSpinCtrl* field_x = nullptr;
    wxSpinCtrl* field_y = nullptr;
    wxSpinCtrl* field_width = nullptr;
    wxSpinCtrl* field_height = nullptr;
};
