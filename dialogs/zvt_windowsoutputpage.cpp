/*
 * Builds the "Output Window" page. It holds two switches; a "Size and Position" row with four spin
 * fields and a "do!" button; and a "Go Fullscreen" choice beside a three-by-three grid of
 * placement buttons. placements() is the single table that links each placement button's id, label
 * and keyword; the grid builder and mark_placement both index it in the same order. The dialog
 * calls match_placement_mode after the radio choice changes, calls mark_placement after a
 * placement is picked, and reads geometry for "do!".
 */
#include "dialogs/zvt_windowsoutputpage.h"

#include "dialogs/zvt_fixedwidth.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// Bounds of the x and y fields. The negative least value allows a place left of or above the main
// screen.
const int output_place_least = -1000;
const int output_place_most = 10000;
// Until the page is built; then 0 .. 4096.
const int output_size_least_at_first = 10;
const int output_size_least = 0;
const int output_size_most = 4096;
// Fixed width of the "do!" button.
const int apply_button_width = 30;

wxSpinCtrl* output_field(wxWindow* page, int id, const char* text, int least, int most) {
    // The last argument sets each field's initial value to its least value.
    return new wxSpinCtrl(page, id, text, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, least, most,
                          least);
}

wxStaticText* output_label(wxWindow* page, const char* text) {
    return new wxStaticText(page, wxID_ANY, wxGetTranslation(text));
}

// Empty, always disabled: they only hold the placement grid's corners.
wxButton* placement_filler(wxWindow* box) {
    // No handler is bound to wxID_ANY here, and the filler is disabled at once, so it never
    // reacts.
    auto* filler = new wxButton(box, wxID_ANY, wxEmptyString);
    filler->Disable();
    return filler;
}

} // namespace

const std::array<zvt_windowsoutputpage::t_placement, 5>& zvt_windowsoutputpage::placements() {
    // The order here decides which grid cell each button takes and which index mark_placement
    // compares, so reordering the entries moves the buttons.
    static const std::array<t_placement, 5> all{{
        {id_top, "Top", "top"},
        {id_left, "Left", "left"},
        {id_center, "Center", "center"},
        {id_right, "Right", "right"},
        {id_bottom, "Bottom", "bottom"},
    }};
    return all;
}

// Controls are made in their tab order, each as it is laid out.
zvt_windowsoutputpage::zvt_windowsoutputpage(wxWindow* notebook) : wxPanel(notebook, wxID_ANY) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(20, 20);
    auto* switches = new wxBoxSizer(wxHORIZONTAL);
    auto* open = new wxCheckBox(this, id_open, _("Open Output Window"));
    switches->Add(open, 0, wxALL, 5);
    switches->Add(new wxCheckBox(this, id_decoration, _("Remove Window Decoration(r)")), 0, wxALL, 5);
    column->Add(switches, 0, wxEXPAND);
    column->Add(20, 20);
    build_size_row(column);
    column->Add(20, 20);

    auto* placement_row = new wxBoxSizer(wxHORIZONTAL);
    // This button has no wxRB_GROUP, so it joins the group started by size_and_position in
    // build_size_row, which runs before it.
    fullscreen = new wxRadioButton(this, id_fullscreen, _("Go Fullscreen at Location (recommended for ATI)"));
    placement_row->Add(fullscreen, 0, wxALL, 5);
    placement_row->Add(20, 20);
    placement_row->Add(build_placement_box(), 0, wxALL, 5);
    column->Add(placement_row, 0, wxEXPAND);
    SetSizer(column);

    open->SetValue(true);
    // Fullscreen is the starting choice, so size_and_position begins unchosen.
    fullscreen->SetValue(true);
    // Made with the main window's least size, then opened down to 0.
    for (wxSpinCtrl* size : {fields[2], fields[3]})
        size->SetRange(output_size_least, output_size_most);
}

void zvt_windowsoutputpage::build_size_row(wxSizer* column) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    size_and_position =
        new wxRadioButton(this, id_size_and_position, _("Size and Position (recommended NVidia)"),
                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    row->Add(size_and_position, 0, wxALL, 5);
    // fields[0] to fields[3] are x, y, width and height in that order; geometry and the range
    // reset at the end of the constructor rely on it.
    fields[0] = output_field(this, id_x, "0", output_place_least, output_place_most);
    row->Add(fields[0], 0, wxALL, 5);
    row->Add(output_label(this, "X"), 0, wxALL, 5);
    row->Add(output_label(this, "Y"), 0, wxALL, 5);
    fields[1] = output_field(this, id_y, "0", output_place_least, output_place_most);
    row->Add(fields[1], 0, wxALL, 5);
    row->Add(output_label(this, "Width"), 0, wxALL, 5);
    fields[2] = output_field(this, id_width, "", output_size_least_at_first, output_place_most);
    row->Add(fields[2], 0, wxALL, 5);
    row->Add(output_label(this, "Height"), 0, wxALL, 5);
    fields[3] = output_field(this, id_height, "10", output_size_least_at_first, output_place_most);
    row->Add(fields[3], 0, wxALL, 5);
    auto* apply = new wxButton(this, id_apply, _("do!"));
    set_fixed_width(*apply, apply_button_width);
    row->Add(apply, 0, wxALL, 5);
    column->Add(row, 0, wxEXPAND);
}

// Filled row by row: filler, Top, filler / Left, Center, Right / filler,
// Bottom, filler.
wxSizer* zvt_windowsoutputpage::build_placement_box() {
    auto* box =
        new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Relative to Main Screen")), wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    // Three rows by three columns; the loop below fills all nine cells, one per pass.
    auto* grid = new wxGridSizer(3, 3, 0, 0);
    std::size_t next = 0;
    // Corners hold fillers, the other cells the placements in their order.
    for (int cell = 0; cell < 9; ++cell) {
        // Cells 0, 2, 6 and 8 are the corners and get fillers. Cells 1, 3, 4, 5 and 7 take
        // placements 0 to 4, that is Top, Left, Center, Right and Bottom, so next ends at exactly
        // 5.
        if (cell % 2 == 0 && cell != 4) {
            grid->Add(placement_filler(in), 0, wxALIGN_CENTER);
            continue;
        }
        const t_placement& placement = placements()[next];
        placement_buttons[next] = new wxButton(in, placement.id, wxGetTranslation(placement.label));
        grid->Add(placement_buttons[next++], 0, wxALIGN_CENTER);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(20, 20);
    row->Add(grid, 1, wxEXPAND);
    // The larger 40-pixel spacers on the right and below, against 20 on the left and above, leave
    // the grid off centre inside the box.
    row->Add(40, 40);
    box->Add(20, 20);
    box->Add(row, 1, wxEXPAND);
    box->Add(40, 40);
    return box;
}

void zvt_windowsoutputpage::match_placement_mode() {
    const bool sized = size_in_use();
    // Exactly one of the two sets is enabled: the fields when sized is true, the placement buttons
    // when it is false.
    for (wxSpinCtrl* field : fields)
        field->Enable(sized);
    for (wxButton* placement : placement_buttons)
        placement->Enable(!sized);
    // Choosing one of the two drops the other.
    if (!sized)
        fullscreen->SetValue(true);
}

void zvt_windowsoutputpage::mark_placement(int id) {
    for (std::size_t i = 0; i < placement_buttons.size(); ++i) {
        const wxString plain = placements()[i].label;
        // Only the button whose id matches gets brackets. For example, id_left makes the second
        // button read "[Left]" and the other four show their plain table labels.
        placement_buttons[i]->SetLabel(placements()[i].id == id ? "[" + plain + "]" : plain);
    }
}

wxRect zvt_windowsoutputpage::geometry() const {
    // Disabled fields are still read, so in fullscreen mode this returns the values the fields
    // last held.
    return wxRect(fields[0]->GetValue(), fields[1]->GetValue(), fields[2]->GetValue(), fields[3]->GetValue());
}

bool zvt_windowsoutputpage::size_in_use() const {
    return size_and_position->GetValue();
}
