/*
 * Builds the widget value dialog and links its controls to the bound widget through a weak
 * pointer. Typed text is kept in entered_text; applying parses it, falls back to the widget's
 * present value for text that is no finite float, and writes it as the scaled or the normalised
 * value depending on real_range. The arrows never keep a position of their own: each press steps
 * entered_text by a hundredth of the shown range, clamped to it, and applies it when "update while
 * typing" is ticked. The helpers that read or write the widget check that it still lives.
 */
#include "dialogs/zvt_widgetdialog.h"

#include "core/zvt_numbertext.h"
#include "widgets/zvt_widget.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace {

wxString four_decimals(double value) {
    return wxString::FromUTF8(zvt_numbertext::from_double_fixed(value, 4));
}

} // namespace

zvt_widgetdialog::zvt_widgetdialog(wxWindow* parent, wxWindowID id, const wxString&, const wxPoint& position,
                                   const wxSize& size)
    : wxDialog(parent, id, wxEmptyString, position, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
    notebook = new wxNotebook(this, wxID_ANY);
    page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    value_label = new wxStaticText(page, wxID_ANY, _("Enter Value"));
    // Decimal text beside arrows: the arrows' own integer position means
    // nothing, each press steps the text instead.
    value_field = new wxTextCtrl(page, id_value, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB);
    // Shares id_value with the field, so the event table's spin entries are bound by that id; its
    // range and wrap only bound a position the handlers ignore.
    value_arrows =
        new wxSpinButton(page, id_value, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_WRAP);
    value_arrows->SetRange(0, 100);
    range01_button =
        new wxRadioButton(page, id_range01, _("0..1 Range"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    real_button = new wxRadioButton(page, id_real, _("Real (eg. Framenumbers)"));
    update_while_typing_box = new wxCheckBox(page, wxID_ANY, _("update while typing"));
    update_button = new wxButton(page, id_update, _("update"));
    close_button = new wxButton(this, id_close, _("Close"));
    set_properties();
    do_layout();
}

void zvt_widgetdialog::set_properties() {
    SetTitle(_("Widget Settings"));
    value_field->SetFocus();
    // Matches real_range's start value, so the dialog opens in "Real" mode.
    real_button->SetValue(true);
    update_while_typing_box->SetValue(true);
    // Typing applies at once while the box is ticked, so the button starts disabled.
    update_button->Disable();
    close_button->SetDefault();
}

void zvt_widgetdialog::do_layout() {
    auto* grid = new wxFlexGridSizer(3, 2, 5, 5);
    auto* field = new wxBoxSizer(wxHORIZONTAL);
    field->Add(value_field, 0, wxALIGN_CENTER_VERTICAL);
    field->Add(value_arrows, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(value_label, 0, wxALL, 5);
    grid->Add(field, 0, wxALL, 5);
    grid->Add(range01_button, 0, wxALL, 5);
    grid->Add(real_button, 0, wxALL, 5);
    grid->Add(update_while_typing_box, 0, wxALL, 5);
    grid->Add(update_button, 0, wxALL, 5);
    page->SetSizer(grid);
    grid->Fit(page);
    notebook->AddPage(page, _("Enter Value"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(notebook, 1, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(close_button, 0, wxALL, 5);
    column->Add(row, 0, wxEXPAND);
    SetSizer(column);
    column->Fit(this);
    column->SetSizeHints(this);
    Layout();
    Centre();
}

void zvt_widgetdialog::set_widget(const zvt_wptr<zvt_widget>& target) {
    widget = target;
    // Dereferences the new pointer directly; entered_text is cleared so that text left from an
    // earlier widget is not parsed by a later arrow press or update.
    value_field->ChangeValue(four_decimals(real_range ? widget->get_scaled_value() : widget->get_value()));
    entered_text.clear();
    double lower = 0.0;
    double upper = 1.0;
    shown_range(lower, upper);
    value_label->SetLabel("Enter Value\n" + four_decimals(lower) + " .. " + four_decimals(upper));
}

void zvt_widgetdialog::shown_range(double& lower, double& upper) const {
    lower = 0.0;
    upper = 1.0;
    // Only "Real" mode with a living widget asks the widget; otherwise the range stays 0 to 1.
    if (real_range && widget.get())
        widget.get()->get_range(lower, upper);
}

float zvt_widgetdialog::current_value() const {
    const zvt_widget* target = widget.get();
    if (!target)
        return 0.0f;
    return real_range ? target->get_scaled_value() : target->get_value();
}

// A text that is no finite number, in single precision too, stands for the
// present value, so nothing changes.
float zvt_widgetdialog::parse_value(const wxString& text) const {
    const std::optional<double> number = zvt_numbertext::to_double_whole(text.ToStdString());
    const float value = number ? static_cast<float>(*number) : 0.0f;
    // A double such as 1e39 is finite but overflows to infinity as a float, so it too keeps the
    // present value.
    return number && std::isfinite(value) ? value : current_value();
}

void zvt_widgetdialog::set_current_value(float value) {
    zvt_widget* target = widget.get();
    if (!target)
        return;
    if (real_range)
        target->set_scaled_value(value);
    else
        target->set_value(value);
}

void zvt_widgetdialog::apply_text() {
    set_current_value(parse_value(entered_text));
    // Focus goes back to the field, for example after a click on "update".
    value_field->SetFocus();
}

void zvt_widgetdialog::step(bool up) {
    double lower = 0.0;
    double upper = 1.0;
    shown_range(lower, upper);
    // A hundredth of the range: 0 to 1 steps by 0.01 and 0 to 250 by 2.5. The clamp then keeps
    // 0.995 plus 0.01 at 1, so the value stops at either end.
    const float amount = static_cast<float>((upper - lower) * 0.01) * (up ? 1.0f : -1.0f);
    const float value = std::clamp(parse_value(entered_text) + amount, float(lower), float(upper));
    // Keeping the stepped text lets the next press continue from it. ChangeValue sends no text
    // event, so on_text does not apply it; the arrow handlers do that themselves.
    entered_text = four_decimals(value);
    value_field->ChangeValue(entered_text);
}

void zvt_widgetdialog::on_range_mode(wxCommandEvent& event) {
    real_range = event.GetId() == id_real;
    // Reshows the value and the range label in the new mode; without a widget only the flag
    // changes.
    if (widget.get())
        set_widget(widget);
}

void zvt_widgetdialog::on_update_while_typing(wxCommandEvent&) {
    // The button is needed only when typing does not apply.
    update_button->Enable(!update_while_typing_box->GetValue());
    value_field->SetFocus();
}

void zvt_widgetdialog::on_update(wxCommandEvent&) {
    apply_text();
}

void zvt_widgetdialog::on_close(wxCommandEvent&) {
    // Ends a modal run with id_close; otherwise it hides the window and keeps it.
    if (IsModal())
        EndModal(id_close);
    else
        Hide();
}

void zvt_widgetdialog::on_text(wxCommandEvent&) {
    // Both typing and Enter arrive here; with the box unticked the text is only kept until
    // "update" is pressed.
    entered_text = value_field->GetValue();
    if (update_while_typing_box->GetValue())
        apply_text();
}

void zvt_widgetdialog::on_spin_up(wxSpinEvent& event) {
    // Vetoing keeps the arrows' position where it was.
    event.Veto();
    step(true);
    if (update_while_typing_box->GetValue())
        apply_text();
}

void zvt_widgetdialog::on_spin_down(wxSpinEvent& event) {
    event.Veto();
    step(false);
    if (update_while_typing_box->GetValue())
        apply_text();
}

// The arrows' own position changes step nothing: the presses above did.
void zvt_widgetdialog::on_spin(wxSpinEvent&) {}

// clang-format off
wxBEGIN_EVENT_TABLE(zvt_widgetdialog, wxDialog)
    EVT_RADIOBUTTON(zvt_widgetdialog::id_range01, zvt_widgetdialog::on_range_mode)
    EVT_RADIOBUTTON(zvt_widgetdialog::id_real, zvt_widgetdialog::on_range_mode)
    EVT_CHECKBOX(wxID_ANY, zvt_widgetdialog::on_update_while_typing)
    EVT_BUTTON(zvt_widgetdialog::id_update, zvt_widgetdialog::on_update)
    EVT_BUTTON(zvt_widgetdialog::id_close, zvt_widgetdialog::on_close)
    EVT_TEXT_ENTER(zvt_widgetdialog::id_value, zvt_widgetdialog::on_text)
    EVT_TEXT(zvt_widgetdialog::id_value, zvt_widgetdialog::on_text)
    EVT_SPIN_UP(zvt_widgetdialog::id_value, zvt_widgetdialog::on_spin_up)
    EVT_SPIN_DOWN(zvt_widgetdialog::id_value, zvt_widgetdialog::on_spin_down)
    EVT_SPIN(zvt_widgetdialog::id_value, zvt_widgetdialog::on_spin)
wxEND_EVENT_TABLE()
    // clang-format on
