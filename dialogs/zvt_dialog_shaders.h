#pragma once
// The installed effect packs: a row per "*.fxpack" of the effects folder,
// where activating a row toggles the leading "_" that switches a pack off
// (the effects scan skips such names), and the update of the packs from a
// shader-pack server. The rows change only names; the opener carries them
// out on disk when the dialog ends with OK. GUI thread only.

#include "dialogs/zvt_shaderdownload.h"

#include <wx/dialog.h>
#include <wx/stopwatch.h>

#include <string>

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

    // "inactive", "system" or "active", as the name tells.
    static wxString state_of(const wxString& file_name);
    // Rows of the packs in the folder, in the listing's order; updates go
    // into this folder.
    void fill(const wxString& effects_folder);

    wxListCtrl& get_list() const { return *list; }
    wxComboBox& get_server_choice() const { return *server_choice; }

private:
    void apply_properties();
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
