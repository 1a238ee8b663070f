/*
 * Builds the main frame's menu bar and accelerator table from one layout table, and sends each
 * menu command to the matching global document or settings dialog, each of which may be null. Show
 * files are loaded through a table of loaders, one per member, whose lambdas look up their global
 * when they run. Closing the window and the Exit item both run exit_sequence. It clears the canvas
 * first, so it runs at most once. It then saves the frame's geometry, destroys the output window,
 * runs the canvas's ExitGL beside a msgsender thread, and destroys both windows.
 */
#include "app/zvt_frame.h"

#include "composition/zvt_editor.h"
#include "composition/zvt_set.h"
#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "control/zvt_iomidi.h"
#include "app/Zentravis_01.h"
#include "gl/glcontextfence.h"
#include "core/zvt_config.h"
#include "app/zvt_glcanvas.h"
#include "core/zvt_globals.h"
#include "core/zvt_logwindow.h"
#include "app/zvt_msgsender.h"
#include "core/zvt_questions.h"
#include "core/zvt_requestfailures.h"
#include "core/zvt_savefailures.h"
#include "core/zvt_showfile.h"
#include "core/zvt_singleton.h"
#include "app/zvt_slaveframe.h"
#include "effects/zvt_effectmanager.h"
#include "media/zvt_globalmediacache.h"
#include "dialogs/zvt_aboutbox.h"
#include "dialogs/zvt_filecachesettings.h"
#include "dialogs/zvt_iosettings.h"
#include "dialogs/zvt_mediasettings.h"
#include "dialogs/zvt_screenshotrequest.h"
#include "dialogs/zvt_shadersettings.h"
#include "playlists/zvt_dialog_dvd2playlist.h"
#include "playlists/zvt_dialogshowfile.h"
#include "playlists/zvt_playlist.h"
#include "dialogs/zvt_perfstabsettings.h"
#include "dialogs/zvt_windowsettings.h"
#include "widgets/zvt_undochain.h"

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <memory>
#include <vector>

namespace {

// One menu item: its command id and its text, with any accelerator after a tab.
struct menu_entry {
    // 0 for a separator.
    int id;
    const char* text;
};

// One menu of the bar: its title and its items in order.
struct menu_definition {
    const char* title;
    std::vector<menu_entry> items;
};

// Built once, on the first call. create_menus reads it twice, for the menus and for the
// Shift+digit keys, so both always agree.
const std::vector<menu_definition>& menu_bar_layout() {
    static const std::vector<menu_definition> layout = {
        {"&File",
         {{zvtFrame::id_open_movie, "Open M&ovie\tCTRL+O"},
          {0, ""},
          {zvtFrame::id_undo, "Undo\tCTRL+Z"},
          {zvtFrame::id_redo, "Redo\tCTRL+SHIFT+Z"},
          {0, ""},
          {zvtFrame::id_save_set, "Save &Set\tCTRL+S"},
          {zvtFrame::id_save_set_as, "Save &Set as.."},
          {zvtFrame::id_new_set, "New &Set\tCTRL+N"},
          {zvtFrame::id_load_set, "Load &Set\tCTRL+L"},
          {zvtFrame::id_import_set, "Import &Set\tCTRL+I"},
          {zvtFrame::id_save_all, "Save All\tCTRL+SHIFT+S"},
          {0, ""},
          {zvtFrame::id_load_showfile, "Load Showfile"},
          {zvtFrame::id_create_showfile, "Create Showfile"},
          {0, ""},
          {zvtFrame::id_exit, "E&xit\tCTRL+X"}}},
        {"&Preload",
         {{zvtFrame::id_load_preload, "Load &Preload"},
          {zvtFrame::id_save_preload, "Save &Preload"},
          {zvtFrame::id_save_preload_as, "Save &Preload As"},
          {zvtFrame::id_clear_preload, "Clear &Preload"},
          {zvtFrame::id_import_clips, "&Import Multiple Clips"}}},
        {"&Playlist",
         {{zvtFrame::id_load_playlist, "Load &Playlist"},
          {zvtFrame::id_save_playlist, "Save &Playlist"},
          {zvtFrame::id_save_playlist_as, "Save &Playlist As"},
          {zvtFrame::id_playlist_from_triggerbank, "&Create Playlist from Triggerbank"}}},
        {"&Keystone+Softedge",
         {{zvtFrame::id_load_correction, "Load Output &Correction"},
          {zvtFrame::id_save_correction, "Save Output &Correction"},
          {zvtFrame::id_save_correction_as, "Save Output &Correction As"}}},
        {"&Settings",
         {{zvtFrame::id_io_settings, "&Input and Output - Keyboard, Midi, DMX etc.\tSHIFT+1"},
          {zvtFrame::id_media_settings, "&Media - Clips,Images,Live,Virtual\tSHIFT+2"},
          {zvtFrame::id_shader_settings, "&Shader - Management,Download\tSHIFT+3"},
          {zvtFrame::id_window_settings, "&Windows - Misc\tSHIFT+4"},
          {zvtFrame::id_stability_settings, "&Stability - Memory,Performance\tSHIFT+5"},
          {zvtFrame::id_filecache_settings, "&Filecache - Behaviour,Management\tSHIFT+6"},
          {zvtFrame::id_log_window, "Error and Log Window\tSHIFT+CTRL+L"},
          {0, ""},
          {zvtFrame::id_about, "About Zentravis"}}},
    };
    return layout;
}

// GTK's menus never match Shift with a digit, since the key then gives its
// shifted sign ("!" for Shift+1); the frame's own table matches the key.
void add_shifted_digit(std::vector<wxAcceleratorEntry>& keys, const menu_entry& item) {
    // Create parses the text after the tab and returns null when there is none, as with
    // separators; the unique_ptr frees the result. Example: "&Media ...\tSHIFT+2" gives flags
    // Shift and key '2', so the entry (Shift, '2', id_media_settings) is added.
    // "Redo\tCTRL+SHIFT+Z" has Ctrl in its flags and is skipped.
    std::unique_ptr<wxAcceleratorEntry> key(wxAcceleratorEntry::Create(item.text));
    if (key && key->GetFlags() == wxACCEL_SHIFT && key->GetKeyCode() >= '0' && key->GetKeyCode() <= '9')
        keys.emplace_back(wxACCEL_SHIFT, key->GetKeyCode(), item.id);
}

wxMenu* build_menu(const menu_definition& definition) {
    wxMenu* menu = new wxMenu;
    for (const menu_entry& item : definition.items) {
        // An id of 0 is the separator mark.
        if (item.id == 0) {
            menu->AppendSeparator();
            continue;
        }
        // The lookup is on the whole text, including the tab and accelerator, so catalogue entries
        // must include them too.
        menu->Append(item.id, wxGetTranslation(item.text));
    }
    return menu;
}

// Null when there is no editor. The editor may also give null.
zvt_filesaveable* playlist_document() {
    return global_editor ? global_editor->get_playlist_document() : nullptr;
}

// Members whose documents do not exist in the program yet stay without a
// loader and are skipped.
zvt_showfile::loader_table showfile_loaders() {
    zvt_showfile::loader_table loaders;
    // Each lambda checks its global when it runs, not when the table is built, so a null global
    // makes that member do nothing.
    loaders[zvt_showfile::setfile] = [](const wxString& path) {
        if (global_set)
            global_set->load_file(path);
    };
    loaders[zvt_showfile::preloadfile] = [](const wxString& path) {
        if (global_editor)
            global_editor->open_file(path);
    };
    loaders[zvt_showfile::keystonefile] = [](const wxString& path) {
        if (global_editor)
            global_editor->load_correction_file(path);
    };
    loaders[zvt_showfile::playlistfile] = [](const wxString& path) {
        // The playlist document is looked up again on each call, so it is the one the editor holds
        // at that moment.
        if (zvt_filesaveable* playlist = playlist_document())
            playlist->open_file(path);
    };
    loaders[zvt_showfile::midifile] = [](const wxString& path) {
        if (global_iomidi)
            global_iomidi->open_file(path);
    };
    loaders[zvt_showfile::dmxfile] = [](const wxString& path) {
        if (global_iodmx)
            global_iodmx->open_file(path);
    };
    loaders[zvt_showfile::keyboardfile] = [](const wxString& path) {
        if (global_iokeyboard)
            global_iokeyboard->open_file(path);
    };
    return loaders;
}

// What each member's file replaces, in the same order as the loaders.
zvt_showfile::document_table showfile_documents() {
    // Unlike the loaders, these pointers are taken when the table is built. Value-initialisation
    // leaves any member that is not set null.
    zvt_showfile::document_table documents{};
    documents[zvt_showfile::setfile] = global_set;
    documents[zvt_showfile::preloadfile] = global_editor;
    // The keystone member's document is the editor's correction document.
    documents[zvt_showfile::keystonefile] = global_editor ? global_editor->correction_document() : nullptr;
    documents[zvt_showfile::playlistfile] = playlist_document();
    documents[zvt_showfile::midifile] = global_iomidi;
    documents[zvt_showfile::dmxfile] = global_iodmx;
    documents[zvt_showfile::keyboardfile] = global_iokeyboard;
    return documents;
}

} // namespace

zvtFrame::zvtFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxFrame(parent, wxID_ANY, title, pos, size, style, "frame") {}

// The menus handle their own accelerators. The frame's table adds Ctrl+R for rescanning effects
// and Ctrl+Shift+P for a screenshot, neither of which has a menu item, plus one entry for each
// Shift+digit item: SHIFT+1 to SHIFT+6 in the layout, eight entries in all.
void zvtFrame::create_menus() {
    wxMenuBar* bar = new wxMenuBar;
    for (const menu_definition& definition : menu_bar_layout())
        bar->Append(build_menu(definition), wxGetTranslation(definition.title));
    SetMenuBar(bar);
    std::vector<wxAcceleratorEntry> keys{
        wxAcceleratorEntry(wxACCEL_CTRL, 'R', id_rescan_effects),
        wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'P', id_screenshot)};
    for (const menu_definition& definition : menu_bar_layout())
        for (const menu_entry& item : definition.items)
            add_shifted_digit(keys, item);
    // SetAcceleratorTable replaces any table the frame had before.
    SetAcceleratorTable(wxAcceleratorTable(int(keys.size()), keys.data()));
}

void zvtFrame::set_canvas(zvtGLCanvas* main_canvas) {
    canvas = main_canvas;
    // Null clears both the canvas and the context held by glcontextfence; exit_sequence relies on
    // this before it destroys the canvas.
    glcontextfence::set_main_canvas(canvas, canvas ? canvas->get_context() : nullptr);
}

// ---- exit sequence ----

void zvtFrame::exit_sequence() {
    // The store stays in scope through the whole sequence, including save_geometry's own scoped
    // access.
    Singleton<zvt_config>::scoped store;
    // The question is asked only when "verbose" is on (the default). With it off, closing exits at
    // once. A No leaves everything running.
    if (store->get_bool("/stability/", "verbose", true) && !confirm_shutdown())
        return;
    wxLogDebug("Frame Exit Sequence");
    // A second call finds the canvas already cleared by set_canvas(nullptr) below and stops here.
    if (!canvas)
        return;
    shutting_down = true;
    // Kept in a local, because set_canvas(nullptr) clears the member.
    zvtGLCanvas* closing = canvas;
    // Both drop targets go first, so no drop can reach the windows while they are torn down.
    SetDropTarget(nullptr);
    closing->SetDropTarget(nullptr);
    set_canvas(nullptr);
    // Writes the outer position and size under the last* keys. The start-up reads these back with
    // SetSize when "rememberorspecify" is off.
    save_geometry();
    // The output window goes before ExitGL; its canvas was made on the main canvas's context.
    close_output_window();
    // The frame is minimised while ExitGL runs.
    Iconize();
    run_exit_gl(*closing);
    // For windows, Destroy defers deletion until the event loop is idle, so this frame and its
    // canvas still exist while the rest of the sequence runs.
    closing->Destroy();
    Destroy();
    // The application must not use the frame pointer after this point.
    if (zvtApp* app = zvtApp::current())
        app->forget_frame();
}

bool zvtFrame::confirm_shutdown() const {
    zvt_questions::message_request request;
    request.message = _("Do you want to shut down ") + "Zentravis" + "?";
    request.caption = _("Confirm Shutdown");
    request.style = wxYES_NO | wxICON_QUESTION | wxCENTRE | wxSTAY_ON_TOP;
    // The request takes a non-const window pointer as its parent.
    request.parent = const_cast<zvtFrame*>(this);
    return zvt_questions::message_box(request) == wxYES;
}

void zvtFrame::save_geometry() const {
    Singleton<zvt_config>::scoped store;
    wxPoint position = GetPosition();
    wxSize size = GetSize();
    // GetPosition and GetSize are the outer frame, decorations included, which matches the SetSize
    // restore.
    store->set_int("/windows/main/", "lastposX", position.x);
    store->set_int("/windows/main/", "lastposY", position.y);
    store->set_int("/windows/main/", "lastsizeX", size.x);
    store->set_int("/windows/main/", "lastsizeY", size.y);
}

// Disabled and hidden before Destroy, so it takes no input and vanishes at once, though deletion
// waits. forget_outframe then clears the pointers held by the application and by
// zvt_outputgeometry.
void zvtFrame::close_output_window() const {
    zvtApp* app = zvtApp::current();
    zvtSlaveframe* output = app ? app->get_outframe() : nullptr;
    if (!output)
        return;
    output->Enable(false);
    output->Hide();
    output->Destroy();
    app->forget_outframe();
}

void zvtFrame::run_exit_gl(zvtGLCanvas& closing) const {
    msgsender sender;
    // If the thread fails to start, ExitGL still runs without it.
    bool feeding = sender.Run() == wxTHREAD_NO_ERROR;
    closing.ExitGL();
    // Delete on a joinable thread asks it to end and waits for it.
    if (feeding)
        sender.Delete();
}

void zvtFrame::guarded_exit_sequence() {
    // Any exception from the sequence is swallowed, with only a debug log.
    try {
        exit_sequence();
    } catch (...) {
        wxLogDebug("system shutdown err");
    }
}

// ---- commands ----

void zvtFrame::OnCloseWindow(wxCloseEvent&) {
    // The event is neither skipped nor vetoed; when the operator answers No, nothing destroys the
    // frame, so it stays.
    guarded_exit_sequence();
}

void zvtFrame::OnMenuExit(wxCommandEvent&) {
    guarded_exit_sequence();
}

void zvtFrame::OnRescanEffects(wxCommandEvent&) {
    // Effect scanning runs under a glcontextfence, as the GL set-up at start does.
    glcontextfence fence;
    if (global_effectmanager)
        global_effectmanager->scan_effects();
}

void zvtFrame::OnUndo(wxCommandEvent&) {
    undochain_undo();
}

void zvtFrame::OnRedo(wxCommandEvent&) {
    undochain_redo();
}

// The chosen files become live clips, so their page is shown.
void zvtFrame::OnOpenMovie(wxCommandEvent&) {
    zvt_requestfailures request;
    if (global_mediacache)
        global_mediacache->open_media_dialog(true);
    if (global_editor)
        global_editor->show_live_editor_tab();
}

void zvtFrame::OnSaveSet(wxCommandEvent&) {
    if (global_set)
        global_set->save();
}

void zvtFrame::OnSaveSetAs(wxCommandEvent&) {
    if (global_set)
        global_set->save_as();
}

void zvtFrame::OnNewSet(wxCommandEvent&) {
    if (global_set)
        global_set->new_set();
}

void zvtFrame::OnLoadSet(wxCommandEvent&) {
    zvt_requestfailures request;
    if (global_set)
        global_set->open_file_or_restore();
}

void zvtFrame::OnImportSet(wxCommandEvent&) {
    zvt_requestfailures request;
    if (global_set)
        global_set->open_file();
}

// The documents that have no file yet ask for one.
void zvtFrame::OnSaveAll(wxCommandEvent&) {
    // One failures object is held over every save. The order is set, preload, playlist,
    // correction; the last three need an editor.
    zvt_savefailures failures;
    if (global_set)
        global_set->save();
    if (global_editor) {
        global_editor->save();
        if (zvt_filesaveable* playlist = playlist_document())
            playlist->save();
        global_editor->save_correction_file();
    }
}

void zvtFrame::OnLoadPlaylist(wxCommandEvent&) {
    zvt_requestfailures request;
    if (zvt_filesaveable* playlist = playlist_document())
        playlist->open();
}

void zvtFrame::OnSavePlaylist(wxCommandEvent&) {
    if (zvt_filesaveable* playlist = playlist_document())
        playlist->save();
}

void zvtFrame::OnSavePlaylistAs(wxCommandEvent&) {
    if (zvt_filesaveable* playlist = playlist_document())
        playlist->save_as();
}

void zvtFrame::OnPlaylistFromTriggerbank(wxCommandEvent&) {
    // Runs only when the editor's playlist is a zvt_playlist; otherwise the dynamic_cast gives
    // null and nothing happens.
    if (auto* playlist =
            dynamic_cast<zvt_playlist*>(global_editor ? global_editor->get_playlist().get() : nullptr))
        playlist->create_from_triggerbank();
}

void zvtFrame::OnPlaylistFromDvd(wxCommandEvent&) {
    open_dvd_to_playlist_dialog();
}

void zvtFrame::OnLoadPreload(wxCommandEvent&) {
    zvt_requestfailures request;
    if (global_editor)
        global_editor->open();
}

void zvtFrame::OnSavePreload(wxCommandEvent&) {
    if (global_editor)
        global_editor->save();
}

void zvtFrame::OnSavePreloadAs(wxCommandEvent&) {
    if (global_editor)
        global_editor->save_as();
}

void zvtFrame::OnLoadCorrection(wxCommandEvent&) {
    zvt_requestfailures request;
    if (global_editor)
        global_editor->open_correction_file();
}

void zvtFrame::OnSaveCorrection(wxCommandEvent&) {
    if (global_editor)
        global_editor->save_correction_file();
}

void zvtFrame::OnSaveCorrectionAs(wxCommandEvent&) {
    if (global_editor)
        global_editor->save_correction_file_as();
}

void zvtFrame::OnClearPreload(wxCommandEvent&) {
    if (global_editor)
        global_editor->clear_preload_places();
}

void zvtFrame::OnImportClips(wxCommandEvent&) {
    zvt_requestfailures request;
    if (global_editor)
        global_editor->open_media_for_preload();
}

void zvtFrame::load_showfile(const wxString& path) {
    // Loads without asking anything and without the documents table, unlike the menu command
    // below.
    zvt_showfile::load(path, showfile_loaders());
}

void zvtFrame::OnLoadShowfile(wxCommandEvent&) {
    zvt_requestfailures request;
    // The documents table is built when the command runs, so it holds the globals current at that
    // moment.
    zvt_showfile::ask_and_load(this, showfile_loaders(), showfile_documents());
}

void zvtFrame::OnExternalIOSettings(wxCommandEvent&) {
    zvt_iosettings::edit(this);
}

void zvtFrame::OnShaderSettings(wxCommandEvent& event) {
    // A rescan follows only an OK, through OnRescanEffects, so it also runs under the fence.
    if (global_effectmanager &&
        zvt_shadersettings::edit(this, global_effectmanager->get_effects_folder(),
                                 global_effectmanager->get_pack_outcomes()) == wxID_OK)
        OnRescanEffects(event);
}

void zvtFrame::OnMediaSettings(wxCommandEvent&) {
    zvt_mediasettings::edit(this);
}

void zvtFrame::OnAbout(wxCommandEvent&) {
    zvt_aboutbox::show(this);
}

void zvtFrame::OnScreenshot(wxCommandEvent&) {
    // Without a renderer the command does nothing.
    if (global_render)
        zvt_screenshotrequest::request(*global_render, this);
}

void zvtFrame::OnStabilitySettings(wxCommandEvent&) {
    zvt_perfstabsettings::edit(this);
}

void zvtFrame::OnFileCacheSettings(wxCommandEvent&) {
    zvt_filecachesettings::edit(this);
}

void zvtFrame::OnWindowSettings(wxCommandEvent&) {
    zvt_windowsettings::edit(this);
}

void zvtFrame::OnCreateShowfile(wxCommandEvent&) {
    // The dialog lives on the stack; its fields are read only after OK, and Cancel writes nothing.
    zvt_dialogshowfile dialog(this, wxID_ANY, _("Showfile Dialog"));
    if (zvt_questions::show_modal(dialog) != wxID_OK)
        return;
    dialog.get_showfile().ask_and_write(this);
}

void zvtFrame::OnShowLogWindow(wxCommandEvent&) {
    zvtApp* app = zvtApp::current();
    // Shows the log window made at start-up; it is never created here.
    if (app && app->get_logwindow())
        app->get_logwindow()->Show();
}

// The event table stays last: the formatter cannot read it.
// clang-format off
wxBEGIN_EVENT_TABLE(zvtFrame, wxFrame)
    EVT_CLOSE(zvtFrame::OnCloseWindow)
    EVT_MENU(zvtFrame::id_exit, zvtFrame::OnMenuExit)
    EVT_MENU(zvtFrame::id_rescan_effects, zvtFrame::OnRescanEffects)
    EVT_MENU(zvtFrame::id_undo, zvtFrame::OnUndo)
    EVT_MENU(zvtFrame::id_redo, zvtFrame::OnRedo)
    EVT_MENU(zvtFrame::id_open_movie, zvtFrame::OnOpenMovie)
    EVT_MENU(zvtFrame::id_save_set, zvtFrame::OnSaveSet)
    EVT_MENU(zvtFrame::id_save_set_as, zvtFrame::OnSaveSetAs)
    EVT_MENU(zvtFrame::id_new_set, zvtFrame::OnNewSet)
    EVT_MENU(zvtFrame::id_load_set, zvtFrame::OnLoadSet)
    EVT_MENU(zvtFrame::id_import_set, zvtFrame::OnImportSet)
    EVT_MENU(zvtFrame::id_save_all, zvtFrame::OnSaveAll)
    EVT_MENU(zvtFrame::id_load_playlist, zvtFrame::OnLoadPlaylist)
    EVT_MENU(zvtFrame::id_save_playlist, zvtFrame::OnSavePlaylist)
    EVT_MENU(zvtFrame::id_save_playlist_as, zvtFrame::OnSavePlaylistAs)
    EVT_MENU(zvtFrame::id_playlist_from_triggerbank, zvtFrame::OnPlaylistFromTriggerbank)
    EVT_MENU(zvtFrame::id_playlist_from_dvd, zvtFrame::OnPlaylistFromDvd)
    EVT_MENU(zvtFrame::id_load_preload, zvtFrame::OnLoadPreload)
    EVT_MENU(zvtFrame::id_save_preload, zvtFrame::OnSavePreload)
    EVT_MENU(zvtFrame::id_save_preload_as, zvtFrame::OnSavePreloadAs)
    EVT_MENU(zvtFrame::id_clear_preload, zvtFrame::OnClearPreload)
    EVT_MENU(zvtFrame::id_load_correction, zvtFrame::OnLoadCorrection)
    EVT_MENU(zvtFrame::id_save_correction, zvtFrame::OnSaveCorrection)
    EVT_MENU(zvtFrame::id_save_correction_as, zvtFrame::OnSaveCorrectionAs)
    EVT_MENU(zvtFrame::id_import_clips, zvtFrame::OnImportClips)
    EVT_MENU(zvtFrame::id_load_showfile, zvtFrame::OnLoadShowfile)
    EVT_MENU(zvtFrame::id_create_showfile, zvtFrame::OnCreateShowfile)
    EVT_MENU(zvtFrame::id_log_window, zvtFrame::OnShowLogWindow)
    EVT_MENU(zvtFrame::id_io_settings, zvtFrame::OnExternalIOSettings)
    EVT_MENU(zvtFrame::id_media_settings, zvtFrame::OnMediaSettings)
    EVT_MENU(zvtFrame::id_about, zvtFrame::OnAbout)
    EVT_MENU(zvtFrame::id_shader_settings, zvtFrame::OnShaderSettings)
    EVT_MENU(zvtFrame::id_screenshot, zvtFrame::OnScreenshot)
    EVT_MENU(zvtFrame::id_stability_settings, zvtFrame::OnStabilitySettings)
    EVT_MENU(zvtFrame::id_filecache_settings, zvtFrame::OnFileCacheSettings)
    EVT_MENU(zvtFrame::id_window_settings, zvtFrame::OnWindowSettings)
wxEND_EVENT_TABLE()
