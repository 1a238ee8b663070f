/*
 * Builds a dialog with a text area that takes all spare room and, centred below it, Close and
 * Clear buttons with a 5-pixel border. Close carries wxID_OK, so wxDialog's own handling closes
 * it; Clear is bound through the event table to a handler that does nothing.
 */
#include "control/zvt_jsconsole.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

zvt_jsconsole::zvt_jsconsole(wxWindow* parent, wxWindowID id, const wxString&, const wxPoint& position,
                             const wxSize& size)
    : wxDialog(parent, id, wxEmptyString, position, size, wxDEFAULT_DIALOG_STYLE) {
    text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    auto* close = new wxButton(this, wxID_OK, _("Close"));
    auto* clear = new wxButton(this, id_clear, _("Clear"));
    // The title argument is not used; this title always shows.
    SetTitle(_("Javascript Console"));
    SetSize(500, 300);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(text, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(close, 0, wxALL, 5);
    buttons->Add(clear, 0, wxALL, 5);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(column);
    Layout();
    Centre();
}

// Consumed, so the click goes no further.
void zvt_jsconsole::OnClear(wxCommandEvent&) {}

// clang-format off
wxBEGIN_EVENT_TABLE(zvt_jsconsole, wxDialog)
    EVT_BUTTON(id_clear, zvt_jsconsole::OnClear)
wxEND_EVENT_TABLE()
    // clang-format on
