/*
 * Builds the media settings notebook, loads each setting listed in loaded_options from the
 * configuration store into its control, and writes a setting back as soon as its control changes.
 * The constructor builds nine pages through the build_*_page helpers, lays them out with the OK
 * and Cancel buttons, takes one page out of sight and calls load_settings; later code finds
 * controls again by window id through FindWindow. Handlers call store_now, which looks the id up
 * in loaded_options, and some also re-enable the controls that depend on the changed one. The live
 * device list is filled from global_mediacache, and activating a row moves its state between
 * unknown, known and failed, asking before it tries to open the device.
 */
#include "dialogs/zvt_dialogmedia.h"

#include "core/zvt_arraystring.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialogoption.h"
#include "gl/glcontextfence.h"
#include "media/zvt_globalmediacache.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

using media_dialog = zvt_dialogmedia;

// Loaded by the dialog in this order and stored by their handlers.
const std::array<zvt_dialogoption, 14> loaded_options{{
    {"/media/avi/", "open", zvt_dialogoption::flag, media_dialog::id_avi_open, 1},
    {"/media/avi/", "loadbehaviour", zvt_dialogoption::choice, media_dialog::id_avi_loadbehaviour, 2},
    {"/media/quicktime/", "open", zvt_dialogoption::flag, media_dialog::id_quicktime_open, 1},
    {"/media/swf/", "open", zvt_dialogoption::flag, media_dialog::id_swf_open, 1},
    {"/media/swf/", "handler", zvt_dialogoption::choice, media_dialog::id_swf_handler, 0},
    {"/media/imagesequences/", "open", zvt_dialogoption::flag, media_dialog::id_imagesequences_open, 1},
    {"/media/imagesequences/", "shrink", zvt_dialogoption::choice, media_dialog::id_imagesequences_shrink, 0},
    {"/media/imagesequences/", "maxedge", zvt_dialogoption::number, media_dialog::id_imagesequences_maxedge,
     1024},
    {"/media/images/", "open", zvt_dialogoption::flag, media_dialog::id_images_open, 1},
    {"/media/images/", "shrink", zvt_dialogoption::choice, media_dialog::id_images_shrink, 0},
    {"/media/images/", "maxedge", zvt_dialogoption::number, media_dialog::id_images_maxedge, 1024},
    // The device list is filled right after this one.
    {"/media/live/", "open", zvt_dialogoption::flag, media_dialog::id_live_open, 1},
    {"/media/live/", "ignoreunknown", zvt_dialogoption::flag, media_dialog::id_live_ignoreunknown, 1},
    {"/media/virtual/", "open", zvt_dialogoption::flag, media_dialog::id_virtual_open, 1},
}};

// Position of "Specify Limit" in the size control's choices; the maximum edge field is enabled
// only while that choice is selected.
const int specify_limit = 1;

const char* const prefer_external_tip =
    "If you check this toolbox, the software will not ask \"Internal or External\" any more";

const char* const jitter_help =
    "If you want to send video ( matrix ) data from Jitter(r) to zvt, \n"
    "please get the jit.zentravis external from the Zentravis web site.\n"
    "Plug the external into your Jitter patch and run the patch,\n"
    "then start Zentravis and look for the live devices named \"Jitter 1\" and on.";

// Group box sizer with a translated title; callers create the controls that go in it as children
// of its static box.
wxStaticBoxSizer* media_box(wxWindow* parent, const char* title, int orient) {
    return new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, wxGetTranslation(title)), orient);
}

wxStaticText* media_label(wxWindow* parent, const char* text, int id = wxID_ANY) {
    return new wxStaticText(parent, id, wxGetTranslation(text));
}

// A tooltip is set only when one is given.
wxCheckBox* media_check(wxWindow* parent, int id, const char* text, bool checked, const char* tip = nullptr) {
    auto* box = new wxCheckBox(parent, id, wxGetTranslation(text));
    box->SetValue(checked);
    if (tip)
        box->SetToolTip(wxGetTranslation(tip));
    return box;
}

// One column of choices.
wxRadioBox* media_radio(wxWindow* parent, int id, const char* title,
                        std::initializer_list<const char*> choices, int selected) {
    // One column, because the major dimension is 1 with wxRA_SPECIFY_COLS; selected is the index
    // shown before any stored value is loaded.
    auto* box = new wxRadioBox(parent, id, wxGetTranslation(title), wxDefaultPosition, wxDefaultSize,
                               translated_array_string(choices), 1, wxRA_SPECIFY_COLS);
    box->SetSelection(selected);
    return box;
}

// wxSP_ARROW_KEYS lets the arrow keys step the value between low and high.
wxSpinCtrl* media_spin(wxWindow* parent, int id, int low, int high, int initial) {
    return new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, low,
                          high, initial);
}

// Choice 0 keeps the original size; choice 1 (specify_limit) enables the edge length field.
wxRadioBox* media_size_control(wxWindow* parent, int id) {
    return media_radio(parent, id, "Size Control",
                       {"Open in Original Size (Shrink to OpenGL Maximum)", "Specify Limit"}, 0);
}

// A notebook page: keyboard traversal, no border.
wxPanel* media_page(wxNotebook* notebook) {
    return new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
}

const int media_border = 5;

// A five-pixel border on every side and no stretch.
void add_bordered(wxSizer& sizer, wxWindow* control) {
    sizer.Add(control, 0, wxALL, media_border);
}

// True only when Yes is chosen.
bool operator_tries_device(wxWindow* parent) {
    zvt_questions::message_request question;
    question.message = _("Try to open the device now?");
    question.caption = _("Open Capture Device");
    question.style = wxYES_NO;
    question.parent = parent;
    return zvt_questions::message_box(question) == wxYES;
}

// The media cache keeps a device it opened for the rest of the run.
bool open_capture_device(const wxString& name) {
    // The fence lives until the function returns, so it spans the open_live_device call; with no
    // media cache nothing is opened and false comes back.
    glcontextfence fence;
    return global_mediacache && global_mediacache->open_live_device(name);
}

} // namespace

// The state column's texts; activation compares a row's text against state_unknown.
const char* const zvt_dialogmedia::state_known = "known";
const char* const zvt_dialogmedia::state_unknown = "unknown";
const char* const zvt_dialogmedia::state_failed = "TEST AND FAIL";

// The id must belong to an entry of loaded_options; every store_now call in this dialog passes
// such an id.
const zvt_dialogoption& zvt_dialogmedia::loaded_option(window_id id) {
    return *std::find_if(loaded_options.begin(), loaded_options.end(),
                         [id](const zvt_dialogoption& each) { return each.control_id == id; });
}

zvt_dialogmedia::zvt_dialogmedia(wxWindow* parent, const wxString&, const wxPoint& position,
                                 const wxSize& size)
    : wxDialog(parent, wxID_ANY, wxEmptyString, position, size, wxDEFAULT_DIALOG_STYLE) {
    SetTitle(_("Media Settings"));
    auto* notebook = new wxNotebook(this, id_notebook);
    // Page order here is the notebook index order, counted from 0: index 7 is "Jitter / PD".
    const std::array<std::pair<wxWindow*, const char*>, 9> pages{{
        {build_avi_page(notebook), "Avi Clips"},
        {build_quicktime_page(notebook), "Qt Clips"},
        {build_flash_page(notebook), "Flash Movies"},
        {build_imagesequence_page(notebook), "Imagesequence"},
        {build_pictures_page(notebook), "Pictures"},
        {build_live_page(notebook), "Live Devices"},
        {build_virtual_page(notebook), "Virtual Camera"},
        {build_jitter_page(notebook), "Jitter / PD"},
        {build_ffmpeg_page(notebook), "FFMpeg Info"},
    }};
    for (const auto& [page, title] : pages)
        notebook->AddPage(page, wxGetTranslation(title));
    // Layout runs while all nine pages are in the notebook, so the later-hidden page is laid out
    // like the others.
    arrange_dialog();
    // Built and laid out with the others, then out of sight.
    notebook->RemovePage(7);
    // Settings load only once every page exists, because load_settings finds its controls by id
    // anywhere in the dialog.
    load_settings();
}

// ---- construction ----

wxWindow* zvt_dialogmedia::build_avi_page(wxNotebook* notebook) {
    wxPanel* page = media_page(notebook);
    wxStaticBoxSizer* box = media_box(page, "Avi Settings", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    add_bordered(*box, media_check(in, id_avi_open, "Open avi media", true));
    box->Add(20, 10);
    // The prefer-external box has no loaded_options entry and no handler, so the dialog's own code
    // neither loads nor stores it.
    add_bordered(
        *box, media_check(in, id_avi_prefer_external, "Prefer external codecs", false, prefer_external_tip));
    box->Add(20, 10);
    box->Add(media_radio(in, id_avi_loadbehaviour, "Avi load behaviour",
                         {"Load and wait (reduces flickering)", "Load avi in thread (more responsiveness)",
                          "Do not load directly from avi (best performance)"},
                         2));
    page->SetSizer(box);
    return page;
}

wxWindow* zvt_dialogmedia::build_quicktime_page(wxNotebook* notebook) {
    wxPanel* page = media_page(notebook);
    wxStaticBoxSizer* box = media_box(page, "Quicktime Settings", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    // Built unticked, unlike the open switches on the other pages.
    add_bordered(*box, media_check(in, id_quicktime_open, "Open Quicktime Media", false));
    box->Add(20, 10);
    add_bordered(*box, media_check(in, id_quicktime_prefer_external, "Prefer external codecs", false,
                                   prefer_external_tip));
    page->SetSizer(box);
    return page;
}

wxWindow* zvt_dialogmedia::build_flash_page(wxNotebook* notebook) {
    wxPanel* page = media_page(notebook);
    wxStaticBoxSizer* box = media_box(page, "Shockwave Flash (r) Settings", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    add_bordered(*box, media_check(in, id_swf_open, "Open Flash Media", true));
    box->Add(media_radio(in, id_swf_handler, "Open Flash with",
                         {"System Flash Player (best compatibility)", "GameSWF OpenGL Flash Player (fastest)",
                          "Quicktime (not recommended)"},
                         0));
    // The nested box's controls are children of its own static box, which is itself inside the
    // outer one.
    wxStaticBoxSizer* limit = media_box(in, "Scratchable or Script Controlled?", wxHORIZONTAL);
    wxWindow* limit_in = limit->GetStaticBox();
    add_bordered(*limit,
                 media_label(limit_in,
                             "If swf frame count shorter \nthan this limit, let AS (ActionScript) \ncontrol "
                             "flash progress"));
    // Runs from 0 to 100 and starts at 0; it has no loaded_options entry and no handler.
    limit->Add(new wxSlider(limit_in, id_swf_aslimit, 0, 0, 100, wxDefaultPosition, wxSize(250, 80),
                            wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_LABELS));
    box->Add(limit, 1, wxEXPAND);
    page->SetSizer(box);
    return page;
}

wxWindow* zvt_dialogmedia::build_imagesequence_page(wxNotebook* notebook) {
    wxPanel* page = media_page(notebook);
    wxStaticBoxSizer* box = media_box(page, "Image Sequence Settings", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    add_bordered(*box, media_check(in, id_imagesequences_open, "Check for image sequences", true));
    box->Add(media_size_control(in, id_imagesequences_shrink));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Range 64 to 4096, starting at 1024, the same as the default in loaded_options.
    add_bordered(*row, media_spin(in, id_imagesequences_maxedge, 64, 4096, 1024));
    // The label has its own id so load_settings can disable it together with the field.
    add_bordered(*row, media_label(in, "Maximum Edge Length", id_imagesequences_maxedge_label));
    box->Add(row, 1, wxEXPAND);
    page->SetSizer(box);
    return page;
}

// Its group box has the image sequence page's title, as it always had.
wxWindow* zvt_dialogmedia::build_pictures_page(wxNotebook* notebook) {
    wxPanel* page = media_page(notebook);
    wxStaticBoxSizer* box = media_box(page, "Image Sequence Settings", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    add_bordered(*box, media_check(in, id_images_open, "Open Images", true));
    box->Add(media_size_control(in, id_images_shrink));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    add_bordered(*row, media_spin(in, id_images_maxedge, 64, 4096, 1024));
    add_bordered(*row, media_label(in, "Maximum Edge Length", id_images_maxedge_label));
    // Unlike on the image sequence page, the row is added without stretching.
    box->Add(row);
    // Like the prefer-external boxes, GL Compress has no loaded_options entry and no handler.
    add_bordered(
        *box, media_check(in, id_images_glcompress, "GL Compress", true,
                          "Compresses Image using the OpenGL default format.\nSaves up to eight times memory "
                          "but loses aplha and is slower on loading"));
    page->SetSizer(box);
    return page;
}

wxWindow* zvt_dialogmedia::build_live_page(wxNotebook* notebook) {
    wxPanel* page = media_page(notebook);
    wxStaticBoxSizer* box = media_box(page, "Live Capture Device Settings", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    add_bordered(*box, media_check(in, id_live_open, "Open Live Capture Devices(r)(p)", true));
    add_bordered(*box, media_label(in, "Ignore Device: (Click to change Setting)"));
    // The list stretches over the page's spare height; fill_device_list gives it its columns and
    // rows.
    box->Add(
        new wxListCtrl(in, id_live_devices, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxSUNKEN_BORDER),
        1, wxEXPAND);
    add_bordered(*box, media_check(in, id_live_ignoreunknown, "Ignore New and Unknown Devices(r)", true));
    page->SetSizer(box);
    return page;
}

wxWindow* zvt_dialogmedia::build_virtual_page(wxNotebook* notebook) {
    wxPanel* page = media_page(notebook);
    wxStaticBoxSizer* box = media_box(page, "Zentravis Virtual Capture Device", wxVERTICAL);
    wxWindow* in = box->GetStaticBox();
    // Built unticked; after loading, its value decides through enable_capture_size whether the two
    // size spins can be used.
    add_bordered(*box, media_check(in, id_virtual_open,
                                   "Start and Register Zentravis Virtual Capture and Feedback Device(r)(p)",
                                   false));
    auto* size_row = new wxBoxSizer(wxHORIZONTAL);
    add_bordered(*size_row, media_label(in, "Capture Width(r)"));
    // Both range from 0 to 1024 and start at 320 by 240; neither has a loaded_options entry.
    add_bordered(*size_row, media_spin(in, id_virtual_width, 0, 1024, 320));
    add_bordered(*size_row, media_label(in, "Capture Height(r)"));
    add_bordered(*size_row, media_spin(in, id_virtual_height, 0, 1024, 240));
    add_bordered(*size_row, media_label(in, " / This sets the avi capture size, too."));
    box->Add(size_row, 0, wxEXPAND | wxALL, media_border);
    auto* feedback_row = new wxBoxSizer(wxHORIZONTAL);
    feedback_row->Add(media_check(in, id_virtual_pure_internal, "Strict internal feedback(r)", false), 0,
                      wxALL, 2);
    feedback_row->Add(
        media_label(in, "Much faster feedback, but does not work\nwith external applications like the "
                        "Flash\nMedia Encoder or capturing to avi in\ngeneral"),
        0, wxALL, 2);
    box->Add(feedback_row, 0, wxEXPAND | wxALL, media_border);
    page->SetSizer(box);
    return page;
}

// A grid of five rows and four columns; the cells not named hold spacers.
wxWindow* zvt_dialogmedia::build_jitter_page(wxNotebook* notebook) {
    wxPanel* page = media_page(notebook);
    auto* title = media_label(page, "\nJitter To Zentravis Bridge");
    title->SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    // Cells are numbered row by row across four columns: 1 is row 0, column 1; 5 and 6 are row 1,
    // columns 1 and 2; 17 is row 4, column 1.
    const std::array<std::pair<int, wxWindow*>, 4> cells{{
        {1, title},
        {5, media_label(page, "Amount of Jitter Bridges (0 = dont create any )(r)")},
        {6, media_spin(page, id_jitter_bridges, 0, 4, 0)},
        {17, media_label(page, jitter_help)},
    }};
    auto* grid = new wxFlexGridSizer(5, 4, 0, 0);
    auto cell = cells.begin();
    // The cells must stay sorted by index, because the cursor only moves forward and a cell listed
    // out of order would never be placed.
    for (int index = 0; index < 20; ++index) {
        if (cell != cells.end() && cell->first == index)
            grid->Add((cell++)->second, 0, wxALL, 2);
        else
            grid->Add(20, 20);
    }
    page->SetSizer(grid);
    return page;
}

wxWindow* zvt_dialogmedia::build_ffmpeg_page(wxNotebook* notebook) {
    wxPanel* page = media_page(notebook);
    wxStaticBoxSizer* box = media_box(page, "Supported FFMpeg Formats", wxHORIZONTAL);
    box->Add(new wxTextCtrl(box->GetStaticBox(), id_ffmpeg_formats, wxEmptyString, wxDefaultPosition,
                            wxDefaultSize, wxTE_MULTILINE),
             1, wxEXPAND | wxALL, 2);
    page->SetSizer(box);
    return page;
}

// Keeps its own size, not the content's.
void zvt_dialogmedia::arrange_dialog() {
    auto* ok = new wxButton(this, wxID_OK, _("Ok"));
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    ok->SetDefault();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The notebook is looked up by id, so the constructor must create it before calling this.
    column->Add(FindWindow(id_notebook), 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(column);
    // The size is set after SetSizer with no Fit, so the window is 800 by 450 whatever the pages
    // ask for.
    SetSize(800, 450);
    Layout();
    CentreOnParent(wxBOTH);
}

// Each read writes a missing setting's default, and nothing else is written.
// The disabled controls stay disabled for good, but for the edge lengths and
// the capture size, which follow the switches they depend on.
void zvt_dialogmedia::load_settings() {
    Singleton<zvt_config>::scoped settings;
    for (const zvt_dialogoption& each : loaded_options) {
        each.fill(*settings, *this);
        if (each.control_id == id_live_open)
            fill_device_list(*settings);
    }
    // Example: with images "shrink" loaded as 1, the calls below leave images_maxedge enabled; at
    // 0 they leave it disabled.
    for (int id : {id_imagesequences_shrink, id_imagesequences_maxedge, id_imagesequences_maxedge_label,
                   id_virtual_width, id_virtual_height, id_swf_handler})
        FindWindow(id)->Disable();
    enable_for_limit(id_imagesequences_shrink, id_imagesequences_maxedge);
    enable_for_limit(id_images_shrink, id_images_maxedge);
    enable_capture_size();
}

// The devices the media cache listed at start, in its order.
void zvt_dialogmedia::fill_device_list(zvt_config& settings) {
    // A reference dynamic_cast throws std::bad_cast if the id names some other kind of window.
    auto& list = dynamic_cast<wxListCtrl&>(*FindWindow(id_live_devices));
    // ClearAll removes the columns too, so they are inserted again on every fill.
    list.ClearAll();
    const std::array<const char*, 4> headings{"Device name ", "State ", "Use OCR", "Deinterlace"};
    for (std::size_t column = 0; column < headings.size(); ++column)
        list.InsertColumn(long(column), headings[column], wxLIST_FORMAT_LEFT);
    const wxArrayString no_devices;
    // Without a media cache the list gets its columns and no rows.
    const wxArrayString& names = global_mediacache ? global_mediacache->get_device_names() : no_devices;
    for (std::size_t row = 0; row < names.size(); ++row) {
        // Each device's flags live under a path derived from its name, and both read as off when
        // nothing is stored.
        const wxString path = zvt_globalmediacache::live_device_path(names[row]);
        const bool ocr = settings.get_bool(path, "use_ocr", false);
        const bool deinterlace = settings.get_bool(path, "use_deinterlace", false);
        const bool known = zvt_globalmediacache::live_device_is_known(names[row]);
        list.InsertItem(long(row), names[row]);
        list.SetItem(long(row), column_state, known ? state_known : state_unknown);
        // Each flag is shown as text: use_ocr true gives "OCR", false gives "No OCR".
        list.SetItem(long(row), column_ocr, ocr ? "OCR" : "No OCR");
        list.SetItem(long(row), column_deinterlace, deinterlace ? "Deinterlace" : "Do not deinterlace");
    }
    // Wide enough for the heading too, which an empty list would hide.
    for (std::size_t column = 0; column < headings.size(); ++column)
        list.SetColumnWidth(int(column), wxLIST_AUTOSIZE_USEHEADER);
}

// ---- handlers ----

void zvt_dialogmedia::store_now(window_id id) {
    Singleton<zvt_config>::scoped settings;
    // The setting is written at once, so it holds even if the dialog is then cancelled.
    loaded_option(id).store(*settings, *this);
}

void zvt_dialogmedia::enable_for_limit(window_id radio_id, window_id field_id) {
    const auto& size_radio = dynamic_cast<const wxRadioBox&>(*FindWindow(radio_id));
    // Example: selection 1 enables the field; selection 0 disables it.
    FindWindow(field_id)->Enable(size_radio.GetSelection() == specify_limit);
}

void zvt_dialogmedia::enable_capture_size() {
    // Both size spins follow the tick: ticked enables them, unticked disables them.
    const bool ticked = dynamic_cast<const wxCheckBox&>(*FindWindow(id_virtual_open)).GetValue();
    for (int id : {id_virtual_width, id_virtual_height})
        FindWindow(id)->Enable(ticked);
}

void zvt_dialogmedia::on_avi_open(wxCommandEvent& event) {
    // Each handler stores its own setting and then calls Skip, so the event continues on to any
    // other handler.
    store_now(id_avi_open);
    event.Skip();
}

void zvt_dialogmedia::on_avi_loadbehaviour(wxCommandEvent& event) {
    store_now(id_avi_loadbehaviour);
    event.Skip();
}

void zvt_dialogmedia::on_quicktime_open(wxCommandEvent& event) {
    store_now(id_quicktime_open);
    event.Skip();
}

void zvt_dialogmedia::on_swf_open(wxCommandEvent& event) {
    store_now(id_swf_open);
    event.Skip();
}

void zvt_dialogmedia::on_swf_handler(wxCommandEvent& event) {
    store_now(id_swf_handler);
    event.Skip();
}

void zvt_dialogmedia::on_imagesequences_open(wxCommandEvent& event) {
    store_now(id_imagesequences_open);
    event.Skip();
}

void zvt_dialogmedia::on_imagesequences_shrink(wxCommandEvent& event) {
    store_now(id_imagesequences_shrink);
    // The edge field follows the new choice at once.
    enable_for_limit(id_imagesequences_shrink, id_imagesequences_maxedge);
    event.Skip();
}

void zvt_dialogmedia::on_imagesequences_maxedge(wxCommandEvent& event) {
    store_now(id_imagesequences_maxedge);
    event.Skip();
}

void zvt_dialogmedia::on_images_open(wxCommandEvent& event) {
    store_now(id_images_open);
    event.Skip();
}

void zvt_dialogmedia::on_images_shrink(wxCommandEvent& event) {
    store_now(id_images_shrink);
    enable_for_limit(id_images_shrink, id_images_maxedge);
    event.Skip();
}

void zvt_dialogmedia::on_images_maxedge(wxCommandEvent& event) {
    store_now(id_images_maxedge);
    event.Skip();
}

void zvt_dialogmedia::on_live_open(wxCommandEvent& event) {
    store_now(id_live_open);
    event.Skip();
}

void zvt_dialogmedia::on_live_ignoreunknown(wxCommandEvent& event) {
    store_now(id_live_ignoreunknown);
    event.Skip();
}

void zvt_dialogmedia::on_virtual_open(wxCommandEvent& event) {
    store_now(id_virtual_open);
    // The capture size spins follow the new tick at once.
    enable_capture_size();
    event.Skip();
}

// Only the list changes; the opener stores the states on OK.
void zvt_dialogmedia::on_live_device_activated(wxListEvent& event) {
    auto& list = dynamic_cast<wxListCtrl&>(*FindWindow(id_live_devices));
    const long row = event.GetIndex();
    // The row index is checked against the list's item count before it is used.
    if (row >= 0 && row < list.GetItemCount()) {
        wxString state = list.GetItemText(row, column_state);
        // A known or failed row goes back to unknown without asking. An unknown row asks first,
        // then becomes known if the device opens and failed if it does not, and stays unknown on
        // No.
        if (state != state_unknown)
            state = state_unknown;
        else if (operator_tries_device(this))
            state = open_capture_device(list.GetItemText(row, column_name)) ? state_known : state_failed;
        // The state is written back even when it has not changed.
        list.SetItem(row, column_state, state);
    }
    event.Skip();
}

// The event table stays last: the formatter cannot read it.
// clang-format off
wxBEGIN_EVENT_TABLE(zvt_dialogmedia, wxDialog)
    EVT_CHECKBOX(zvt_dialogmedia::id_avi_open, zvt_dialogmedia::on_avi_open)
    EVT_RADIOBOX(zvt_dialogmedia::id_avi_loadbehaviour, zvt_dialogmedia::on_avi_loadbehaviour)
    EVT_CHECKBOX(zvt_dialogmedia::id_quicktime_open, zvt_dialogmedia::on_quicktime_open)
    EVT_CHECKBOX(zvt_dialogmedia::id_swf_open, zvt_dialogmedia::on_swf_open)
    EVT_RADIOBOX(zvt_dialogmedia::id_swf_handler, zvt_dialogmedia::on_swf_handler)
    EVT_CHECKBOX(zvt_dialogmedia::id_imagesequences_open, zvt_dialogmedia::on_imagesequences_open)
    EVT_RADIOBOX(zvt_dialogmedia::id_imagesequences_shrink, zvt_dialogmedia::on_imagesequences_shrink)
    EVT_COMMAND(zvt_dialogmedia::id_imagesequences_maxedge, wxEVT_SPINCTRL, zvt_dialogmedia::on_imagesequences_maxedge)
    EVT_CHECKBOX(zvt_dialogmedia::id_images_open, zvt_dialogmedia::on_images_open)
    EVT_RADIOBOX(zvt_dialogmedia::id_images_shrink, zvt_dialogmedia::on_images_shrink)
    EVT_COMMAND(zvt_dialogmedia::id_images_maxedge, wxEVT_SPINCTRL, zvt_dialogmedia::on_images_maxedge)
    EVT_CHECKBOX(zvt_dialogmedia::id_live_open, zvt_dialogmedia::on_live_open)
    EVT_LIST_ITEM_ACTIVATED(zvt_dialogmedia::id_live_devices, zvt_dialogmedia::on_live_device_activated)
    EVT_CHECKBOX(zvt_dialogmedia::id_live_ignoreunknown, zvt_dialogmedia::on_live_ignoreunknown)
    EVT_CHECKBOX(zvt_dialogmedia::id_virtual_open, zvt_dialogmedia::on_virtual_open)
wxEND_EVENT_TABLE()
    // clang-format on
