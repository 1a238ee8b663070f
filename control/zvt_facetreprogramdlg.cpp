/*
 * Builds the facet assignment dialog: one row holding the catching button, OK and Cancel, with
 * every key pressed or released in the dialog forwarded to the global keyboard device. The caller
 * sets the button's text and mode with set_event_text and reads it back with get_event_text. The
 * device's fill_learn_windows relabels the button when the next event arrives.
 */
#include "control/zvt_facetreprogramdlg.h"

#include "control/zvt_iokeyboard.h"
#include "core/zvt_globals.h"
#include "widgets/zvt_charcatchingbutton.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

zvt_facetreprogramdlg::zvt_facetreprogramdlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxPoint& position, const wxSize& size)
    : wxDialog(parent, id, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
    catching = new zvt_charcatchingbutton(this);
    ok = new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                      "button");
    cancel = new wxButton(this, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, "button");
    Bind(wxEVT_BUTTON, &zvt_facetreprogramdlg::OnCatchButton, this, catching_id);
    Bind(wxEVT_KEY_UP, &zvt_facetreprogramdlg::OnKeyUp, this);
    Bind(wxEVT_KEY_DOWN, &zvt_facetreprogramdlg::OnKeyDown, this);
    // The title set here replaces the one passed to the constructor.
    apply_properties();
    arrange_controls();
}

void zvt_facetreprogramdlg::apply_properties() {
    SetTitle(_("Facet Assignment"));
}

void zvt_facetreprogramdlg::arrange_controls() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(catching, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(ok, 0, wxALL, 5);
    row->Add(cancel, 0, wxALL, 5);
    SetAutoLayout(true);
    SetSizer(row);
    // Fit sizes the dialog to the row, and SetSizeHints keeps it from being shrunk below that
    // size.
    row->Fit(this);
    row->SetSizeHints(this);
    Layout();
}

void zvt_facetreprogramdlg::set_event_text(const wxString& text, bool keyboard) {
    catching->SetLabel(text);
    if (keyboard)
        catching->SetDefault();
    else
        catching->Disable();
}

wxString zvt_facetreprogramdlg::get_event_text() const {
    return catching->GetLabel();
}

// A click learns nothing; only an event of the device does.
void zvt_facetreprogramdlg::OnCatchButton(wxCommandEvent&) {}

void zvt_facetreprogramdlg::OnKeyUp(wxKeyEvent& event) {
    if (global_iokeyboard)
        global_iokeyboard->on_key(event, false);
    // Skip lets the key continue to the dialog's usual handling, so the device sees the key
    // without taking it from the dialog.
    event.Skip();
}

void zvt_facetreprogramdlg::OnKeyDown(wxKeyEvent& event) {
    if (global_iokeyboard)
        global_iokeyboard->on_key(event, true);
    event.Skip();
}
