#pragma once
// What the two playlist creation wizards share: a group box with a bold
// heading, the fade-in and fade-out times, the loop mode, the fade mode
// and the "Create" and "Cancel" buttons, laid out as a grid of labels and
// controls above the buttons. Plain forms: the toolkit ends the modal run
// with the button's id (the close box cancels), and the caller reads the
// controls afterwards. GUI thread only.

#include <wx/dialog.h>

#include <vector>

class wxButton;
class wxChoice;
class wxRadioBox;
class wxSpinCtrl;
class wxStaticBox;
class wxStaticText;

class zvt_playlistwizard : public wxDialog {
public:
    // Fade mode selections.
    enum t_fade_mode { no_fade = 0, auto_crossfade = 1, manual_crossfade = 2 };

    wxStaticBox* group = nullptr;
    wxStaticText* heading = nullptr;
    wxStaticText* fade_in_label = nullptr;
    wxSpinCtrl* fade_in = nullptr;
    wxStaticText* fade_out_label = nullptr;
    wxSpinCtrl* fade_out = nullptr;
    wxStaticText* loop_label = nullptr;
    wxChoice* loop_mode = nullptr;
    wxRadioBox* fade_mode = nullptr;
    wxButton* create_button = nullptr;
    wxButton* cancel_button = nullptr;

protected:
    // One label and its control in the grid; a stretched control takes the
    // column's width.
    struct t_row {
        wxWindow* label;
        wxWindow* control;
        bool stretched;
    };

    zvt_playlistwizard(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size);

    // The wizards make their controls in this order: the group box and the
    // heading, their own rows, the shared settings, the buttons.
    void create_heading(const wxString& text);
    void create_settings();
    // "Create" then "Cancel", or the other way round.
    void create_buttons(bool create_first);
    // A spin control with arrow keys, its text the first value.
    wxSpinCtrl* create_spin(int min, int max, int first);
    wxStaticText* create_label(const wxString& text);

    // The wizard's own title, the bold heading and the first loop and fade
    // modes.
    void apply_defaults(const wxString& title);
    // The wizard's own rows come between the heading and the shared ones.
    void arrange_controls(const std::vector<t_row>& own_rows);

private:
    std::vector<wxButton*> buttons;
};
