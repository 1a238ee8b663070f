/*
 * Builds the SDI output page as a three-column flex grid. A first row of fixed-size spacers sets
 * the column widths, and each later row holds one control in the middle column between two blank
 * cells. Each choice lists its entries translated and starts on the first one. The page only
 * creates the controls under their window ids; nothing here reads or stores their values.
 */
#include "dialogs/zvt_windowssdipage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include <initializer_list>

namespace {

// The entries are exact, runs of spaces included.
const std::initializer_list<const char*> sdi_signal_formats = {
    "487i    59.94Hz  (SMPTE259) NTSC", "576i    50.00Hz  (SMPTE259) PAL", "720p    59.94Hz  (SMPTE296)",
    "720p    60.00Hz  (SMPTE296)",      "1035i   59.94Hz  (SMPTE260)",     "1035i   60.00Hz  (SMPTE260)",
    "1080i   50.00Hz  (SMPTE295)",      "1080i   50.00Hz  (SMPTE274)",     "1080i   59.94Hz  (SMPTE274)",
    "1080i   60.00Hz  (SMPTE274)",      "1080PsF 23.976Hz (SMPTE274)",     "1080PsF 24.00Hz  (SMPTE274)",
    "1080PsF 25.00Hz  (SMPTE274)",      "1080PsF 30.00Hz  (SMPTE274)",     "1080p   23.976Hz (SMPTE274)",
    "1080p   24.00Hz  (SMPTE274)",      "1080p   25.00Hz  (SMPTE274)",     "1080p   29.97Hz  (SMPTE274)",
    "1080p   30.00Hz  (SMPTE274)",      "1080PsF 29.97Hz  (SMPTE274)",     "720p    50.00Hz  (SMPTE296)",
    "720p    30.00Hz  (SMPTE296)",      "720p    29.97Hz  (SMPTE296)",     "720p    25.00Hz  (SMPTE296)",
    "720p    24.00Hz  (SMPTE296)",      "720p    23.98Hz  (SMPTE296)",     "1080i   48.00Hz  (SMPTE296)",
    "1080i   47.96Hz  (SMPTE296)",      "1080PsF 23.98Hz  (SMPTE296)",
};

// A choice reports its selection as a position in this list, so inserting or reordering entries
// changes what each position names.
const std::initializer_list<const char*> sdi_data_formats = {
    "R8:G8:B8 => YCrCb  (4:4:4)",
    "R8:G8:B8:A8  => YCrCbA (4:4:4:4)",
    "R8:G8:B8:Z10 => YCrCbZ (4:4:4:4)",
    "R8:G8:B8 => YCrCb  (4:2:2)",
    "R8:G8:B8:A8 => YCrCbA (4:2:2:4)",
    "R8:G8:B8:Z10 => YCrCbZ (4:2:2:4)",
    "R8:G8:B8 => RGB    (4:4:4)",
    "R8:G8:B8:A8 => RGBA   (4:4:4:4)",
    "R8:G8:B8:Z10 => RGBZ   (4:4:4:4)",
    "Y10:CR10:CB10 => YCrCb  (4:4:4)",
    "Y10:CR8:CB8 => YCrCb  (4:4:4)",
    "Y10:CR8:CB8:A10 => YCrCbA (4:4:4:4)",
    "Y10:CR8:CB8:Z10 => YCrCbZ (4:4:4:4)",
    "R8:G8:B8 + R8:G8:B8  => YCrCb  (4:2:2 + 4:2:2)",
    "Y8:CR8:CB8 + Y8:CR8:CB8 => YCrCb  (4:2:2 + 4:2:2)",
};

// Each entry goes through the translation catalogue; an entry with no translation is shown as
// written.
wxChoice* sdi_choice(wxWindow* page, int id, std::initializer_list<const char*> entries) {
    wxArrayString list;
    for (const char* entry : entries)
        list.Add(wxGetTranslation(entry));
    auto* choice = new wxChoice(page, id, wxDefaultPosition, wxDefaultSize, list);
    // Selecting the first entry means the choice never opens with nothing selected.
    choice->SetSelection(0);
    return choice;
}

// The middle column's cell between two blanks.
void sdi_row(wxFlexGridSizer* grid, wxWindow* control, int flags, int border) {
    // With the header row, these 100 by 20 spacers keep both side columns 100 pixels wide, since a
    // flex grid column is as wide as its widest cell.
    grid->Add(100, 20);
    grid->Add(control, 0, flags, border);
    grid->Add(100, 20);
}

} // namespace

// Controls are made in their tab order.
zvt_windowssdipage::zvt_windowssdipage(wxWindow* notebook) : wxPanel(notebook, wxID_ANY) {
    // Nine rows of three columns with no gaps: the spacer row below plus the eight control rows.
    auto* grid = new wxFlexGridSizer(9, 3, 0, 0);
    grid->Add(100, 20);
    // This spacer fixes the middle column at 350 pixels, which the choices added with wxEXPAND
    // fill.
    grid->Add(350, 20);
    grid->Add(100, 20);
    // The checkbox gets a 2-pixel border, the other controls 5, so the checkbox sits closer to its
    // neighbours.
    sdi_row(grid, new wxCheckBox(this, id_enable, _("Enable SDI Output (r)")), wxALL, 2);
    sdi_row(grid, sdi_choice(this, id_signal_format, sdi_signal_formats), wxEXPAND | wxALL, 5);
    sdi_row(grid, sdi_choice(this, id_data_format, sdi_data_formats), wxEXPAND | wxALL, 5);
    sdi_row(grid,
            sdi_choice(this, id_sync_source,
                       {"No Sync", "SDI Sync  (Digital input)", "COMP Sync (Composite input)"}),
            wxEXPAND | wxALL, 5);
    sdi_row(grid, sdi_choice(this, id_sync_type, {"Auto", "Bi Level", "Tri Level"}), wxEXPAND | wxALL, 5);
    sdi_row(grid, sdi_choice(this, id_safe_area, {"Full Size", "Safe Action", "Safe Title"}),
            wxEXPAND | wxALL, 5);
    sdi_row(grid, new wxButton(this, id_reopen, _("Reopen SDI Output")), wxALL, 5);
    sdi_row(grid, new wxButton(this, id_state_info, _("Get SDI State Info")), wxALL, 5);
    SetSizer(grid);
}
