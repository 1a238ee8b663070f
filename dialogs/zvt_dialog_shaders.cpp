/*
 * Lists the effect packs of a folder, plans their switching on double click, and runs the update
 * from a pack server. fill records the folder and the last scan's outcomes, and builds packs and
 * rows in one loop, so row i shows packs[i]. show_row rebuilds a row from its t_pack, and
 * OnListActivated only flips t_pack::switched after checking with zvt_packfolder. For an update,
 * the listing is fetched first; fetch_packs then takes each listed name through a fresh
 * connection, while the download dialog gets events via let_events_in, and afterwards that dialog
 * is shown again modally.
 */
#include "dialogs/zvt_dialog_shaders.h"

#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialog_downloading.h"
#include "dialogs/zvt_shaderdownload.h"
#include "core/zvt_questions.h"
#include "effects/zvt_packfolder.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

namespace {

// let_events_in yields at most once per this many milliseconds, however often fetch_pack calls it
// during a transfer.
const long event_interval_ms = 40;

// Placeholders until a deployment names its own servers.
const char* const default_servers = "shaders.zentravis.example;beta.shaders.zentravis.example;"
                                    "ati.shaders.zentravis.example;nvidia.shaders.zentravis.example";

wxArrayString server_presets() {
    Singleton<zvt_config>::scoped store;
    wxArrayString servers;
    // The stored value is split at ";", and each entry is trimmed at both ends and passed through
    // translation. The scoped configuration is held only while the presets are read.
    for (const wxString& server :
         wxStringTokenize(store->get_string("/shaderdownload/", "servers", default_servers), ";"))
        servers.Add(wxGetTranslation(server.Strip(wxString::both)));
    return servers;
}

} // namespace

zvt_dialog_shaders::zvt_dialog_shaders(wxWindow* parent, wxWindowID id, const wxString&,
                                       const wxPoint& position, const wxSize& size)
    : wxDialog(parent, id, wxEmptyString, position, size, wxDEFAULT_DIALOG_STYLE) {
    group = new wxStaticBox(this, wxID_ANY,
                            _("Installed Shaders (Effects). Doubleclick to toggle activation. (r)"));
    list_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    list =
        new wxListCtrl(list_panel, id_list, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxSUNKEN_BORDER);
    update = new wxButton(this, id_update, _("Update Shaders From"));
    server_choice = new wxComboBox(this, id_server, wxEmptyString, wxDefaultPosition, wxSize(320, -1),
                                   server_presets(), wxCB_DROPDOWN);
    ok = new wxButton(this, wxID_OK, _("OK"));
    cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    apply_properties();
    arrange_controls();
}

void zvt_dialog_shaders::apply_properties() {
    SetTitle(_("Shader Management"));
    SetSize(900, 500);
    // The first preset starts selected; with no presets the combo box stays empty until a server
    // is typed.
    if (!server_choice->IsListEmpty())
        server_choice->SetSelection(0);
}

void zvt_dialog_shaders::arrange_controls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(group, wxVERTICAL);
    auto* panel_sizer = new wxBoxSizer(wxVERTICAL);
    panel_sizer->Add(list, 1, wxEXPAND);
    list_panel->SetSizer(panel_sizer);
    box->Add(list_panel, 1, wxEXPAND);
    column->Add(box, 1, wxEXPAND | wxALL, 5);
    auto* server_row = new wxBoxSizer(wxHORIZONTAL);
    server_row->Add(update, 0, wxALL, 5);
    server_row->Add(server_choice, 0, wxALL, 5);
    column->Add(server_row, 0, wxALIGN_CENTER_HORIZONTAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(cancel, 0, wxALL, 5);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetAutoLayout(true);
    SetSizer(column);
    Layout();
    Centre(wxBOTH);
}

// The "_" test comes first, so "_sys1.fxpack" is "inactive" while "sys1.fxpack" is "system"; every
// other name is "active".
wxString zvt_dialog_shaders::state_of(const wxString& file_name) {
    if (file_name.StartsWith("_"))
        return "inactive";
    if (file_name.StartsWith("sys") || file_name == "0-No-Effect.fxpack")
        return "system";
    return "active";
}

void zvt_dialog_shaders::fill(const wxString& effects_folder, const std::map<wxString, wxString>& outcomes) {
    folder_path = effects_folder;
    scan_outcomes = outcomes;
    packs.clear();
    // ClearAll removes the columns as well as the rows, so the columns are inserted again on each
    // call; packs is cleared in step with the rows.
    list->ClearAll();
    list->InsertColumn(column_name, _("Shader name"));
    list->InsertColumn(column_state, _("active/inactive/system"));
    list->InsertColumn(column_loaded, _("Loaded"));
    wxDir folder;
    wxString name;
    {
        // Suppresses the toolkit's error message for a missing or unreadable folder; the list then
        // keeps only its headers.
        wxLogNull quiet;
        folder.Open(effects_folder);
    }
    // wxDIR_FILES lists files only, so a folder named like a pack gets no row. The rows follow the
    // order in which the directory yields names.
    for (bool more = folder.IsOpened() && folder.GetFirst(&name, "*.fxpack", wxDIR_FILES); more;
         more = folder.GetNext(&name)) {
        packs.push_back({name});
        // InsertItem appends the name and returns its row index, which equals packs.size() - 1, so
        // show_row finds the pack just pushed.
        show_row(list->InsertItem(list->GetItemCount(), name));
    }
    // Widths are set once all rows are in: the name column fits its longest entry, and the other
    // two fit their headers.
    list->SetColumnWidth(column_state, wxLIST_AUTOSIZE_USEHEADER);
    list->SetColumnWidth(column_name, wxLIST_AUTOSIZE);
    list->SetColumnWidth(column_loaded, wxLIST_AUTOSIZE_USEHEADER);
}

// The name the pack will have, what it is now and, once switched, what it
// will be after OK, and what the last scan made of the file as it is now.
void zvt_dialog_shaders::show_row(long row) {
    const t_pack& pack = packs[std::size_t(row)];
    // The switched name is computed for every row but shown only when the pack is switched. For
    // "_a.fxpack" switched, with the "_" dropped, the state reads "inactive, active after OK".
    const wxString then = zvt_packfolder::switched_name(pack.file);
    list->SetItem(row, column_name, pack.switched ? then : pack.file);
    list->SetItem(row, column_state,
                  pack.switched ? wxString::Format(_("%s, %s after OK"), state_of(pack.file), state_of(then))
                                : state_of(pack.file));
    list->SetItem(row, column_loaded, loaded_text(pack.file));
}

// A switched-off pack is not scanned; one that came after the scan is
// loaded by the next.
wxString zvt_dialog_shaders::loaded_text(const wxString& file_name) const {
    if (file_name.StartsWith("_"))
        return wxEmptyString;
    // The current file name is the key. An empty reason means the pack loaded; any other text is
    // shown after "no: ".
    const auto found = scan_outcomes.find(file_name);
    if (found == scan_outcomes.end())
        return _("not yet");
    return found->second.empty() ? _("yes") : _("no: ") + found->second;
}

// Names are checked as the double click comes, so a pack is never shown
// as it cannot become; OK checks again when it renames.
void zvt_dialog_shaders::OnListActivated(wxListEvent& event) {
    const long row = event.GetIndex();
    // An activation without a valid row, such as index -1, is ignored.
    if (row < 0 || std::size_t(row) >= packs.size())
        return;
    t_pack& pack = packs[std::size_t(row)];
    // Contains, not a prefix test, so any name with "sys" anywhere is refused and stays
    // unswitched.
    if (pack.file.Contains("sys")) {
        report_error("Please do not delete or alter this system shader");
        return;
    }
    wxString reason;
    // can_switch is asked only when a switch is planned. Undoing one returns the pack to the name
    // it has on disk, which needs no check.
    if (!pack.switched && !zvt_packfolder::can_switch(folder_path, pack.file, reason)) {
        refuse_switch(pack, reason);
        return;
    }
    pack.switched = !pack.switched;
    show_row(row);
    // The state column grows again, since a switched row's text gains the "after OK" part.
    list->SetColumnWidth(column_state, wxLIST_AUTOSIZE_USEHEADER);
    event.Skip();
}

void zvt_dialog_shaders::refuse_switch(const t_pack& pack, const wxString& reason) {
    zvt_questions::message_request refusal;
    // "on" or "off" follows the current name: a pack with a leading "_" would be switched on.
    refusal.message = wxString::Format(_("The effect pack %s cannot be switched %s: %s."), pack.file,
                                       pack.file.StartsWith("_") ? _("on") : _("off"), reason);
    refusal.caption = _("Shader Management");
    refusal.style = wxOK | wxICON_WARNING;
    refusal.parent = this;
    zvt_questions::message_box(refusal);
}

// The download dialog shows while the packs come in; its "Ready" stops the
// update after giving up the pack under way. Everything else waits.
void zvt_dialog_shaders::OnUpdateShaders(wxCommandEvent& event) {
    // Skipped first, so the event goes on to later handlers even when one of the early returns
    // below is taken.
    event.Skip();
    const wxString text = server_choice->GetValue();
    const zvt_shaderdownload::t_server server = zvt_shaderdownload::parse_server(text);
    // The download dialog lives on the stack until this function returns; its destructor then
    // closes list_connection.
    zvt_dialog_downloading progress(this, wxID_ANY, _("Downloading, please be patient ..."), text);
    std::string listing;
    wxString error;
    {
        // The busy cursor covers only the connection and the listing, and ends before the packs
        // come in.
        wxBusyCursor busy;
        zvt_shaderdownload::connect(progress.list_connection, server);
        // On failure, the error is reported and the function returns before the download dialog
        // was ever shown.
        if (!zvt_shaderdownload::fetch_list(progress.list_connection, listing, error)) {
            report_error(wxString::Format("Downloading shaders from %s failed: %s",
                                          zvt_shaderdownload::describe(server), error));
            return;
        }
    }
    fetch_packs(progress, server, listing);
    // keep_going is false only when Ready was pressed during the update; the download dialog was
    // then closed, and it is not shown again.
    if (!progress.keep_going) {
        report_error("Download aborted");
        return;
    }
    // Still shown from fetch_packs, the dialog is hidden first so it can be shown modally, and it
    // stays open for reading the outcomes.
    progress.Hide();
    zvt_questions::show_modal(progress);
}

void zvt_dialog_shaders::fetch_packs(zvt_dialog_downloading& progress,
                                     const zvt_shaderdownload::t_server& server, const std::string& listing) {
    // Every top-level window except the download dialog stays disabled until this function
    // returns.
    wxWindowDisabler others(&progress);
    progress.Show();
    for (const wxString& name : zvt_shaderdownload::split_lines(listing)) {
        if (!progress.keep_going)
            break;
        // A fresh client per pack: current_transfer points at this local only during its transfer
        // and is reset before the client goes out of scope.
        wxHTTP client;
        const bool bare = zvt_shaderdownload::is_bare_pack_name(name);
        // A bare name whose connection fails gets no row. A name that is not bare gets a row
        // marked fail, and no connection is tried.
        if (bare && !zvt_shaderdownload::connect(client, server))
            continue;
        progress.add_row(name);
        progress.current_transfer = &client;
        // The callback lets fetch_pack have events handled and learn through its result whether
        // Ready was pressed.
        const bool fetched = bare && zvt_shaderdownload::fetch_pack(client, name, folder_path,
                                                                    [&] { return let_events_in(progress); });
        progress.current_transfer = nullptr;
        progress.set_outcome(fetched);
    }
}

// Paints and "Ready" get their turn now and then while a pack comes in; the
// other windows stay disabled meanwhile.
bool zvt_dialog_shaders::let_events_in(zvt_dialog_downloading& progress) {
    // since_events runs from the dialog's construction, so the first call yields once 40 ms have
    // passed since then or since the last yield.
    if (since_events.Time() >= event_interval_ms) {
        // wxSafeYield disables all windows except the download dialog during the yield, and
        // onlyIfNeeded true skips it when a yield is already running; so Ready can reach OnReady
        // here.
        wxSafeYield(&progress, true);
        since_events.Start();
    }
    return progress.keep_going;
}

void zvt_dialog_shaders::OnServerChosen(wxCommandEvent& event) {
    event.Skip();
}

// Skip lets wxDialog's own handling end the modal dialog with wxID_OK; the same holds for Cancel
// below.
void zvt_dialog_shaders::OnOK(wxCommandEvent& event) {
    event.Skip();
}

void zvt_dialog_shaders::OnCancel(wxCommandEvent& event) {
    event.Skip();
}

// clang-format off
wxBEGIN_EVENT_TABLE(zvt_dialog_shaders, wxDialog)
    EVT_LIST_ITEM_ACTIVATED(zvt_dialog_shaders::id_list, zvt_dialog_shaders::OnListActivated)
    EVT_BUTTON(zvt_dialog_shaders::id_update, zvt_dialog_shaders::OnUpdateShaders)
    EVT_COMBOBOX(zvt_dialog_shaders::id_server, zvt_dialog_shaders::OnServerChosen)
    EVT_BUTTON(wxID_OK, zvt_dialog_shaders::OnOK)
    EVT_BUTTON(wxID_CANCEL, zvt_dialog_shaders::OnCancel)
wxEND_EVENT_TABLE()
    // clang-format on
