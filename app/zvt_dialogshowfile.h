#pragma once
// "Assemble a Showfile": one text field per member file of a show file and
// OK/Cancel. The dialog writes nothing; its creator reads the fields after
// it ended with OK.

#include "core/zvt_showfile.h"

#include <wx/dialog.h>

#include <array>

class wxTextCtrl;

class zvt_dialogshowfile : public wxDialog {
public:
    zvt_dialogshowfile(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // The member's text field.
    wxTextCtrl* get_field(zvt_showfile::member which) const { return fields[which]; }
    // The fields' texts as they stand.
    zvt_showfile get_showfile() const;

private:
    std::array<wxTextCtrl*, zvt_showfile::member_count> fields{};
};
