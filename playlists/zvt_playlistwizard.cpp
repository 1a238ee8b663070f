/*
 * Builds the controls the playlist wizards share and lays them out. The create_ functions make
 * child windows of the dialog without placing them. apply_defaults sets the title, the heading
 * font and the first selections, so it needs create_heading and create_settings to have run.
 * arrange_controls then puts the heading, the wizard's own rows, the shared rows and the fade-mode
 * box in a two-column grid inside the group box, with the buttons below in the order
 * create_buttons recorded.
 */
#include "playlists/zvt_playlistwizard.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// Upper bound of both fade spin controls, in milliseconds; zero is the lower bound.
constexpr int longest_fade_ms = 10000;

} // namespace

// The style has a caption, system menu and close box but no resize border, so the dialog's size
// comes from the fit in arrange_controls.
zvt_playlistwizard::zvt_playlistwizard(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& pos, const wxSize& size)
    : wxDialog(parent, id, title, pos, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog") {}

// Only makes the two windows; group is kept so arrange_controls can use the static box as its
// sizer's frame.
void zvt_playlistwizard::create_heading(const wxString& text) {
    group = new wxStaticBox(this, wxID_ANY, _("Playlist Creation Wizard"));
    heading = new wxStaticText(this, wxID_ANY, text);
}

wxStaticText* zvt_playlistwizard::create_label(const wxString& text) {
    return new wxStaticText(this, wxID_ANY, text);
}

// The text is set to first as well as the value, so the control shows it at once; min and max
// bound what the operator can enter.
wxSpinCtrl* zvt_playlistwizard::create_spin(int min, int max, int first) {
    return new wxSpinCtrl(this, wxID_ANY, wxString::Format("%d", first), wxDefaultPosition, wxDefaultSize,
                          wxSP_ARROW_KEYS, min, max, first);
}

void zvt_playlistwizard::create_settings() {
    fade_in_label = create_label(_("Fade In Time in Milliseconds"));
    fade_in = create_spin(0, longest_fade_ms, 0);
    fade_out_label = create_label(_("Fade Out Time in Milliseconds"));
    fade_out = create_spin(0, longest_fade_ms, 0);
    loop_label = create_label(_("Loop Mode"));
    const wxString loop_modes[] = {_("onestop"), _("loop")};
    // Index 0 is onestop and 1 is loop; apply_defaults selects onestop.
    loop_mode = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, loop_modes);
    const wxString fade_modes[] = {_("No Fade"), _("Auto Crossfade: Start Clip B when Clip A fades"),
                                   _("Manual Crossfade: Start Clip B on manual queue command")};
    // One column stacks the long captions; their order matches t_fade_mode, so a selection index
    // compares directly with no_fade, auto_crossfade and manual_crossfade.
    fade_mode = new wxRadioBox(this, wxID_ANY, _("Fade Mode"), wxDefaultPosition, wxDefaultSize, 3,
                               fade_modes, 1, wxRA_SPECIFY_COLS);
}

// Both pointers are set either way; buttons keeps their order, which arrange_controls places left
// to right.
void zvt_playlistwizard::create_buttons(bool create_first) {
    const auto make_create = [this] { create_button = new wxButton(this, wxID_OK, _("Create")); };
    const auto make_cancel = [this] { cancel_button = new wxButton(this, wxID_CANCEL, _("Cancel")); };
    if (create_first) {
        make_create();
        make_cancel();
        buttons = {create_button, cancel_button};
    } else {
        make_cancel();
        make_create();
        buttons = {cancel_button, create_button};
    }
}

void zvt_playlistwizard::apply_defaults(const wxString& title) {
    SetTitle(title);
    heading->SetFont(
        wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString));
    loop_mode->SetSelection(0);
    fade_mode->SetSelection(no_fade);
}

void zvt_playlistwizard::arrange_controls(const std::vector<t_row>& own_rows) {
    // The grid has two columns, label then control; the heading and the fade-mode box each share a
    // row with a 20x20 spacer filling the second cell.
    auto* outer = new wxStaticBoxSizer(group, wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->Add(heading, 0, wxALL, 2);
    grid->Add(20, 20);
    // Copied so the shared rows follow the wizard's own; two own rows, for example, give five
    // label rows after the heading.
    std::vector<t_row> rows = own_rows;
    rows.push_back({fade_in_label, fade_in, false});
    rows.push_back({fade_out_label, fade_out, false});
    rows.push_back({loop_label, loop_mode, true});
    for (const t_row& row : rows) {
        grid->Add(row.label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        // Only stretched rows, such as the loop choice, widen to the column; the spin controls
        // keep their own width.
        grid->Add(row.control, 0, (row.stretched ? wxEXPAND : 0) | wxALL, 2);
    }
    grid->Add(fade_mode, 0, 0, 0);
    grid->Add(20, 20);
    outer->Add(grid, 0, wxEXPAND | wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : buttons)
        row->Add(button, 0, wxALL, 2);
    outer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(outer);
    // Fit sizes the dialog to what the sizer needs, replacing the size passed to the constructor.
    outer->Fit(this);
    Layout();
}
