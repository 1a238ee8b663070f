#pragma once
// A small tool window for typing the value of one canvas widget: as its
// normalised value ("0..1 Range") or in the widget's own range ("Real"),
// applied while typing or by "update", stepped by a hundredth of the range
// with the field's arrows. Every value goes to the widget at once; "Close"
// only hides the window. An owner makes it, binds a widget and shows it.
// Numbers are written and read in the C locale. GUI thread only.

#include "core/zvt_wptr.h"

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxNotebook;
class wxPanel;
class wxRadioButton;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
class zvt_widget;

class zvt_widgetdialog : public wxDialog {
public:
    static constexpr int id_value = 6999;
    static constexpr int id_range01 = 7000;
    static constexpr int id_real = 7002;
    static constexpr int id_update = 7004;
    static constexpr int id_close = 7006;

    // The title passed is replaced by the dialog's own.
    zvt_widgetdialog(wxWindow* parent, wxWindowID id, const wxString& title,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Shows the widget's value in the mode chosen; throws the weak pointer's
    // "Null pointer" for an empty one.
    void set_widget(const zvt_wptr<zvt_widget>& target);

    wxTextCtrl& get_value_field() const { return *value_field; }
    wxStaticText& get_value_label() const { return *value_label; }

private:
    void set_properties();
    void do_layout();

    float current_value() const;
    float parse_value(const wxString& text) const;
    void set_current_value(float value);
    void apply_text();
    void step(bool up);
    // (0, 1), or the widget's own range in "Real" mode.
    void shown_range(double& lower, double& upper) const;

    void on_range_mode(wxCommandEvent& event);
    void on_update_while_typing(wxCommandEvent& event);
    void on_update(wxCommandEvent& event);
    void on_close(wxCommandEvent& event);
    void on_text(wxCommandEvent& event);
    void on_spin_up(wxSpinEvent& event);
    void on_spin_down(wxSpinEvent& event);
    void on_spin(wxSpinEvent& event);

    zvt_wptr<zvt_widget> widget;
    wxStaticText* value_label;
    wxTextCtrl* value_field;
    wxSpinButton* value_arrows;
    wxRadioButton* range01_button;
    wxRadioButton* real_button;
    wxCheckBox* update_while_typing_box;
    wxButton* update_button;
    wxPanel* page;
    wxNotebook* notebook;
    wxButton* close_button;
    bool real_range = true;
    wxString entered_text;

    wxDECLARE_EVENT_TABLE();
};
