/*
 * Builds the modal "Stability and Performance" dialog from a notebook of two pages and handles its
 * controls' events. The constructor builds both pages, then arrange_dialog adds them as tabs and
 * places Ok and Cancel below. Most events are just skipped on. The watchdog box enables the
 * program and directory fields. The memory scheme and amount are written to the zvt_config
 * singleton at once, through the option that memory_amount() picks by scheme.
 */
#include "dialogs/zvt_dialogperfstab.h"

#include "core/zvt_arraystring.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialogoption.h"
#include "media/zvt_memorysettings.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using memory_settings = zvt_memorysettings;
// The fixed amount's slider ends well below what the budget takes.
const int fixed_slider_most = 2048;

const int field_width = 250;
// Lower and upper bound of both render spin fields, inclusive; the fields start at 800, inside
// this range.
const int render_least = 128;
const int render_most = 4096;
const int exact_output_resolution = 3;

wxStaticText* label(wxWindow* parent, const char* text) {
    return new wxStaticText(parent, wxID_ANY, wxGetTranslation(text));
}

// SetValue sends no checkbox event, so setting the start state here reaches no handler in the
// event table.
wxCheckBox* check(wxWindow* parent, int id, const char* text, bool checked) {
    auto* box = new wxCheckBox(parent, id, wxGetTranslation(text));
    box->SetValue(checked);
    return box;
}

wxSlider* slider(wxWindow* parent, int id, int value, int low, int high) {
    return new wxSlider(parent, id, value, low, high, wxDefaultPosition, wxDefaultSize,
                        wxSL_HORIZONTAL | wxSL_LABELS);
}

// One render axis: it starts at 800, the arrow keys step it, and it holds values from render_least
// to render_most, 128 to 4096.
wxSpinCtrl* render_field(wxWindow* parent, int id) {
    return new wxSpinCtrl(parent, id, _("800"), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                          render_least, render_most, 800);
}

} // namespace

// The notebook must exist before either page is built, since both pages are its children.
zvt_dialogperfstab::zvt_dialogperfstab(wxWindow* parent, wxWindowID id, const wxString&,
                                       const wxPoint& position, const wxSize& size)
    : wxDialog(parent, id, wxEmptyString, position, size, wxDEFAULT_DIALOG_STYLE) {
    notebook = new wxNotebook(this, wxID_ANY);
    wxWindow* stability = build_stability_page();
    wxWindow* performance = build_performance_page();
    SetTitle(_("Stability and Performance"));
    arrange_dialog(stability, performance);
}

// ---- construction ----

wxWindow* zvt_dialogperfstab::build_stability_page() {
    auto* page = new wxPanel(notebook);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // These two boxes are kept in no member: only their ids reach them, and their clicks are
    // skipped on.
    column->Add(check(page, id_errors, "Show error messages(r)", true), 0, wxALL, 3);
    column->Add(check(page, id_crashcallback, "Enable crash callback(r)", true), 0, wxALL, 3);
    // Kept as a member because OnWatchdog reads it; it starts checked, matching the program and
    // directory fields, which start enabled.
    checkbox_watchdog = check(page, id_watchdog, "Enable watchdog(r)", true);
    column->Add(checkbox_watchdog, 0, wxALL, 3);

    auto* program_box = new wxStaticBoxSizer(
        new wxStaticBox(page, wxID_ANY, _("1. A program(or script) to run and 2. The directory to run in")),
        wxHORIZONTAL);
    // Both fields are children of the static box rather than of the page, as wxStaticBoxSizer
    // expects for its contents.
    wxWindow* in = program_box->GetStaticBox();
    text_program = new wxTextCtrl(in, id_program, wxEmptyString, wxDefaultPosition, wxSize(field_width, -1));
    text_directory =
        new wxTextCtrl(in, id_directory, wxEmptyString, wxDefaultPosition, wxSize(field_width, -1));
    program_box->Add(text_program, 0, wxALL, 3);
    program_box->Add(text_directory, 0, wxALL, 3);
    column->Add(program_box, 0, wxEXPAND | wxALL, 3);
    page->SetSizer(column);
    return page;
}

// The resolution controls only show their settings: the opener stores them
// back as they were.
wxWindow* zvt_dialogperfstab::build_performance_page() {
    auto* page = new wxPanel(notebook);
    // Two columns, with 3 pixels between rows and 5 between columns; labels go left, controls
    // right, and only the right column grows.
    auto* grid = new wxFlexGridSizer(2, 3, 5);
    grid->AddGrowableCol(1);

    grid->Add(label(page, "Enable OpenGL VSync(r)"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(check(page, id_vsync, "(reduces horizontal tearing in fast moving footage)", false), 1,
              wxEXPAND);

    wxStaticText* resolution_label = label(page, "Target Resolution(p)");
    auto* resolution =
        new wxChoice(page, id_resolution, wxDefaultPosition, wxDefaultSize,
                     translated_array_string({"256x256", "512x512", "1024x1024", "2048x1024",
                                              "Exact Output Screen Resolution (Best)", "Custom Resolution"}));
    resolution->SetSelection(exact_output_resolution);
    grid->Add(resolution_label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(resolution, 1, wxEXPAND);

    wxStaticText* custom_label = label(page, "Custom Render Resolution X/Y (p)");
    wxSpinCtrl* render_x = render_field(page, id_render_x);
    wxSpinCtrl* render_y = render_field(page, id_render_y);
    auto* custom = new wxBoxSizer(wxHORIZONTAL);
    custom->Add(render_x, 1, wxEXPAND);
    custom->Add(render_y, 1, wxEXPAND);
    grid->Add(custom_label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(custom, 1, wxEXPAND);

    grid->Add(label(page, "Target Frame Rate(r)(p)"), 0, wxALIGN_CENTER_VERTICAL);
    // Frame rate and live update both span 1 to 100 and start at 25.
    grid->Add(slider(page, id_framerate, 25, 1, 100), 1, wxEXPAND);
    grid->Add(label(page, "Live Video Update(r)"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(slider(page, id_liveupdate, 25, 1, 100), 1, wxEXPAND);

    // These five stay disabled for the dialog's whole life, since nothing here enables them again;
    // they only show what is filled in.
    for (wxWindow* fixed :
         std::initializer_list<wxWindow*>{resolution, resolution_label, custom_label, render_x, render_y})
        fixed->Disable();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 3);
    column->Add(build_memory_box(page), 0, wxEXPAND | wxALL, 3);
    page->SetSizer(column);
    return page;
}

// Keeps the scheme radio box, unit label and amount slider as members for show_memory_scheme and
// the memory handlers. It starts on the fixed scheme with the fixed range.
wxSizer* zvt_dialogperfstab::build_memory_box(wxWindow* page) {
    auto* box = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, _("Memory (r)")), wxHORIZONTAL);
    wxWindow* in = box->GetStaticBox();
    radio_memory_scheme =
        new wxRadioBox(in, id_memory_scheme, _("Memory Allocation Scheme"), wxDefaultPosition, wxDefaultSize,
                       translated_array_string({"Fixed Amount Of Memory", "Relative Amount Of Memory"}), 1,
                       wxRA_SPECIFY_COLS);
    radio_memory_scheme->SetSelection(scheme_fixed);
    // A fixed width, so the unit's change does not move the slider.
    label_memory_unit = new wxStaticText(in, id_memory_unit, _("XXX"), wxDefaultPosition, wxSize(100, -1),
                                         wxST_NO_AUTORESIZE);
    label_memory_unit->SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    slider_memory_amount = slider(in, id_memory_amount, 0, memory_settings::fixed_least, fixed_slider_most);
    box->Add(radio_memory_scheme, 0, wxALL, 3);
    box->Add(20, 20);
    box->Add(label_memory_unit, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    box->Add(slider_memory_amount, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    return box;
}

// SetDefault makes Enter press Ok. Fit sizes the dialog to its contents, and SetSizeHints keeps it
// from being shrunk below that size.
void zvt_dialogperfstab::arrange_dialog(wxWindow* stability, wxWindow* performance) {
    notebook->AddPage(stability, _("Stability"));
    notebook->AddPage(performance, _("Performance"));
    auto* ok = new wxButton(this, wxID_OK, _("Ok"));
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    ok->SetDefault();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(notebook, 1, wxEXPAND | wxALL, 3);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(column);
    column->Fit(this);
    column->SetSizeHints(this);
    Layout();
    Centre();
}

// ---- handlers ----

void zvt_dialogperfstab::OnWatchdog(wxCommandEvent& event) {
    // The value is read from the box, not from the event; Skip lets any later handler see the
    // click too.
    const bool on = checkbox_watchdog->GetValue();
    text_program->Enable(on);
    text_directory->Enable(on);
    event.Skip();
}

// The range is set before the value, so a fixed amount is never clamped to
// the relative range on its way in.
void zvt_dialogperfstab::show_memory_scheme() {
    // Example: with the relative scheme the slider spans relative_least to relative_most and reads
    // % of Memory; fixed gives fixed_least to 2048 and MegaByte.
    if (relative_chosen()) {
        slider_memory_amount->SetRange(memory_settings::relative_least, memory_settings::relative_most);
        label_memory_unit->SetLabel("% of Memory");
    } else {
        slider_memory_amount->SetRange(memory_settings::fixed_least, fixed_slider_most);
        label_memory_unit->SetLabel("MegaByte");
    }
    // The scoped store holds the config singleton only for this block; fill gets it and this
    // dialog, whose slider the option names by id_memory_amount.
    Singleton<zvt_config>::scoped store;
    memory_amount().fill(*store, *this);
}

void zvt_dialogperfstab::OnMemoryScheme(wxCommandEvent& event) {
    {
        // The braces end this scoped store before show_memory_scheme opens its own, so the two
        // never overlap.
        Singleton<zvt_config>::scoped store;
        store->set_string(memory_settings::path, memory_settings::scheme,
                          relative_chosen() ? memory_settings::relative_scheme
                                            : memory_settings::fixed_scheme);
    }
    show_memory_scheme();
    event.Skip();
}

// Bound to the end of a scroll only, so a drag writes once when it ends, not at each step; the
// event is not skipped.
void zvt_dialogperfstab::OnMemoryAmount(wxScrollEvent&) {
    store_memory_amount();
}

void zvt_dialogperfstab::store_memory_amount() {
    Singleton<zvt_config>::scoped store;
    memory_amount().store(*store, *this);
}

bool zvt_dialogperfstab::relative_chosen() const {
    return radio_memory_scheme->GetSelection() != scheme_fixed;
}

// Both options share the slider id and the key memory_settings::amount but differ in path and
// default, so each scheme keeps its own amount in the config.
zvt_dialogoption zvt_dialogperfstab::memory_amount() const {
    if (relative_chosen())
        return {memory_settings::relative_path, memory_settings::amount, zvt_dialogoption::slider,
                id_memory_amount, memory_settings::relative_default};
    return {memory_settings::fixed_path, memory_settings::amount, zvt_dialogoption::slider, id_memory_amount,
            memory_settings::fixed_default};
}

// Skip lets the event go on to any later handler.
void zvt_dialogperfstab::pass_on(wxCommandEvent& event) {
    event.Skip();
}

void zvt_dialogperfstab::pass_on_scroll(wxScrollEvent& event) {
    event.Skip();
}

// The event table stays last: the formatter cannot read it.
// clang-format off
wxBEGIN_EVENT_TABLE(zvt_dialogperfstab, wxDialog)
    EVT_CHECKBOX(id_errors, zvt_dialogperfstab::pass_on)
    EVT_CHECKBOX(id_crashcallback, zvt_dialogperfstab::pass_on)
    EVT_CHECKBOX(id_watchdog, zvt_dialogperfstab::OnWatchdog)
    EVT_CHECKBOX(id_vsync, zvt_dialogperfstab::pass_on)
    EVT_COMMAND_SCROLL_CHANGED(id_framerate, zvt_dialogperfstab::pass_on_scroll)
    EVT_COMMAND_SCROLL_CHANGED(id_liveupdate, zvt_dialogperfstab::pass_on_scroll)
    EVT_RADIOBOX(id_memory_scheme, zvt_dialogperfstab::OnMemoryScheme)
    EVT_COMMAND_SCROLL_CHANGED(id_memory_amount, zvt_dialogperfstab::OnMemoryAmount)
wxEND_EVENT_TABLE()
    // clang-format on
