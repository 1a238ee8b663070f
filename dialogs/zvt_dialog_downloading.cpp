/*
 * Builds the shader download dialog: a two-column list inside a box headed with the server text,
 * and the Ready button, which the event table routes to OnReady. The shader dialog drives it: it
 * fetches the listing through list_connection, points current_transfer at each pack's connection
 * while that pack is transferred, and polls keep_going, which only OnReady clears.
 */
#include "dialogs/zvt_dialog_downloading.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

zvt_dialog_downloading::zvt_dialog_downloading(wxWindow* parent, wxWindowID id, const wxString&,
                                               const wxString& server, const wxPoint& position,
                                               const wxSize& size)
    : wxDialog(parent, id, wxEmptyString, position, size, wxDEFAULT_DIALOG_STYLE) {
    auto* box =
        new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Downloading from ") + server), wxVERTICAL);
    list = new wxListCtrl(box->GetStaticBox(), id_list, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxSUNKEN_BORDER);
    ready = new wxButton(box->GetStaticBox(), id_ready, _("Ready"));
    apply_properties();
    arrange_controls(box);
    // Columns are added after the layout. The trailing spaces widen the name header, and the
    // autosize then takes that header's width for the column.
    list->InsertColumn(0, _("Shader name") + wxString(18, ' '), wxLIST_FORMAT_LEFT);
    list->InsertColumn(1, _("Success"), wxLIST_FORMAT_LEFT);
    list->SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
    list->SetColumnWidth(1, wxLIST_AUTOSIZE_USEHEADER);
}

// The client goes before the windows.
zvt_dialog_downloading::~zvt_dialog_downloading() {
    list_connection.Close();
}

void zvt_dialog_downloading::apply_properties() {
    SetTitle(_("Updating shaders ... "));
    SetSize(410, 320);
}

void zvt_dialog_downloading::arrange_controls(wxStaticBoxSizer* box) {
    box->Add(list, 1, wxEXPAND | wxALL, 5);
    box->Add(ready, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(box);
    Layout();
}

void zvt_dialog_downloading::add_row(const wxString& name) {
    list->InsertItem(0, name);
}

void zvt_dialog_downloading::set_outcome(bool success) {
    // add_row always inserts at index 0, so the newest row is row 0, and this writes the outcome
    // of the pack added last.
    list->SetItem(0, 1, success ? "success" : "fail");
}

void zvt_dialog_downloading::OnReady(wxCommandEvent& event) {
    // Abort is called only while a pack's connection is set, and clearing keep_going makes the
    // shader dialog take no further pack.
    if (current_transfer)
        current_transfer->Abort();
    keep_going = false;
    Close();
    event.Skip();
}

// clang-format off
wxBEGIN_EVENT_TABLE(zvt_dialog_downloading, wxDialog)
    EVT_BUTTON(zvt_dialog_downloading::id_ready, zvt_dialog_downloading::OnReady)
wxEND_EVENT_TABLE()
    // clang-format on
