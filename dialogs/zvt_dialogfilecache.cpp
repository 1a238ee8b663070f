/*
 * Builds the three-page cache dialog, fills its tree and settings list once during construction,
 * and turns the user's picks into immediate changes to the store and the disk. The constructor
 * makes every control, then set_properties and do_layout size, arrange and fill them. The tree's
 * item texts are the paths that deletion hands to zvt_cachefiles. The configuration store is
 * reached only through short Singleton<zvt_config>::scoped blocks, and each block closes before a
 * folder chooser opens or the settings list is rebuilt. Deleting cache files gathers every
 * selected path, removes them all, then prunes the tree so only items for files that stayed, and
 * the items above them, remain.
 */
#include "dialogs/zvt_dialogfilecache.h"

#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "dialogs/wxDirTraverserZVC.h"
#include "media/zvt_defaultcachefolder.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

// Configuration path holding the cache's "abspath" and "relpath" values.
const char* const cache_path = "/filecache/";
// Configuration path whose child elements are the per-file settings: each child's "filename" and
// "internal_externalcodec" attributes fill one list row, and deletion removes the child keyed by
// make_key of the file name.
const char* const file_settings_path = "/media/mediafilesettings/";

// Radio box positions, in the order the choices are built below: 0 is "No Filecache", 1 is
// "Relative Cachefolder to Clip" and 2 is "Absolute Cachefolder".
enum { no_cache = 0, beside_clip = 1, absolute_folder = 2 };

// The stored absolute folder, with default_cache_folder() passed as the value to use when the
// store has no "abspath" entry.
wxString absolute_folder_setting(zvt_config& store) {
    return store.get_string(cache_path, "abspath", default_cache_folder());
}

// A missing attribute gives an empty string instead of passing a null pointer to FromUTF8; present
// text is read as UTF-8.
wxString attribute_text(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text ? wxString::FromUTF8(text) : wxString();
}

} // namespace

zvt_dialogfilecache::zvt_dialogfilecache(wxWindow* parent, wxWindowID id, const wxString&,
                                         const wxPoint& position, const wxSize& size, long)
    : wxDialog(parent, id, wxEmptyString, position, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
    // Every page and control is created before set_properties and do_layout, which reach them only
    // through these members.
    notebook = new wxNotebook(this, wxID_ANY);
    settings_page = new wxPanel(notebook);
    management_page = new wxPanel(notebook);
    management_box = new wxStaticBoxSizer(
        new wxStaticBox(
            management_page, wxID_ANY,
            _("Current Cached Media (Imagesequences have relative paths and do not show up here!)")),
        wxVERTICAL);
    settings_box = new wxStaticBoxSizer(
        new wxStaticBox(settings_page, wxID_ANY,
                        _("These are stored settings for specific files. To change a setting, delete it here "
                          "and reload the media file")),
        wxVERTICAL);
    path_page = new wxPanel(notebook);
    const wxString modes[] = {_("No Filecache"), _("Relative Cachefolder to Clip"),
                              _("Absolute Cachefolder")};
    cache_mode = new wxRadioBox(path_page, id_cache_mode, _("Cache path setting"), wxDefaultPosition,
                                wxDefaultSize, 3, modes, 1, wxRA_SPECIFY_COLS);
    folder = new wxTextCtrl(path_page, id_folder, wxEmptyString);
    choose_folder = new wxButton(path_page, id_choose_folder, _("..."));
    // The tree and its Delete button are children of the static box itself, not of the page; the
    // list and its button below are placed the same way.
    cached_media =
        new wxTreeCtrl(management_box->GetStaticBox(), id_cached_media, wxDefaultPosition, wxDefaultSize,
                       wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE | wxSUNKEN_BORDER);
    delete_cached_media = new wxButton(management_box->GetStaticBox(), id_delete_cached_media, _("Delete"));
    file_settings = new wxListCtrl(settings_box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxLC_REPORT | wxSUNKEN_BORDER);
    delete_file_settings =
        new wxButton(settings_box->GetStaticBox(), id_delete_file_settings, _("Delete selected settings"));
    ok = new wxButton(this, wxID_OK, _("OK"));
    cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    set_properties();
    do_layout();
}

// ---- construction ----

void zvt_dialogfilecache::set_properties() {
    SetTitle(_("Cache and File Settings"));
    SetSize(wxSize(800, 500));
    cache_mode->SetToolTip(
        _("'No Filecache' will directly load from media files, if possible (does not work with image "
          "sequences)\n'Relative Cachefolder' will create a folder relative to media file. Use this if you "
          "have different clips with the same name\n'Absolute' is the recommended default."));
    // Set by program, so no radio box event runs, and no folder is shown or control enabled for
    // this choice until on_cache_mode is called.
    cache_mode->SetSelection(no_cache);
    folder->SetMinSize(wxSize(300, -1));
    folder->SetToolTip(_("Enter cachefolder here"));
    choose_folder->SetToolTip(_("Press button to choose a folder"));
    cached_media->SetToolTip(
        _("You can see and delete unused cache files here\nAbsolute cache mode (see previous tab) only!"));
    ok->SetDefault();
}

void zvt_dialogfilecache::do_layout() {
    lay_out_cache_path();
    lay_out_cache_management();
    lay_out_file_settings();
    notebook->AddPage(path_page, _("Cache Path"));
    notebook->AddPage(management_page, _("Cache Management"));
    notebook->AddPage(settings_page, _("File Specific Settings"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(notebook, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok);
    buttons->Add(cancel);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(column);
    Layout();
    CentreOnScreen();
    // Both lists are filled last, once the layout has given the controls their sizes.
    fill_cached_media();
    fill_file_settings();
}

void zvt_dialogfilecache::lay_out_cache_path() {
    // Two rows of three cells. Row one holds the mode box and two spacers. Row two holds a 20x20
    // spacer, the folder field and the chooser button, so the field sits in the column whose width
    // the 300-wide spacer sets.
    auto* grid = new wxFlexGridSizer(2, 3, 5, 5);
    grid->Add(cache_mode);
    grid->Add(300, 20);
    grid->Add(20, 20);
    grid->Add(20, 20);
    grid->Add(folder, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    grid->Add(choose_folder, 0, wxALIGN_CENTER_VERTICAL);
    path_page->SetSizer(grid);
}

void zvt_dialogfilecache::lay_out_cache_management() {
    management_box->Add(cached_media, 1, wxEXPAND | wxALL, 5);
    management_box->Add(delete_cached_media, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(management_box, 1, wxEXPAND);
    management_page->SetSizer(page);
}

void zvt_dialogfilecache::lay_out_file_settings() {
    settings_box->Add(file_settings, 1, wxEXPAND);
    settings_box->Add(delete_file_settings, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(settings_box, 1, wxEXPAND);
    settings_page->SetSizer(page);
}

// The tree shows the folder as it was when the dialog was made; a folder
// that is missing, unreadable, a file or a link loop leaves the root alone.
void zvt_dialogfilecache::fill_cached_media() {
    wxString root;
    {
        Singleton<zvt_config>::scoped store;
        // The store is read inside its own block, so its scoped access ends before the folder is
        // walked.
        root = absolute_folder_setting(*store);
    }
    // The root's text is the folder path itself, which collect_selected later turns into a
    // deletion path; the root is added even when the folder cannot be listed.
    cached_media->Expand(cached_media->AddRoot(root));
    // The toolkit logs folders it cannot open as errors; here they only mean
    // there is nothing to list.
    wxLogNull quiet;
    wxDir walked;
    if (!wxDirExists(root) || !walked.Open(root))
        return;
    wxDirTraverserZVC filling(*cached_media);
    // Files matching zvt_cachefiles::pattern, folders and hidden entries are all visited, with the
    // traverser holding the tree it fills.
    walked.Traverse(filling, zvt_cachefiles::pattern, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
}

void zvt_dialogfilecache::fill_file_settings() {
    // ClearAll drops the columns as well as the rows, so both columns are inserted again on every
    // refill.
    file_settings->ClearAll();
    file_settings->InsertColumn(0, "Filename");
    file_settings->InsertColumn(1, "Codec");
    TiXmlElement stored("");
    {
        Singleton<zvt_config>::scoped store;
        wxString reason;
        // A failed save is reported, and the list is still rebuilt from the store afterwards.
        if (!store->save(reason))
            report_save_failure("Could not save settings " + store->get_file_name() + ": " + reason);
        stored = store->get_element(file_settings_path);
    }
    // Each row goes on top: the last element is the first row.
    for (const TiXmlElement* row = stored.FirstChildElement(); row; row = row->NextSiblingElement()) {
        file_settings->InsertItem(0, attribute_text(*row, "filename"));
        file_settings->SetItem(0, 1, attribute_text(*row, "internal_externalcodec"));
    }
    // Fitted to the headings too: an empty list would hide them.
    file_settings->SetColumnWidth(1, wxLIST_AUTOSIZE_USEHEADER);
    file_settings->SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
}

// ---- handlers ----

// What is typed into the folder field is never stored: the absolute folder
// changes only through the chooser, and a relative one only in the settings
// file.
void zvt_dialogfilecache::on_cache_mode(wxCommandEvent&) {
    Singleton<zvt_config>::scoped store;
    // Reads the current selection, so it behaves the same whether the box raised the event or a
    // caller passed an empty one; no selection (-1) falls to default and changes nothing.
    switch (cache_mode->GetSelection()) {
    case no_cache:
        show_mode(wxEmptyString, false, false);
        break;
    case beside_clip:
        // Beside-clip mode shows the stored relative folder, "cache" when none is stored, with the
        // field enabled but the chooser and tree disabled.
        show_mode(store->get_string(cache_path, "relpath", "cache"), true, false);
        break;
    case absolute_folder:
        show_mode(absolute_folder_setting(*store), true, true);
        break;
    default:
        break;
    }
}

void zvt_dialogfilecache::show_mode(const wxString& shown, bool field, bool absolute) {
    // ChangeValue sets the text without raising a text event.
    folder->ChangeValue(shown);
    folder->Enable(field);
    choose_folder->Enable(absolute);
    cached_media->Enable(absolute);
}

// The folder is stored at once, whatever the dialog ends with; the tree
// keeps showing the folder it was made with.
void zvt_dialogfilecache::on_choose_folder(wxCommandEvent&) {
    zvt_questions::file_request request;
    request.message = _("Select a new cache directory");
    request.style = wxDD_DEFAULT_STYLE | wxDD_NEW_DIR_BUTTON;
    {
        Singleton<zvt_config>::scoped store;
        request.default_dir = absolute_folder_setting(*store);
    }
    // The store's block has closed before the chooser runs and is opened again only to write the
    // answer.
    const zvt_questions::file_answer answer = zvt_questions::choose_folder(request);
    // Cancelling, or an answer with no path, leaves the stored folder unchanged.
    if (!answer.chosen || answer.paths.empty())
        return;
    wxString chosen = answer.paths[0];
    // A missing separator is appended: "/data/cache" is stored as "/data/cache/", and
    // "/data/cache/" is stored as it is.
    if (!chosen.EndsWith("/"))
        chosen += "/";
    {
        Singleton<zvt_config>::scoped store;
        store->set_string(cache_path, "abspath", chosen);
    }
    wxCommandEvent none;
    // Refreshes the field from the store. The new folder shows only when the absolute mode is
    // selected; otherwise the field keeps showing the relative folder, or stays empty.
    on_cache_mode(none);
}

// Every selected item's path is taken before anything goes, so removing an
// item never leaves another one dangling; the paths of items below a
// selected item are handled too (a media folder selected with the cache
// folder is then removed as well).
void zvt_dialogfilecache::on_delete_cached_media(wxCommandEvent&) {
    const wxTreeItemId root = cached_media->GetRootItem();
    // A tree without a root has nothing to delete.
    if (!root.IsOk())
        return;
    std::vector<wxString> paths;
    std::vector<wxTreeItemId> topmost;
    collect_selected(root, false, paths, topmost);
    zvt_cachefiles::failures left;
    // Every path is tried even after a failure; zvt_cachefiles::remove records each failure in
    // left, keyed by path, with its reason.
    for (const wxString& path : paths)
        zvt_cachefiles::remove(path, left);
    // Pruning starts only from the topmost selected items, because pruning one also handles the
    // selected items below it.
    for (const wxTreeItemId& item : topmost)
        prune(item, left);
    if (!left.empty())
        report(left);
}

void zvt_dialogfilecache::collect_selected(const wxTreeItemId& item, bool below_selected,
                                           std::vector<wxString>& paths,
                                           std::vector<wxTreeItemId>& topmost) const {
    const bool selected = cached_media->IsSelected(item);
    if (selected) {
        wxString path = cached_media->GetItemText(item);
        // The cache folder itself is taken as the listing took it, through a
        // link when it is one: a trailing separator has the system follow it.
        if (item == cached_media->GetRootItem() && !path.EndsWith("/"))
            path += "/";
        paths.push_back(path);
        // Example: with the root and one of its children both selected, paths holds the root path
        // (with "/") and then the child's, while topmost holds only the root.
        if (!below_selected)
            topmost.push_back(item);
    }
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = cached_media->GetFirstChild(item, cookie); child.IsOk();
         child = cached_media->GetNextChild(item, cookie))
        collect_selected(child, below_selected || selected, paths, topmost);
}

bool zvt_dialogfilecache::prune(const wxTreeItemId& item, const zvt_cachefiles::failures& left) {
    // An item stays when its own text is a path that failed to delete.
    bool stays = left.count(cached_media->GetItemText(item)) > 0;
    // Children are gathered before any is deleted, so no deletion disturbs the walk over their
    // siblings.
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = cached_media->GetFirstChild(item, cookie); child.IsOk();
         child = cached_media->GetNextChild(item, cookie))
        children.push_back(child);
    for (const wxTreeItemId& child : children)
        stays = prune(child, left) || stays;
    if (!stays)
        cached_media->Delete(item);
    return stays;
}

void zvt_dialogfilecache::report(const zvt_cachefiles::failures& left) {
    zvt_questions::message_request request;
    request.message = _("These cache files could not be deleted:");
    // One line per failure, written as "path (reason)".
    for (const auto& [path, reason] : left)
        request.message += "\n" + path + " (" + reason + ")";
    request.caption = GetTitle();
    request.style = wxOK | wxICON_WARNING;
    request.parent = this;
    zvt_questions::message_box(request);
}

// Rows without a file name are passed over: their key would not name their
// own element.
void zvt_dialogfilecache::on_delete_file_settings(wxCommandEvent&) {
    {
        Singleton<zvt_config>::scoped store;
        // The walk starts from -1; each GetNextItem call returns the next selected row, or -1 when
        // none is left.
        for (long row = file_settings->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = file_settings->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            wxLogDebug("Item %ld is selected.", row);
            const wxString file = file_settings->GetItemText(row, 0);
            if (!file.empty())
                store->remove_element(file_settings_path + zvt_config::make_key(file));
        }
    }
    // Called after the store's block has closed; it takes the store again, saves it and shows the
    // settings that remain.
    fill_file_settings();
}

template <class E> void zvt_dialogfilecache::skip(E& event) {
    event.Skip();
}

// The event table stays last: the formatter cannot read it.
// clang-format off
wxBEGIN_EVENT_TABLE(zvt_dialogfilecache, wxDialog)
    EVT_RADIOBOX(zvt_dialogfilecache::id_cache_mode, zvt_dialogfilecache::on_cache_mode)
    EVT_TEXT_ENTER(zvt_dialogfilecache::id_folder, zvt_dialogfilecache::skip<wxCommandEvent>)
    EVT_BUTTON(zvt_dialogfilecache::id_choose_folder, zvt_dialogfilecache::on_choose_folder)
    EVT_TREE_BEGIN_DRAG(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_BEGIN_RDRAG(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_DELETE_ITEM(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_GET_INFO(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_SET_INFO(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_ITEM_EXPANDING(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_ITEM_EXPANDED(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_ITEM_COLLAPSING(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_ITEM_COLLAPSED(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_SEL_CHANGING(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_SEL_CHANGED(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_KEY_DOWN(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_TREE_ITEM_ACTIVATED(zvt_dialogfilecache::id_cached_media, zvt_dialogfilecache::skip<wxTreeEvent>)
    EVT_BUTTON(zvt_dialogfilecache::id_delete_cached_media, zvt_dialogfilecache::on_delete_cached_media)
    EVT_BUTTON(zvt_dialogfilecache::id_delete_file_settings, zvt_dialogfilecache::on_delete_file_settings)
wxEND_EVENT_TABLE()
