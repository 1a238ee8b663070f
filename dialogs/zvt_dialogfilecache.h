#pragma once
// The "Cache and File Settings" dialog, three pages: where the frame cache is
// kept (none, a folder beside each clip, or one absolute folder), the cache
// files in the absolute folder (listed once when the dialog is made, deleted
// on request), and the codec choices stored per media file (deleted on
// request). The absolute folder chosen and every deletion take effect at
// once, whatever the dialog ends with; the mode is stored by the opener on
// OK. Modal; GUI thread only.

#include "dialogs/zvt_cachefiles.h"

#include <wx/dialog.h>
#include <wx/treebase.h>

#include <vector>

class wxButton;
class wxListCtrl;
class wxNotebook;
class wxPanel;
class wxRadioBox;
class wxStaticBoxSizer;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;

class zvt_dialogfilecache : public wxDialog {
public:
    enum window_id {
        id_delete_cached_media = 6999,
        id_delete_file_settings = 7001,
        // The cache mode, as "/filecache/" "usecache" holds it: 0 none,
        // 1 beside the clip, 2 absolute.
        id_cache_mode = 20029,
        id_folder = 20030,
        id_choose_folder = 20031,
        id_cached_media = 20032,
    };

    // The title and style passed are replaced by the dialog's own.
    zvt_dialogfilecache(wxWindow* parent, wxWindowID id, const wxString& title,
                        const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE);

    // Shows the chosen mode's folder and enables the controls it uses. The
    // mode box's handler; choosing a mode by program raises no event, so the
    // opener calls it too.
    void on_cache_mode(wxCommandEvent& event);
    // Rebuilds the settings list from the store, after writing the store to
    // its file.
    void fill_file_settings();

private:
    void set_properties();
    void do_layout();
    void lay_out_cache_path();
    void lay_out_cache_management();
    void lay_out_file_settings();
    void fill_cached_media();
    // Shows the folder in the field and enables the field, the chooser and
    // the tree as the mode uses them.
    void show_mode(const wxString& folder, bool field, bool absolute);

    void on_choose_folder(wxCommandEvent& event);
    void on_delete_cached_media(wxCommandEvent& event);
    void on_delete_file_settings(wxCommandEvent& event);
    // Lets the event go on, as if the dialog had no handler for it.
    template <class E> void skip(E& event);

    // The selected items' paths, from the root down, each before the paths
    // of the items below it; and those selected items that lie below no
    // other selected one.
    void collect_selected(const wxTreeItemId& item, bool below_selected, std::vector<wxString>& paths,
                          std::vector<wxTreeItemId>& topmost) const;
    // Takes the item out of the tree with everything below it, but for items
    // naming a cache file that stayed and the items above those; whether it
    // stays.
    bool prune(const wxTreeItemId& item, const zvt_cachefiles::failures& left);
    void report(const zvt_cachefiles::failures& left);

    wxNotebook* notebook = nullptr;
    wxPanel* settings_page = nullptr;
    wxPanel* management_page = nullptr;
    wxStaticBoxSizer* management_box = nullptr;
    wxStaticBoxSizer* settings_box = nullptr;
    wxPanel* path_page = nullptr;
    wxRadioBox* cache_mode = nullptr;
    wxTextCtrl* folder = nullptr;
    wxButton* choose_folder = nullptr;
    wxTreeCtrl* cached_media = nullptr;
    wxButton* delete_cached_media = nullptr;
    wxListCtrl* file_settings = nullptr;
    wxButton* delete_file_settings = nullptr;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;

    wxDECLARE_EVENT_TABLE();
};
