#pragma once
// The entry page of the settings area: "Hints" on the marks the settings
// dialogs put behind option names, and "About" with the version and the
// libraries the program uses. OK and Cancel are the toolkit's own; the dialog
// handles nothing itself. GUI thread only.

#include <wx/dialog.h>

class wxButton;
class wxNotebook;
class wxPanel;
class wxStaticText;

class zvt_dialog_about : public wxDialog {
public:
    // The title passed is replaced by the dialog's own.
    zvt_dialog_about(wxWindow* parent, wxWindowID id, const wxString& title,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    static wxString hints_text();
    static wxString about_text();

    wxNotebook& get_notebook() const { return *notebook; }

private:
    void apply_properties();
    void arrange_controls();

    wxNotebook* notebook;
    wxPanel* hints_page;
    wxPanel* about_page;
    wxStaticText* hints;
    wxStaticText* about;
    wxButton* ok;
    wxButton* cancel;
};
