#pragma once
// "Showfile Dialog": one row per member file of a show file, each a path
// field and a "..." button that offers a file of the member's kind. The
// dialog checks and writes nothing; its creator reads the fields after it
// ended with OK. Every use starts with empty fields. GUI thread only.

#include "core/zvt_showfile.h"

#include <wx/dialog.h>

#include <array>

class wxButton;
class wxStaticText;
class wxTextCtrl;

class zvt_dialogshowfile : public wxDialog {
public:
    // Window ids of the browse buttons, one per member in member order: the
    // odd numbers from 6999.
    static constexpr int first_browse_id = 6999;
    static constexpr int field_width = 400;

    // The title given is replaced by the dialog's own.
    zvt_dialogshowfile(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // The member's path field.
    wxTextCtrl* get_field(zvt_showfile::member which) const { return fields[which]; }
    // The fields' texts as they stand.
    zvt_showfile get_showfile() const;
    static int browse_id(zvt_showfile::member which) { return first_browse_id + 2 * int(which); }

    // A chosen file replaces the row's path; a cancelled choice keeps it.
    void OnBrowseSet(wxCommandEvent& event);
    void OnBrowsePreload(wxCommandEvent& event);
    void OnBrowsePlaylist(wxCommandEvent& event);
    void OnBrowseKeystone(wxCommandEvent& event);
    void OnBrowseMidi(wxCommandEvent& event);
    void OnBrowseDmx(wxCommandEvent& event);
    void OnBrowseKeyboard(wxCommandEvent& event);

private:
    void apply_properties();
    void arrange_controls();
    void browse(zvt_showfile::member which);

    std::array<wxStaticText*, 3> headings{};
    std::array<wxStaticText*, zvt_showfile::member_count> labels{};
    std::array<wxTextCtrl*, zvt_showfile::member_count> fields{};
    std::array<wxButton*, zvt_showfile::member_count> browse_buttons{};
    wxButton* ok_button = nullptr;
    wxButton* cancel_button = nullptr;

    wxDECLARE_EVENT_TABLE();
};
