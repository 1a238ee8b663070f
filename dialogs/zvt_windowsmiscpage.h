#pragma once
// The "Misc" page of the windows dialog: the show file loaded at start, the
// mouse wheel's target and sensitivity, the default clip, where tool tips
// appear, which set opens at start, the layers' default scale and repeat
// modes, six switches and the layers' default fade-in time. Its own
// behaviour: the set field and its button follow the start-up choice, and
// three buttons choose files into their fields. GUI thread only.

#include <wx/panel.h>

class wxButton;
class wxComboBox;
class wxRadioBox;
class wxSizer;
class wxTextCtrl;

class zvt_windowsmiscpage : public wxPanel {
public:
    // Window ids; the opener and the dialog's event table find the controls
    // by them.
    enum window_id {
        id_browse_showfile = 7039,
        id_browse_clip = 7041,
        id_startup_set = 7043,
        id_browse_set = 7045,
        id_scale_mode = 7047,
        id_repeat_mode = 7048,
        id_showfile = 7101,
        id_wheel_target = 7102,
        id_wheel_sensitivity = 7103,
        id_clip = 7104,
        id_tooltips = 7105,
        id_set_path = 7106,
        id_splash = 7107,
        id_cursor = 7108,
        id_aspect = 7109,
        id_crossfade = 7110,
        id_affect_preload = 7111,
        id_raise = 7112,
        id_fade_in = 7113,
    };

    // The start-up set choice's items.
    enum startup_set { open_nothing = 0, open_last_set = 1, open_specific_set = 2 };

    explicit zvt_windowsmiscpage(wxWindow* notebook);

    // The wheel target list offers the receiver address examples, none
    // chosen; its text stays as it is.
    void list_wheel_targets();
    // The set field and its button are enabled exactly while "Specific Set"
    // is chosen; the field keeps its text.
    void match_startup_set();
    // Each asks for a file; one chosen replaces its field's whole text,
    // anything else changes nothing.
    void browse_showfile();
    void browse_clip();
    void browse_set();

private:
    wxSizer* build_showfile_box();
    wxSizer* build_wheel_box();
    wxSizer* build_clip_box();
    wxSizer* build_set_row();
    wxSizer* build_modes_row();
    wxSizer* build_switches();
    void browse(wxTextCtrl& field, const char* title, const char* proposed);

    wxTextCtrl* field_showfile = nullptr;
    wxComboBox* wheel_target = nullptr;
    wxTextCtrl* field_clip = nullptr;
    wxRadioBox* startup_set_choice = nullptr;
    wxTextCtrl* field_set = nullptr;
    wxButton* button_set = nullptr;
};
