/*
 * Builds the "Windows" dialog from six page classes in one notebook and routes their controls'
 * events through its event table. The constructor creates the notebook and each page and lays them
 * out; only then does it ask the misc page to list its wheel targets. Most handlers forward to one
 * page. The main window's fields and the apply button move live windows found through
 * zvt_applicationrequests. placement keeps the last alignment keyword, and refuses_output_size
 * guards both apply and Ok.
 */
#include "dialogs/zvt_dialogwindows.h"

#include "core/zvt_applicationrequests.h"
#include "core/zvt_outputgeometry.h"
#include "core/zvt_questions.h"
#include "dialogs/zvt_windowsmainpage.h"
#include "dialogs/zvt_windowsmiscpage.h"
#include "dialogs/zvt_windowsmultipage.h"
#include "dialogs/zvt_windowsoutputpage.h"
#include "dialogs/zvt_windowssdipage.h"
#include "dialogs/zvt_windowsviosopage.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

namespace {

// "DERuzuzu Windows", among the tabs until laid out.
const std::size_t multi_window_tab = 3;

} // namespace

zvt_dialogwindows::zvt_dialogwindows(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& position, const wxSize& size, long)
    : wxDialog(parent, id, title, position, size, wxDEFAULT_DIALOG_STYLE) {
    notebook = new wxNotebook(this, id_notebook);
    main_page = new zvt_windowsmainpage(notebook);
    output_page = new zvt_windowsoutputpage(notebook);
    misc_page = new zvt_windowsmiscpage(notebook);
    multi_page = new zvt_windowsmultipage(notebook);
    sdi_page = new zvt_windowssdipage(notebook);
    vioso_page = new zvt_windowsviosopage(notebook);
    SetTitle(_("Windows"));
    do_layout();
    misc_page->list_wheel_targets();
}

// The "DERuzuzu Windows" page leaves the tabs only once laid out, so its
// controls have their sizes; it stays the notebook's child and dies with it.
void zvt_dialogwindows::do_layout() {
    // Tab indices follow these calls, and multi_window_tab relies on them: this page is index 3,
    // so adding or moving a tab before it changes which page RemovePage takes out.
    notebook->AddPage(main_page, _("Main Window"));
    notebook->AddPage(output_page, _("Output Window"));
    notebook->AddPage(misc_page, _("Misc"));
    notebook->AddPage(multi_page, _("DERuzuzu Windows"));
    notebook->AddPage(sdi_page, _("SDI Output"));
    notebook->AddPage(vioso_page, _("Vioso Correction"));
    auto* ok = new wxButton(this, wxID_OK, _("Ok"));
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    ok->SetDefault();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(notebook, 1, wxEXPAND);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(column);
    // Fit runs while all six pages are still tabs, so the notebook's size is reckoned with the
    // multi-window page included.
    column->Fit(this);
    Layout();
    Centre();
    // A disabled page disables its children too, so the SDI and Vioso buttons bound below cannot
    // be pressed.
    vioso_page->Disable();
    sdi_page->Disable();
    // Unlike DeletePage, RemovePage leaves the page object alive, so multi_page stays valid for
    // refresh_preview.
    notebook->RemovePage(multi_window_tab);
}

// ---- "Main Window" ----

void zvt_dialogwindows::on_specify_main_window(wxCommandEvent& event) {
    main_page->match_specify_choice();
    event.Skip();
}

void zvt_dialogwindows::on_remember_main_window(wxCommandEvent& event) {
    on_specify_main_window(event);
    event.Skip();
}

void zvt_dialogwindows::on_main_window_spin(wxSpinEvent&) {
    // With no main window nothing happens. Otherwise each change applies all four fields as outer
    // place and size: 100, 50, 800, 600 puts the corner at (100, 50) and makes the window 800 by
    // 600.
    if (wxWindow* main = zvt_applicationrequests::get().main_window()) {
        const wxRect chosen = main_page->geometry();
        main->SetSize(chosen.x, chosen.y, chosen.width, chosen.height);
    }
}

// ---- "Output Window" ----

void zvt_dialogwindows::on_output_window_spin(wxSpinEvent&) {}

// The size is checked first, so a refused size moves nothing, not even the position.
void zvt_dialogwindows::on_apply_output_window(wxCommandEvent&) {
    if (refuses_output_size())
        return;
    if (wxWindow* output = zvt_applicationrequests::get().output_window()) {
        const wxRect chosen = output_page->geometry();
        // Move sets the outer place and SetClientSize the inner size, so any frame border comes on
        // top of the given width and height.
        output->Move(chosen.x, chosen.y);
        output->SetClientSize(chosen.width, chosen.height);
    }
}

// The toolkit cannot make a window of no width or height, and a window of a
// few pixels shows the operator nothing: the next start would open it so.
bool zvt_dialogwindows::refuses_output_size() {
    // An accepted size returns false at once; otherwise the output tab is brought forward before
    // the warning, so the operator sees the fields to mend.
    const wxRect chosen = output_page->geometry();
    if (zvt_outputgeometry::shows_picture(chosen.width, chosen.height))
        return false;
    notebook->SetSelection(std::size_t(notebook->FindPage(output_page)));
    zvt_questions::message_request refusal;
    // The three numbers fill in order: with fields of 0 and 600 the text starts "An output window
    // of 0 x 600", then names least_window_edge.
    refusal.message = wxString::Format(_("An output window of %d x %d shows no picture. Please give it a "
                                         "width and a height of at least %d."),
                                       chosen.width, chosen.height, zvt_outputgeometry::least_window_edge);
    refusal.caption = _("Output Window");
    // A warning with only OK: nothing is asked, and the caller gets true whatever the operator
    // does.
    refusal.style = wxOK | wxICON_WARNING;
    refusal.parent = this;
    zvt_questions::message_box(refusal);
    return true;
}

void zvt_dialogwindows::on_placement_mode(wxCommandEvent& event) {
    output_page->match_placement_mode();
    event.Skip();
}

void zvt_dialogwindows::on_fullscreen_mode(wxCommandEvent& event) {
    on_placement_mode(event);
    event.Skip();
}

// The page marks the button, then the table is scanned for the same id; placement takes the
// matching keyword and stays as it was when no entry matches.
void zvt_dialogwindows::mark_placement(int button_id) {
    output_page->mark_placement(button_id);
    for (const zvt_windowsoutputpage::t_placement& each : zvt_windowsoutputpage::placements())
        if (each.id == button_id)
            placement = each.keyword;
}

void zvt_dialogwindows::on_align_top(wxCommandEvent& event) {
    // Each alignment handler passes its own button id, so mark_placement serves all five.
    mark_placement(zvt_windowsoutputpage::id_top);
    event.Skip();
}

void zvt_dialogwindows::on_align_left(wxCommandEvent& event) {
    mark_placement(zvt_windowsoutputpage::id_left);
    event.Skip();
}

void zvt_dialogwindows::on_align_center(wxCommandEvent& event) {
    mark_placement(zvt_windowsoutputpage::id_center);
    event.Skip();
}

void zvt_dialogwindows::on_align_right(wxCommandEvent& event) {
    mark_placement(zvt_windowsoutputpage::id_right);
    event.Skip();
}

void zvt_dialogwindows::on_align_bottom(wxCommandEvent& event) {
    mark_placement(zvt_windowsoutputpage::id_bottom);
    event.Skip();
}

// ---- "Misc" ----

void zvt_dialogwindows::on_startup_set_choice(wxCommandEvent&) {
    // The misc and preview handlers forward without Skip, so their events end here.
    misc_page->match_startup_set();
}

void zvt_dialogwindows::on_browse_showfile(wxCommandEvent&) {
    misc_page->browse_showfile();
}

void zvt_dialogwindows::on_browse_default_clip(wxCommandEvent&) {
    misc_page->browse_clip();
}

void zvt_dialogwindows::on_browse_default_set(wxCommandEvent&) {
    misc_page->browse_set();
}

// ---- "DERuzuzu Windows", "SDI Output", "Vioso Correction" ----

void zvt_dialogwindows::refresh_preview(wxCommandEvent&) {
    // One refresh serves the window count, resolution and stretch controls of the page taken out
    // of the tabs.
    multi_page->refresh_preview();
}

// There is no SDI output to reopen or ask.
void zvt_dialogwindows::on_reopen_sdi_output(wxCommandEvent&) {}

void zvt_dialogwindows::on_get_sdi_state_info(wxCommandEvent&) {}

void zvt_dialogwindows::on_browse_spl_file(wxCommandEvent&) {
    vioso_page->browse_spl_file();
}

// Skip lets the output page's open and decoration clicks go on to any later handler.
void zvt_dialogwindows::pass_on(wxCommandEvent& event) {
    event.Skip();
}

// Page changes are caught and not skipped, so no later handler receives them.
void zvt_dialogwindows::on_page_changed(wxBookCtrlEvent&) {}

// The toolkit's own handling ends the dialog. Full screen leaves the size
// fields disabled: their size is refused only where the operator can mend it.
void zvt_dialogwindows::on_ok(wxCommandEvent& event) {
    // Skip happens only when the size fields are unused or their size is accepted. Because ||
    // short-circuits, no warning appears while the fields are unused. With Size and Position
    // chosen and a refused size, the dialog stays open.
    if (!output_page->size_in_use() || !refuses_output_size())
        event.Skip();
}

// The event table stays last: the formatter cannot read it.
// clang-format off
wxBEGIN_EVENT_TABLE(zvt_dialogwindows, wxDialog)
    EVT_RADIOBUTTON(zvt_windowsmainpage::id_remember, zvt_dialogwindows::on_remember_main_window)
    EVT_RADIOBUTTON(zvt_windowsmainpage::id_specify, zvt_dialogwindows::on_specify_main_window)
    EVT_SPINCTRL(zvt_windowsmainpage::id_x, zvt_dialogwindows::on_main_window_spin)
    EVT_SPINCTRL(zvt_windowsmainpage::id_y, zvt_dialogwindows::on_main_window_spin)
    EVT_SPINCTRL(zvt_windowsmainpage::id_width, zvt_dialogwindows::on_main_window_spin)
    EVT_SPINCTRL(zvt_windowsmainpage::id_height, zvt_dialogwindows::on_main_window_spin)
    EVT_CHECKBOX(zvt_windowsoutputpage::id_open, zvt_dialogwindows::pass_on)
    EVT_CHECKBOX(zvt_windowsoutputpage::id_decoration, zvt_dialogwindows::pass_on)
    EVT_RADIOBUTTON(zvt_windowsoutputpage::id_size_and_position, zvt_dialogwindows::on_placement_mode)
    EVT_SPINCTRL(zvt_windowsoutputpage::id_x, zvt_dialogwindows::on_output_window_spin)
    EVT_SPINCTRL(zvt_windowsoutputpage::id_y, zvt_dialogwindows::on_output_window_spin)
    EVT_SPINCTRL(zvt_windowsoutputpage::id_width, zvt_dialogwindows::on_output_window_spin)
    EVT_SPINCTRL(zvt_windowsoutputpage::id_height, zvt_dialogwindows::on_output_window_spin)
    EVT_BUTTON(zvt_windowsoutputpage::id_apply, zvt_dialogwindows::on_apply_output_window)
    EVT_RADIOBUTTON(zvt_windowsoutputpage::id_fullscreen, zvt_dialogwindows::on_fullscreen_mode)
    EVT_BUTTON(zvt_windowsoutputpage::id_top, zvt_dialogwindows::on_align_top)
    EVT_BUTTON(zvt_windowsoutputpage::id_left, zvt_dialogwindows::on_align_left)
    EVT_BUTTON(zvt_windowsoutputpage::id_center, zvt_dialogwindows::on_align_center)
    EVT_BUTTON(zvt_windowsoutputpage::id_right, zvt_dialogwindows::on_align_right)
    EVT_BUTTON(zvt_windowsoutputpage::id_bottom, zvt_dialogwindows::on_align_bottom)
    EVT_BUTTON(zvt_windowsmiscpage::id_browse_showfile, zvt_dialogwindows::on_browse_showfile)
    EVT_BUTTON(zvt_windowsmiscpage::id_browse_clip, zvt_dialogwindows::on_browse_default_clip)
    EVT_RADIOBOX(zvt_windowsmiscpage::id_startup_set, zvt_dialogwindows::on_startup_set_choice)
    EVT_BUTTON(zvt_windowsmiscpage::id_browse_set, zvt_dialogwindows::on_browse_default_set)
    EVT_RADIOBOX(zvt_windowsmultipage::id_windows, zvt_dialogwindows::refresh_preview)
    EVT_CHOICE(zvt_windowsmultipage::id_resolution, zvt_dialogwindows::refresh_preview)
    EVT_RADIOBOX(zvt_windowsmultipage::id_stretch, zvt_dialogwindows::refresh_preview)
    EVT_BUTTON(zvt_windowssdipage::id_reopen, zvt_dialogwindows::on_reopen_sdi_output)
    EVT_BUTTON(zvt_windowssdipage::id_state_info, zvt_dialogwindows::on_get_sdi_state_info)
    EVT_BUTTON(zvt_windowsviosopage::id_browse, zvt_dialogwindows::on_browse_spl_file)
    EVT_NOTEBOOK_PAGE_CHANGED(zvt_dialogwindows::id_notebook, zvt_dialogwindows::on_page_changed)
    EVT_BUTTON(wxID_OK, zvt_dialogwindows::on_ok)
wxEND_EVENT_TABLE()
    // clang-format on
