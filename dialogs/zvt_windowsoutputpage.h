#pragma once
// The "Output Window" page of the windows dialog: whether the output window
// opens, with or without decoration, and either at the place and client size
// given here or full screen at a placement relative to the main screen,
// chosen with five buttons of which the chosen one is shown in brackets.
// The "do!" button places the output window at once (the dialog's handler,
// through this page's geometry). GUI thread only.

#include <wx/gdicmn.h>
#include <wx/panel.h>

#include <array>

class wxButton;
class wxRadioButton;
class wxSpinCtrl;

class zvt_windowsoutputpage : public wxPanel {
public:
    // Window ids; the opener and the dialog's event table find the controls
    // by them.
    enum window_id {
        id_open = 7011,
        id_decoration = 7013,
        id_size_and_position = 7015,
        id_x = 7017,
        id_y = 7019,
        id_width = 7021,
        id_height = 7023,
        id_apply = 7025,
        id_fullscreen = 7027,
        id_top = 7029,
        id_left = 7031,
        id_center = 7033,
        id_right = 7035,
        id_bottom = 7037,
    };

    // A placement button: its id, plain label and the keyword it stands for.
    struct t_placement {
        int id;
        const char* label;
        const char* keyword;
    };
    // Top, Left, Center, Right, Bottom.
    static const std::array<t_placement, 5>& placements();

    explicit zvt_windowsoutputpage(wxWindow* notebook);

    // Either the four fields (size and position chosen) or the five
    // placement buttons are enabled, never both; the fullscreen choice is
    // the opposite of the size-and-position choice.
    void match_placement_mode();
    // Every placement button plain, the one with the id in brackets (none
    // for another id). Works on disabled buttons too.
    void mark_placement(int id);
    // The place and client size the four fields give.
    wxRect geometry() const;
    // Whether "Size and Position" is chosen, so the fields are enabled.
    bool size_in_use() const;

private:
    void build_size_row(wxSizer* column);
    wxSizer* build_placement_box();

    wxRadioButton* size_and_position = nullptr;
    wxRadioButton* fullscreen = nullptr;
    std::array<wxSpinCtrl*, 4> fields{};
    std::array<wxButton*, 5> placement_buttons{};
};
