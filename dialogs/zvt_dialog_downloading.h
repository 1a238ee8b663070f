#pragma once
// What the shader update fetched: one row per pack tried, newest first, and
// "Ready", which also stops an update still under way after giving up the
// pack being transferred. GUI thread only.

#include <wx/dialog.h>
#include <wx/protocol/http.h>

class wxListCtrl;
class wxStaticBoxSizer;

class zvt_dialog_downloading : public wxDialog {
public:
    static constexpr int id_list = 20014;
    static constexpr int id_ready = 20015;

    // server: the text the rows were fetched from, for the heading.
    zvt_dialog_downloading(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& server,
                           const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~zvt_dialog_downloading() override;

    // A row at the top for a pack being tried, then its outcome.
    void add_row(const wxString& name);
    void set_outcome(bool success);
    wxListCtrl& get_list() const { return *list; }

    bool keep_going = true;
    // The connection of the pack being written; null between packs.
    wxHTTP* current_transfer = nullptr;
    wxHTTP list_connection;

private:
    void apply_properties();
    void arrange_controls(wxStaticBoxSizer* box);
    void OnReady(wxCommandEvent& event);

    wxListCtrl* list;
    wxButton* ready;

    wxDECLARE_EVENT_TABLE();
};
