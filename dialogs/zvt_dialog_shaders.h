#pragma once
// The installed effect packs: a row per "*.fxpack" of the effects folder,
// where activating a row toggles the leading "_" that switches a pack off
// (the effects scan skips such names), and the update of the packs from a
// shader-pack server. A row shows the name its pack will have, what the
// pack is now and will be after OK, and whether the last scan of the
// effects loaded it. A switch that would take a name something in the
// folder has already is refused with a message. The rows change nothing on
// disk; the opener carries the switches out when the dialog ends with OK.
// GUI thread only.

#include "dialogs/zvt_shaderdownload.h"

#include <wx/dialog.h>
#include <wx/stopwatch.h>

#include <map>
#include <string>
#include <vector>

class wxButton;
class wxComboBox;
class wxListCtrl;
class wxListEvent;
class wxPanel;
class wxStaticBox;
class zvt_dialog_downloading;

class zvt_dialog_shaders : public wxDialog {
public:
    static constexpr int id_list = 20011;
    static constexpr int id_update = 20012;
    static constexpr int id_server = 20013;

    // The presets come from "/shaderdownload/" "servers": "host" or
    // "host:port" entries separated by ";".
    zvt_dialog_shaders(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    static constexpr int column_name = 0;
    static constexpr int column_state = 1;
    static constexpr int column_loaded = 2;

    // A listed pack: its file's name when listed, and whether OK switches
    // it (gives it zvt_packfolder::switched_name).
    struct t_pack {
        wxString file;
        bool switched = false;
    };

    // "inactive", "system" or "active", as the name tells.
    static wxString state_of(const wxString& file_name);
    // Rows of the packs in the folder (ending with a separator), in the
    // listing's order; updates go into this folder. outcomes: what the
    // last scan made of each pack file (zvt_effectmanager::get_pack_outcomes).
    void fill(const wxString& effects_folder, const std::map<wxString, wxString>& outcomes);

    // One per row, in the rows' order.
    const std::vector<t_pack>& get_packs() const { return packs; }
    wxListCtrl& get_list() const { return *list; }
    wxComboBox& get_server_choice() const { return *server_choice; }

private:
    void apply_properties();
    void show_row(long row);
    wxString loaded_text(const wxString& file_name) const;
    // Tells the operator why the row's pack cannot be switched.
    void refuse_switch(const t_pack& pack, const wxString& reason);
    void arrange_controls();
    void OnListActivated(wxListEvent& event);
    void OnUpdateShaders(wxCommandEvent& event);
    void OnServerChosen(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void fetch_packs(zvt_dialog_downloading& progress, const zvt_shaderdownload::t_server& server,
                     const std::string& listing);

    bool let_events_in(zvt_dialog_downloading& progress);

    wxString folder_path;
    std::vector<t_pack> packs;
    std::map<wxString, wxString> scan_outcomes;
    wxStopWatch since_events;

    wxStaticBox* group;
    wxPanel* list_panel;
    wxListCtrl* list;
    wxButton* update;
    wxComboBox* server_choice;
    wxButton* ok;
    wxButton* cancel;

    wxDECLARE_EVENT_TABLE();
};
