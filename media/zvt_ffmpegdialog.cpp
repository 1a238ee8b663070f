/*
 * Builds the dialog that asks whether a movie plays through the external or the internal codec,
 * and runs its button clicks. Both buttons carry the standard wxWidgets identities, so wxDialog's
 * own OK and Cancel handling ends the modal loop and the button's identity becomes the return
 * value. The constructor lays out the widgets first and then binds only the external button's
 * click, which does nothing but pass the event on. After the dialog ends, the caller reads
 * remember() to learn whether the operator kept the answer for this file.
 */
#include "media/zvt_ffmpegdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

// Stops the build if the two button identities ever stop being 5101 and 5100, the values the
// dialog returns for external and internal.
static_assert(zvt_ffmpegdialog::external_id == 5101 && zvt_ffmpegdialog::internal_id == 5100,
              "the dialog's identities are stored answers' meaning");

zvt_ffmpegdialog::zvt_ffmpegdialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& position, const wxSize& size)
    : wxDialog(parent, id, title, position, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxDialogNameStr) {
    SetTitle(_("Load Cached or Uncached"));
    make_layout();
    // Only the external button is bound here; the internal button has wxID_OK and reaches
    // wxDialog's default OK handling without a binding.
    Bind(wxEVT_BUTTON, &zvt_ffmpegdialog::OnLoadUncached, this, external_id);
}

void zvt_ffmpegdialog::make_layout() {
    auto* heading = new wxStaticText(this, wxID_ANY, _("Choose Internal vs. External Codec"),
                                     wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    auto* top_line = new wxStaticLine(this, wxID_ANY);
    auto* external_text =
        new wxStaticText(this, wxID_ANY, _("External Codec:\n  - No capture process\n  - Audio\n"));
    auto* internal_text = new wxStaticText(
        this, wxID_ANY,
        _("Internal Codec:\n  - Full Performance\n  - Full Speed Control incl. Slomo\n  - Capture process "
          "needed\n  - No Audio\n"));
    auto* middle_line = new wxStaticLine(this, wxID_ANY);
    auto* advice = new wxStaticText(this, wxID_ANY, _("In Doubt, Choose 'External'"));
    auto* bottom_line = new wxStaticLine(this, wxID_ANY);
    auto* external_button = new wxButton(this, external_id, _("External Codec"));
    auto* internal_button = new wxButton(this, internal_id, _("Internal Codec"));
    remember_box = new wxCheckBox(this, wxID_ANY, _("Remember for this file"));

    heading->SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false));
    remember_box->SetValue(true);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(heading, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
    column->Add(top_line, 0, wxEXPAND, 0);
    auto* descriptions = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    // A 180 by 5 spacer at the top of each description column gives that column a minimum width of
    // 180 pixels, and proportion 1 on both columns splits the row's width equally.
    left->Add(180, 5, 0, 0, 0);
    left->Add(external_text, 0, wxALL, 2);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(180, 5, 0, 0, 0);
    right->Add(internal_text, 0, wxALL, 2);
    descriptions->Add(left, 1, wxEXPAND, 0);
    descriptions->Add(right, 1, wxEXPAND, 0);
    column->Add(descriptions, 0, wxEXPAND, 0);
    column->Add(middle_line, 0, wxEXPAND, 0);
    column->Add(advice, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
    column->Add(bottom_line, 0, wxEXPAND, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(external_button, 0, wxALL, 2);
    buttons->Add(internal_button, 0, wxALL, 2);
    buttons->Add(remember_box, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    SetSizer(column);
    // Fit sizes the dialog to the sizer's minimum so every line of text shows, and Centre then
    // places the dialog in the centre.
    column->Fit(this);
    Layout();
    Centre();
}

bool zvt_ffmpegdialog::remember() const {
    return remember_box->GetValue();
}

// Skip passes the click on to wxDialog's default handler for wxID_CANCEL, which ends the dialog
// with that code; without the Skip the click would be used up here and the dialog would stay open.
void zvt_ffmpegdialog::OnLoadUncached(wxCommandEvent& event) {
    event.Skip();
}
