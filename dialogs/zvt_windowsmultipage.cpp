/*
 * Builds the multi-window page: a preview panel above a four-column grid. Each grid row holds a
 * blank cell, a label, a control and a help text, for the window count, the shared resolution,
 * stretch or repeat, and performance. Only the preview is kept as a member; the dialog and the
 * preview reach the four controls by window id. refresh_preview repaints the preview after a
 * change.
 */
#include "dialogs/zvt_windowsmultipage.h"

#include "dialogs/zvt_fixedwidth.h"
#include "dialogs/zvt_wxPanel.h"

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <initializer_list>

namespace {

// Fixed width of the radio boxes and the slider, so the grid's control column lines up; the
// resolution choice uses multi_choice_width.
const int multi_control_width = 165;
const int multi_choice_width = 160;
// The performance slider runs from 0 to this value, giving three tick positions, 0, 1 and 2.
const int performance_most = 2;

wxArrayString multi_translated(std::initializer_list<const char*> texts) {
    wxArrayString list;
    for (const char* text : texts)
        list.Add(wxGetTranslation(text));
    return list;
}

// Untitled, the choices in one row.
wxRadioBox* multi_radio(wxWindow* page, int id, std::initializer_list<const char*> items) {
    // The title is empty, and the major dimension is items.size() with wxRA_SPECIFY_COLS, so all
    // items sit in one row. For example, the window count's five items give five columns.
    auto* radio = new wxRadioBox(page, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 multi_translated(items), int(items.size()), wxRA_SPECIFY_COLS);
    set_fixed_width(*radio, multi_control_width);
    // Every radio box starts at its first item: "0" windows, or "Stretch".
    radio->SetSelection(0);
    return radio;
}

wxStaticText* multi_text(wxWindow* page, const char* text) {
    return new wxStaticText(page, wxID_ANY, wxGetTranslation(text));
}

// A row of the grid: a blank cell, the label, the control and its help.
void multi_row(wxFlexGridSizer* grid, wxStaticText* label, wxWindow* control, int control_border,
               wxStaticText* help) {
    // The 100 by 20 spacer fills the first column, which indents each row.
    grid->Add(100, 20);
    grid->Add(label, 0, wxALL, 5);
    grid->Add(control, 0, wxALL, control_border);
    grid->Add(help, 0, wxALL, 5);
}

} // namespace

// Controls are made in their tab order.
zvt_windowsmultipage::zvt_windowsmultipage(wxWindow* notebook) : wxPanel(notebook, wxID_ANY) {
    preview = new zvt_wxPanel(this, id_preview);
    // Four columns match multi_row's four Adds per row, and its four calls fill the four rows. The
    // 5-pixel gaps separate both rows and columns.
    auto* grid = new wxFlexGridSizer(4, 4, 5, 5);
    wxStaticText* windows_label = multi_text(this, "Number Of Windows");
    wxRadioBox* windows = multi_radio(this, id_windows, {"0", "1", "2", "3", "4"});
    multi_row(
        grid, windows_label, windows, 0,
        multi_text(this, "Number of Windows.\n'1' is recommended for Editing, use 2..4 during the Show"));
    wxStaticText* resolution_label = multi_text(this, "Window Resolution");
    auto* resolution = new wxChoice(this, id_resolution, wxDefaultPosition, wxDefaultSize,
                                    multi_translated({"800x600", "1024x768"}));
    set_fixed_width(*resolution, multi_choice_width);
    // The resolution choice starts at 1024x768, the second item, matching the resolution enum.
    resolution->SetSelection(resolution_1024x768);
    multi_row(grid, resolution_label, resolution, 5,
              multi_text(this, "Window Resolution in pixels.\nAll Windows have the same Resolution"));
    wxStaticText* stretch_label = multi_text(this, "Stretch/Repeat");
    wxRadioBox* stretch = multi_radio(this, id_stretch, {"Stretch", "Repeat"});
    multi_row(grid, stretch_label, stretch, 0,
              multi_text(this, "'Stretch' stretches across all windows,\n'Repeat' repeats on each Window"));
    wxStaticText* performance_label = multi_text(this, "Performance");
    auto* performance = new wxSlider(this, id_performance, 0, 0, performance_most, wxDefaultPosition,
                                     wxDefaultSize, wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    set_fixed_width(*performance, multi_control_width);
    multi_row(grid, performance_label, performance, 0,
              multi_text(this, "Quality (This affects the internal rendering resolution.)"));

    auto* grid_row = new wxBoxSizer(wxHORIZONTAL);
    grid_row->Add(grid, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The preview alone has proportion 1, so it takes all spare height while the grid keeps its
    // natural height.
    column->Add(preview, 1, wxEXPAND);
    column->Add(grid_row, 0, wxEXPAND);
    auto* page_row = new wxBoxSizer(wxHORIZONTAL);
    page_row->Add(column, 1, wxEXPAND);
    SetSizer(page_row);
}

void zvt_windowsmultipage::refresh_preview() {
    // Passing true erases the background before the preview repaints.
    preview->Refresh(true);
}
