/*
 * Builds the "Misc" page from six sizer builders, one per row or box, called top to bottom in the
 * constructor. The builders keep pointers to the controls the page changes later. The dialog
 * reaches the other controls by window id. Three browse handlers share one file request through
 * browse. match_startup_set and list_wheel_targets are the page's only state-dependent behaviour,
 * and the dialog must call them.
 */
#include "dialogs/zvt_windowsmiscpage.h"

#include "control/zvt_receiveraddresses.h"
#include "core/zvt_arraystring.h"
#include "core/zvt_questions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <initializer_list>

namespace {

// Width in pixels of the show-file and set-path fields; misc_short_field is the width of the clip
// field and the wheel combo box.
const int misc_long_field = 400;
const int misc_short_field = 300;
// Before the examples come in.
const int wheel_list_placeholders = 16;
const int wheel_slider_width = 200;
// Range of the wheel sensitivity slider; it starts at the least value, 1.
const int sensitivity_least = 1;
const int sensitivity_most = 1000;
// Upper bound in milliseconds of the fade-in spin field, which runs from 0.
const int fade_in_most = 100000;

// Each text is passed through the translation catalogue at build time, so the items show in the
// running locale.
wxArrayString misc_translated(std::initializer_list<const char*> texts) {
    wxArrayString list;
    for (const char* text : texts)
        list.Add(wxGetTranslation(text));
    return list;
}

// The choices in one row.
wxRadioBox* misc_radio(wxWindow* parent, int id, const char* title, std::initializer_list<const char*> items,
                       int chosen) {
    // With wxRA_SPECIFY_COLS the major dimension is the column count, so giving it items.size()
    // puts every item in one row; for example, three items give three columns and one row.
    auto* radio = new wxRadioBox(parent, id, wxGetTranslation(title), wxDefaultPosition, wxDefaultSize,
                                 misc_translated(items), int(items.size()), wxRA_SPECIFY_COLS);
    // chosen must be a valid index into items, or wxRadioBox will not accept the selection.
    radio->SetSelection(chosen);
    return radio;
}

wxTextCtrl* misc_field(wxWindow* parent, int id, int width) {
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
}

wxButton* misc_browse_button(wxWindow* parent, int id) {
    return new wxButton(parent, id, _("..."));
}

wxStaticBoxSizer* misc_group(wxWindow* page, const char* title) {
    // The static box is created on the page. Callers then make the box's controls children of the
    // box itself (GetStaticBox), which is how wxStaticBoxSizer expects them to be parented.
    return new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, wxGetTranslation(title)), wxVERTICAL);
}

} // namespace

zvt_windowsmiscpage::zvt_windowsmiscpage(wxWindow* notebook) : wxPanel(notebook, wxID_ANY) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(build_showfile_box(), 0, wxEXPAND | wxALL, 5);
    column->Add(build_wheel_box(), 0, wxEXPAND | wxALL, 5);
    column->Add(build_clip_box(), 0, wxEXPAND | wxALL, 5);
    auto* tooltips_row = new wxBoxSizer(wxHORIZONTAL);
    tooltips_row->Add(
        misc_radio(this, id_tooltips, "Show Tooltips", {"None", "Inside Deleter", "Close to Mouse"}, 0), 0,
        wxLEFT, 5);
    // Proportion 1 lets this row take the page's spare vertical space; every other row keeps its
    // natural height.
    column->Add(tooltips_row, 1, wxALL, 5);
    column->Add(build_set_row(), 0, wxEXPAND | wxALL, 5);
    column->Add(build_modes_row(), 0, wxEXPAND | wxALL, 5);
    column->Add(build_switches(), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 20);
    SetSizer(column);
}

wxSizer* zvt_windowsmiscpage::build_showfile_box() {
    wxStaticBoxSizer* box = misc_group(this, "default showfile");
    wxWindow* in = box->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(in, wxID_ANY, _("On start, load showfile ..")), 0, wxALL, 5);
    field_showfile = misc_field(in, id_showfile, misc_long_field);
    row->Add(field_showfile, 0, wxALL, 5);
    row->Add(misc_browse_button(in, id_browse_showfile), 0, wxALL, 5);
    box->Add(row, 0, wxEXPAND);
    return box;
}

wxSizer* zvt_windowsmiscpage::build_wheel_box() {
    wxStaticBoxSizer* box = misc_group(this, "The Mousewheel Controls ...");
    wxWindow* in = box->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxArrayString placeholders;
    // The wxArrayString::Add overload with a count appends wheel_list_placeholders copies of the
    // empty string.
    placeholders.Add(wxString(), wheel_list_placeholders);
    wheel_target = new wxComboBox(in, id_wheel_target, wxEmptyString, wxDefaultPosition,
                                  wxSize(misc_short_field, -1), placeholders, wxCB_DROPDOWN);
    wheel_target->SetSelection(0);
    row->Add(wheel_target, 0, wxEXPAND | wxALL, 3);
    // The slider is not stored as a member; the dialog reaches it through id_wheel_sensitivity.
    row->Add(new wxSlider(in, id_wheel_sensitivity, sensitivity_least, sensitivity_least, sensitivity_most,
                          wxDefaultPosition, wxSize(wheel_slider_width, -1)),
             0);
    box->Add(row, 0, wxEXPAND);
    return box;
}

wxSizer* zvt_windowsmiscpage::build_clip_box() {
    wxStaticBoxSizer* box = misc_group(this, "Default Clip (when dragging from Deleter to Editor)");
    wxWindow* in = box->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    field_clip = misc_field(in, id_clip, misc_short_field);
    row->Add(field_clip, 0);
    row->Add(misc_browse_button(in, id_browse_clip), 0, wxLEFT, 5);
    box->Add(row, 0, wxEXPAND);
    return box;
}

wxSizer* zvt_windowsmiscpage::build_set_row() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    startup_set_choice = misc_radio(this, id_startup_set, "On Start, Open",
                                    {"Nothing", "Last Set", "Specific Set"}, open_last_set);
    row->Add(startup_set_choice, 0);
    field_set = misc_field(this, id_set_path, misc_long_field);
    row->Add(field_set, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    button_set = misc_browse_button(this, id_browse_set);
    row->Add(button_set, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    return row;
}

wxSizer* zvt_windowsmiscpage::build_modes_row() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(misc_radio(this, id_scale_mode, "Layer Scale Mode",
                        {"fill", "fill , keep aspect", "1:1 media size"}, 0),
             0, wxLEFT, 5);
    row->Add(misc_radio(this, id_repeat_mode, "Layer Repeat Mode",
                        {"no repeat", "x repeat", "y repeat", "xy repeat"}, 0),
             0, wxLEFT, 5);
    return row;
}

// Filled row by row. "Force media aspect ratio" stays disabled: it only
// carries its setting through the dialog.
wxSizer* zvt_windowsmiscpage::build_switches() {
    // Three rows by three columns gives nine cells, filled in this order: six check boxes, the
    // fade-in label, its spin field, and a 10 by 10 spacer that completes the last row.
    auto* grid = new wxGridSizer(3, 3, 0, 0);
    auto check = [this](int id, const char* label) {
        return new wxCheckBox(this, id, wxGetTranslation(label));
    };
    grid->Add(check(id_splash, "Show Splash"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(check(id_cursor, "Show tiny cursor in output window(r)"), 0, wxALL | wxALIGN_CENTER_VERTICAL,
              5);
    // This check box is kept in a local variable rather than passed straight to the grid, so it
    // can be disabled before it is added.
    wxCheckBox* aspect = check(id_aspect, "Force media aspect ratio");
    aspect->Disable();
    grid->Add(aspect, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(check(id_crossfade, "Crossfade on start"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(check(id_affect_preload, "Layer moves affect preload"), 0, wxALL, 5);
    grid->Add(check(id_raise, "Raise output window on start"), 0, wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Layer fade in time (ms)")), 0,
              wxALL | wxALIGN_CENTER_VERTICAL, 2);
    grid->Add(new wxSpinCtrl(this, id_fade_in, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                             fade_in_most, 0),
              0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(10, 10);
    return grid;
}

// The examples are addresses, not translated.
void zvt_windowsmiscpage::list_wheel_targets() {
    // The text is saved first because Clear also empties the combo box's edit field.
    const wxString text = wheel_target->GetValue();
    wheel_target->Clear();
    wheel_target->Append(
        make_array_string(receiver_address_examples.data(), receiver_address_examples.size()));
    // ChangeValue restores the text without sending a text-changed event, so the dialog's handlers
    // do not see this refill as an operator edit.
    wheel_target->ChangeValue(text);
}

void zvt_windowsmiscpage::match_startup_set() {
    // The set field and its button are enabled only for open_specific_set; "Nothing" and "Last
    // Set" disable both.
    const bool specific = startup_set_choice->GetSelection() == open_specific_set;
    field_set->Enable(specific);
    button_set->Enable(specific);
}

void zvt_windowsmiscpage::browse_showfile() {
    browse(*field_showfile, "Startup Showfile", "*.zvtshowfile");
}

void zvt_windowsmiscpage::browse_clip() {
    browse(*field_clip, "Default Clip", "*.*");
}

void zvt_windowsmiscpage::browse_set() {
    browse(*field_set, "Default Set", "*.zvs");
}

// Every file is listed; the proposed name only hints at the kind. Nothing
// checks the file chosen.
void zvt_windowsmiscpage::browse(wxTextCtrl& field, const char* title, const char* proposed) {
    // title becomes the file dialog's message, and proposed becomes its default file name.
    zvt_questions::file_request request;
    request.message = title;
    request.default_file = proposed;
    // The wildcard "*" is what lists every file.
    request.wildcard = "*";
    request.style = wxFD_OPEN;
    // The request's parent is the top-level window that contains the page.
    request.parent = wxGetTopLevelParent(this);
    const zvt_questions::file_answer answer = zvt_questions::choose_file(request);
    // Only the first returned path is used. ChangeValue replaces the field's text without a
    // text-changed event.
    if (answer.chosen && !answer.paths.empty())
        field.ChangeValue(answer.paths[0]);
}
