// muParser before any wx header: both define _T, and muParser needs its own.
#include <muParser.h>

#include "dialogs/zvt_routedialog.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_route.h"

#include <tinyxml.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The favourites and the typing switch are kept under this one settings path.
const char* const settings_path = "/routeediting/";
const char* const update_setting = "updatewhiletyping";
const char* const favourite_element = "favourite";
const char* const expression_attribute = "expression";
// Only its children are stored: the name never reaches the settings.
const char* const vehicle_element = "unused_vehicle";

const char* const help_text =
    "You can enter an expression here.\nEither you choose an expression from the list OR "
    "you type your own.\n\nAll incoming values have the range [0..1] and all \noutgoing "
    "Values should have the same range.";

// Each example is translated and listed as it stands, note included. They fill the list only while
// no favourite is stored.
const char* const example_lines[] = {
    "1.0 * x                         // the simplest - just pass",
    "1.0 - x                         // the negative",
    "0.5                             // a fix value",
    "sin(x*6)                        // simple bounce",
    "mod(delta,2)*.5                 // half speed",
    "mod(delta,8)*.125               // quarter speed",
};

// The status field's minimum size in pixels.
constexpr int status_width = 254;
constexpr int status_height = 60;
constexpr int status_point_size = 8;
constexpr int border = 5;

// Reads the switch afresh on every call, defaulting to on, and holds the store only for the read.
bool update_while_typing() {
    Singleton<zvt_config>::scoped store;
    return store->get_bool(settings_path, update_setting, true);
}

} // namespace

// Text, enter and max-length events of the status field are passed on unchanged. Edits, enters and
// list picks in the formula field all run the check.
wxBEGIN_EVENT_TABLE(zvt_routedialog, wxDialog) EVT_CHECKBOX(wxID_ANY, zvt_routedialog::on_update_while_typing)
    EVT_TEXT_MAXLEN(zvt_routedialog::id_status, zvt_routedialog::on_status_event)
        EVT_TEXT_ENTER(zvt_routedialog::id_status, zvt_routedialog::on_status_event)
            EVT_TEXT(zvt_routedialog::id_status, zvt_routedialog::on_status_event)
                EVT_BUTTON(zvt_routedialog::id_favourite, zvt_routedialog::on_ok_add_favourite)
                    EVT_TEXT(zvt_routedialog::id_formula, zvt_routedialog::on_formula_changed)
                        EVT_TEXT_ENTER(zvt_routedialog::id_formula, zvt_routedialog::on_formula_changed)
                            EVT_COMBOBOX(zvt_routedialog::id_formula, zvt_routedialog::on_formula_changed)
                                wxEND_EVENT_TABLE()

    // The route and the parser are in place before any control is filled:
    // filling the formula field already runs the check.
    zvt_routedialog::zvt_routedialog(wxWindow* parent, wxWindowID id, const wxString&, zvt_route& edited,
                                     const wxPoint& position, const wxSize& size)
    : wxDialog(parent, id, wxEmptyString, position, size, wxDEFAULT_DIALOG_STYLE), route(&edited),
      parser(std::make_unique<mu::Parser>()) {
    help_label = new wxStaticText(this, id_help, wxGetTranslation(help_text));
    expression_combo = new wxComboBox(this, id_formula, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      examples(), wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    update_check = new wxCheckBox(this, wxID_ANY, _("update while typing"));
    // Reads as correct until the first check replaces it.
    status_text = new wxTextCtrl(this, id_status, _("Syntax OK"), wxDefaultPosition, wxDefaultSize,
                                 wxTE_READONLY | wxTE_CHARWRAP);
    ok_button = new wxButton(this, wxID_OK, _("OK"));
    favourite_button = new wxButton(this, id_favourite, _("OK + add to favourites"));
    cancel_button = new wxButton(this, wxID_CANCEL, _("Cancel"));
    set_properties();
    do_layout();
    // Set before the formula is filled: filling runs the check, which applies a passing formula
    // only when this box is ticked.
    update_check->SetValue(update_while_typing());
    fill_formula_field();
}

zvt_routedialog::~zvt_routedialog() = default;

wxArrayString zvt_routedialog::examples() {
    wxArrayString lines;
    for (const char* line : example_lines)
        lines.Add(wxGetTranslation(line));
    return lines;
}

wxString zvt_routedialog::get_formula() const {
    // The combo's current text, whether picked from the list or typed.
    return expression_combo->GetValue();
}

void zvt_routedialog::set_properties() {
    SetTitle(_("Expression Editor"));
    // Selects the first example; fill_formula_field replaces the value afterwards.
    expression_combo->SetSelection(0);
    status_text->SetMinSize(wxSize(status_width, status_height));
    status_text->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    status_text->SetFont(
        wxFont(status_point_size, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    ok_button->SetDefault();
}

void zvt_routedialog::do_layout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(help_label, 0, wxALL | wxEXPAND, border);
    auto* formula_row = new wxBoxSizer(wxHORIZONTAL);
    formula_row->Add(expression_combo, 1, wxALL | wxEXPAND, border);
    formula_row->Add(update_check, 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    column->Add(formula_row, 1, wxEXPAND, 0);
    column->Add(status_text, 0, wxALL | wxEXPAND, border);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {ok_button, favourite_button, cancel_button})
        buttons->Add(button, 0, wxALL, border);
    column->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    SetSizer(column);
    // Fit sizes the dialog to its contents and SetSizeHints keeps it from shrinking below that.
    column->Fit(this);
    column->SetSizeHints(this);
    Layout();
    Centre();
}

// Everything from the first favourite on is listed, whatever its name; an
// element without an expression gives an empty entry.
void zvt_routedialog::fill_formula_field() {
    TiXmlElement stored("");
    {
        Singleton<zvt_config>::scoped store;
        // The store is held only while the element is read; it is released before the combo is
        // touched.
        stored = store->get_element(settings_path);
    }
    const TiXmlElement* first = stored.FirstChildElement(favourite_element);
    // With no stored favourite, the translated examples stay listed.
    if (first) {
        expression_combo->Clear();
        for (const TiXmlElement* entry = first; entry; entry = entry->NextSiblingElement()) {
            const char* expression = entry->Attribute(expression_attribute);
            expression_combo->Append(wxString::FromUTF8(expression ? expression : ""));
        }
    }
    // Shows the route's own formula; this change fires the check.
    expression_combo->SetValue(route->get_formula());
}

void zvt_routedialog::on_formula_changed(wxCommandEvent&) {
    zvt_route* edited = route.get();
    // With no route, or with the stored switch off, edits are neither checked nor applied.
    if (!edited || !update_while_typing())
        return;
    const wxString typed = expression_combo->GetValue();
    // The check gets its own string, so the route later receives the text exactly as typed,
    // whatever compile_expression does with its argument.
    wxString checked = typed;
    try {
        edited->compile_expression(checked, *parser);
    } catch (mu::Parser::exception_type& e) {
        // A parse error shows the parser's message and leaves the route's expression as it was.
        status_text->SetValue(wxString::FromUTF8(e.GetMsg()));
        return;
    }
    status_text->SetValue("Syntax Ok.");
    // Only a passing check with the box ticked changes the route, marked as coming from the
    // editor.
    if (update_check->IsChecked())
        edited->set_expression(typed, zvt_route::t_origin::editor);
}

void zvt_routedialog::on_update_while_typing(wxCommandEvent& event) {
    {
        Singleton<zvt_config>::scoped store;
        // The switch is written as soon as it changes, not on OK.
        store->set_bool(settings_path, update_setting, update_check->IsChecked());
    }
    // Skip lets further handlers see the toggle too.
    event.Skip();
}

void zvt_routedialog::on_ok_add_favourite(wxCommandEvent&) {
    TiXmlElement vehicle(vehicle_element);
    // Every listed entry plus the current text is saved, so an already listed formula is added
    // again. With no favourites yet, the listed examples are saved as well.
    wxArrayString favourites = expression_combo->GetStrings();
    favourites.Add(expression_combo->GetValue());
    for (const wxString& text : favourites) {
        TiXmlElement favourite(favourite_element);
        favourite.SetAttribute(expression_attribute, text.utf8_string());
        vehicle.InsertEndChild(favourite);
    }
    {
        Singleton<zvt_config>::scoped store;
        // Written before the dialog ends, so the next dialog to open lists these.
        store->set_element(settings_path, vehicle);
    }
    // Ends with OK, so the caller treats it like the plain OK button.
    EndDialog(wxID_OK);
}

void zvt_routedialog::on_status_event(wxCommandEvent& event) {
    // Passes status field events on untouched.
    event.Skip();
}
