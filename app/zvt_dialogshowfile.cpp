/*
 * Builds the "Assemble a Showfile" dialog as a two-column grid with one label and one text field
 * per show-file member, above the standard OK and Cancel buttons. get_showfile then copies every
 * field's text into a zvt_showfile, member by member, in the same order the constructor made the
 * fields.
 */
#include "app/zvt_dialogshowfile.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Wide enough for an absolute path.
const int field_width = 480;

// A value outside the seven listed members falls through the switch and gets an empty label.
wxString member_label(zvt_showfile::member which) {
    switch (which) {
    case zvt_showfile::setfile:
        return _("Set file");
    case zvt_showfile::preloadfile:
        return _("Preload file");
    case zvt_showfile::playlistfile:
        return _("Playlist file");
    case zvt_showfile::keystonefile:
        return _("Keystone file");
    case zvt_showfile::midifile:
        return _("MIDI mappings file");
    case zvt_showfile::dmxfile:
        return _("DMX mappings file");
    case zvt_showfile::keyboardfile:
        return _("Keyboard mappings file");
    }
    return wxString();
}

} // namespace

zvt_dialogshowfile::zvt_dialogshowfile(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& pos, const wxSize& size)
    : wxDialog(parent, id, title, pos, size) {
    // Two columns with gaps of 8 pixels across and 4 down; labels go in column 0 and fields in
    // column 1.
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
    // Only the field column widens when the dialog grows; the labels keep their width.
    grid->AddGrowableCol(1);
    // The int loop is cast to member, so the members must run from 0 to member_count - 1 without
    // gaps; fields is indexed the same way.
    for (int which = 0; which < zvt_showfile::member_count; ++which) {
        grid->Add(new wxStaticText(this, wxID_ANY, member_label(zvt_showfile::member(which))), 0,
                  wxALIGN_CENTER_VERTICAL);
        fields[which] =
            new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(field_width, -1));
        grid->Add(fields[which], 1, wxEXPAND);
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 10);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // The dialog's first size fits the grid, the 480-pixel fields and the 10-pixel borders.
    SetSizerAndFit(column);
}

zvt_showfile zvt_dialogshowfile::get_showfile() const {
    zvt_showfile showfile;
    // Each member is set, including members whose field was left empty.
    for (int which = 0; which < zvt_showfile::member_count; ++which)
        showfile.set(zvt_showfile::member(which), fields[which]->GetValue());
    return showfile;
}
