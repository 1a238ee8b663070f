#pragma once
// The "Expression Editor": where the operator edits the formula of one route.
// The formula field offers six examples, or the stored favourites instead.
// While "update while typing" is on, every change of the field is checked on
// a parser of the dialog's own, and a formula that passes goes to the route
// at once, so its target follows while the operator types. The dialog never
// applies the formula on OK: its opener reads the field then.
//
// The route may die while the dialog is open (a paint runs inside the modal
// loop, and an end removed by a remote request takes its routes along): the
// dialog holds it weakly and checks nothing once it is gone. Keeps
// "/routeediting/" "updatewhiletyping" and the favourites in the settings.
// GUI thread only.

#include "core/zvt_wptr.h"

#include <wx/dialog.h>

#include <memory>

namespace mu {
class Parser;
}
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;
class zvt_route;

class zvt_routedialog : public wxDialog {
public:
    enum {
        id_help = 1000,
        id_formula = 1001,
        id_status = 1002,
        id_favourite = 1004,
    };

    // The title passed is replaced by the dialog's own. The route must live
    // now; it may die later.
    zvt_routedialog(wxWindow* parent, wxWindowID id, const wxString& title, zvt_route& route,
                    const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~zvt_routedialog() override;

    // The six examples, each padded to 32 characters before its comment.
    static wxArrayString examples();

    wxString get_formula() const;
    wxComboBox& get_formula_field() const { return *expression_combo; }
    wxCheckBox& get_update_check() const { return *update_check; }
    wxTextCtrl& get_status() const { return *status_text; }

private:
    void set_properties();
    void do_layout();
    // The stored favourites replace the examples; then the route's formula
    // goes into the field.
    void fill_formula_field();

    // Typing, a chosen entry and Enter: checked, and applied when it passes
    // and the box is ticked. Enter never closes the dialog.
    void on_formula_changed(wxCommandEvent& event);
    void on_update_while_typing(wxCommandEvent& event);
    // Every listed entry and the field's text become the favourites; the
    // dialog ends as with OK.
    void on_ok_add_favourite(wxCommandEvent& event);
    void on_status_event(wxCommandEvent& event);

    zvt_wptr<zvt_route> route;
    std::unique_ptr<mu::Parser> parser;
    wxStaticText* help_label;
    wxComboBox* expression_combo;
    wxCheckBox* update_check;
    wxTextCtrl* status_text;
    wxButton* ok_button;
    wxButton* favourite_button;
    wxButton* cancel_button;

    wxDECLARE_EVENT_TABLE();
};
