/*
 * Builds the VIOSO page on the same three-column grid as the SDI page: a spacer row fixing the
 * column widths, the enable checkbox, a row of label, path field and browse button, and the help
 * text. browse_spl_file puts a chosen file's path into the field. The field is the only control
 * the page keeps a pointer to; the dialog finds the others by their window ids.
 */
#include "dialogs/zvt_windowsviosopage.h"

#include "core/zvt_questions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Shown under the file row through the translation catalogue, so a translation must keep the line
// breaks it needs.
const char* const vioso_help = "For VIOSO automatic output geometry and color correction you need\n"
                               "the VIOSO expert software available from www.vioso.com.\n\n"
                               "1. Start VIOSO Expert\n2. Do automatic calibration\n3. Export .spl file\n"
                               "4. Open .spl file here, mark VIOSO correction as enabled and restart.";

// Each call adds fixed 100 by 20 spacers, used to push the next control into the wanted column.
void vioso_blank_cells(wxFlexGridSizer* grid, int count) {
    for (int i = 0; i < count; ++i)
        grid->Add(100, 20);
}

} // namespace

// Controls are made in their tab order.
zvt_windowsviosopage::zvt_windowsviosopage(wxWindow* notebook) : wxPanel(notebook, wxID_ANY) {
    auto* grid = new wxFlexGridSizer(9, 3, 0, 0);
    grid->Add(100, 20);
    grid->Add(350, 20);
    grid->Add(100, 20);
    // One blank cell moves the checkbox into the middle column.
    vioso_blank_cells(grid, 1);
    grid->Add(new wxCheckBox(this, id_enable, _("Enable VIOSO(c) corrected result (r)")), 0, wxALL, 2);
    vioso_blank_cells(grid, 1);
    grid->Add(new wxStaticText(this, wxID_ANY, _("SPL File")), 0, wxALL | wxALIGN_CENTER, 2);
    // Kept in field_path so browse_spl_file can write the chosen path into it.
    field_path = new wxTextCtrl(this, id_path, wxEmptyString);
    grid->Add(field_path, 0, wxEXPAND | wxALL, 2);
    grid->Add(new wxButton(this, id_browse, _("...")), 0, wxEXPAND | wxALL, 2);
    vioso_blank_cells(grid, 1);
    grid->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation(vioso_help)), 0, wxALL, 2);
    // Blank cells after the help text only fill out the grid below it.
    vioso_blank_cells(grid, 11);
    SetSizer(grid);
}

void zvt_windowsviosopage::browse_spl_file() {
    zvt_questions::file_request request;
    request.message = _("Load Vioso Correction File");
    request.wildcard = "*.spl";
    request.style = wxFD_OPEN;
    const zvt_questions::file_answer answer = zvt_questions::choose_file(request);
    // A cancelled dialog or an answer without paths leaves the field unchanged and shows no
    // message.
    if (!answer.chosen || answer.paths.empty())
        return;
    // ChangeValue sets the text without sending a text-change event, so only the restart message
    // follows.
    field_path->ChangeValue(answer.paths[0]);
    zvt_questions::message_request restart;
    restart.message = _("New VIOSO SPL File: Please restart");
    restart.caption = _("New VIOSO SPL File");
    restart.style = wxOK | wxCENTRE;
    zvt_questions::message_box(restart);
}
