/*
 * Builds the "Main Window" page: a pair of radio buttons chooses between remembering the last
 * place and size or giving them, and four spin fields hold x, y, width and height. The constructor
 * lays out the controls and picks "Remember". The dialog calls match_specify_choice so the fields'
 * enabled state follows the choice, and reads the fields through geometry.
 */
#include "dialogs/zvt_windowsmainpage.h"

#include "dialogs/zvt_fixedwidth.h"

#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace {

// Each field gets this fixed pixel width, whatever its range.
const int main_field_width = 100;
// All four fields share this upper bound; the lower bound is 0 for the place and main_size_least
// for the size.
const int main_place_most = 10000;
const int main_size_least = 10;

// Filled by the opener; until then empty at 0.
wxSpinCtrl* main_field(wxWindow* page, int id, int least) {
    auto* field = new wxSpinCtrl(page, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                 least, main_place_most, 0);
    set_fixed_width(*field, main_field_width);
    return field;
}

} // namespace

// Controls are made in their tab order, each as it is laid out.
zvt_windowsmainpage::zvt_windowsmainpage(wxWindow* notebook) : wxPanel(notebook, wxID_ANY) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts the group that specify joins, so choosing one radio button clears the
    // other.
    remember = new wxRadioButton(this, id_remember, _("Remember Last Position And Size"), wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
    column->Add(remember, 0, wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    specify = new wxRadioButton(this, id_specify, _("Specify Size and Position"));
    row->Add(specify, 0, wxALL, 5);
    field_x = main_field(this, id_x, 0);
    row->Add(field_x, 0, wxALL, 5);
    row->Add(new wxStaticText(this, wxID_ANY, _("X")), 0, wxALL, 5);
    row->Add(new wxStaticText(this, wxID_ANY, _("Y")), 0, wxALL, 5);
    field_y = main_field(this, id_y, 0);
    row->Add(field_y, 0, wxALL, 5);
    row->Add(new wxStaticText(this, wxID_ANY, _("Width")), 0, wxALL, 5);
    field_width = main_field(this, id_width, main_size_least);
    row->Add(field_width, 0, wxALL, 5);
    row->Add(new wxStaticText(this, wxID_ANY, _("Height")), 0, wxALL, 5);
    field_height = main_field(this, id_height, main_size_least);
    row->Add(field_height, 0, wxALL, 5);
    column->Add(row, 0, wxEXPAND);
    SetSizer(column);
    // "Remember" is the starting choice, but the fields stay enabled until match_specify_choice
    // runs.
    remember->SetValue(true);
}

void zvt_windowsmainpage::match_specify_choice() {
    const bool specified = specify->GetValue();
    for (wxSpinCtrl* field : {field_x, field_y, field_width, field_height})
        field->Enable(specified);
}

wxRect zvt_windowsmainpage::geometry() const {
    // Disabled fields are still read, so the rectangle is whatever the fields last held.
    return wxRect(field_x->GetValue(), field_y->GetValue(), field_width->GetValue(),
                  field_height->GetValue());
}
