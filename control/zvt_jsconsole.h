#pragma once
// The script console of the input settings dialog: a text area with "Close"
// and "Clear". Scripts are switched off, so nothing writes to it and "Clear"
// has nothing to clear. GUI thread only.

#include <wx/dialog.h>

class wxTextCtrl;

class zvt_jsconsole : public wxDialog {
public:
    static constexpr int id_clear = 7027;

    zvt_jsconsole(wxWindow* parent, wxWindowID id, const wxString& title,
                  const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    wxTextCtrl& get_text() const { return *text; }

private:
    void OnClear(wxCommandEvent& event);

    wxTextCtrl* text;

    wxDECLARE_EVENT_TABLE();
};
