#pragma once
// The main window: holds the main canvas, carries the menu bar and turns menu
// commands into calls on the program's documents. Its exit sequence, run
// when the window is closed or "E&xit" is chosen, shuts the program down.
// GUI thread only.

#include <wx/frame.h>

class zvtGLCanvas;

class zvtFrame : public wxFrame {
public:
    // Menu and command ids.
    enum command_id {
        id_exit = 5006,
        id_rescan_effects = 6009,
        id_open_movie = 6010,
        id_save_set = 6011,
        id_save_set_as = 6012,
        id_save_all = 6013,
        id_load_set = 6014,
        id_new_set = 6015,
        id_import_set = 6016,
        id_shader_settings = 6017,
        id_about = 6018,
        id_io_settings = 6019,
        id_stability_settings = 6020,
        id_filecache_settings = 6021,
        id_log_window = 6023,
        id_media_settings = 6024,
        id_window_settings = 6025,
        // Ctrl+Shift+P; on no menu.
        id_screenshot = 6031,
        id_save_correction = 6026,
        id_save_correction_as = 6027,
        id_load_correction = 6028,
        id_undo = 6029,
        id_redo = 6030,
        id_load_preload = 6032,
        id_clear_preload = 6033,
        id_import_clips = 6034,
        id_save_preload = 6035,
        id_save_preload_as = 6036,
        id_load_playlist = 6037,
        id_save_playlist = 6038,
        id_save_playlist_as = 6039,
        id_playlist_from_triggerbank = 6040,
        // No menu item sends it.
        id_playlist_from_dvd = 6041,
        id_load_showfile = 6042,
        id_create_showfile = 6043,
    };

    zvtFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long style);

    // Builds the menu bar and the accelerator table (Ctrl+R rescans the
    // effects, Ctrl+Shift+P takes a screenshot, and the Settings items'
    // Shift+digit shortcuts, which GTK's menus do not match).
    void create_menus();

    // Also hands the canvas to the OpenGL context guards; null takes it away.
    void set_canvas(zvtGLCanvas* main_canvas);
    zvtGLCanvas* get_canvas() const { return canvas; }

    // Asks for confirmation when "/stability/" "verbose" is on, then saves
    // the window geometry, closes the output window, runs the canvas's
    // ExitGL and destroys the windows. Runs to its end at most once.
    void exit_sequence();

    // Loads the member files a show file names, each into its document.
    void load_showfile(const wxString& path);

    void OnCloseWindow(wxCloseEvent& event);
    void OnMenuExit(wxCommandEvent& event);
    void OnRescanEffects(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnOpenMovie(wxCommandEvent& event);
    void OnSaveSet(wxCommandEvent& event);
    void OnSaveSetAs(wxCommandEvent& event);
    void OnNewSet(wxCommandEvent& event);
    void OnLoadSet(wxCommandEvent& event);
    void OnImportSet(wxCommandEvent& event);
    void OnSaveAll(wxCommandEvent& event);
    // The editor's playlist document: open, save, save as.
    void OnLoadPlaylist(wxCommandEvent& event);
    void OnSavePlaylist(wxCommandEvent& event);
    void OnSavePlaylistAs(wxCommandEvent& event);
    // The playlist creation wizards; the DVD one builds nothing.
    void OnPlaylistFromTriggerbank(wxCommandEvent& event);
    void OnPlaylistFromDvd(wxCommandEvent& event);
    void OnLoadPreload(wxCommandEvent& event);
    void OnSavePreload(wxCommandEvent& event);
    void OnSavePreloadAs(wxCommandEvent& event);
    void OnClearPreload(wxCommandEvent& event);
    // The output correction's file, through the editor.
    void OnLoadCorrection(wxCommandEvent& event);
    void OnSaveCorrection(wxCommandEvent& event);
    void OnSaveCorrectionAs(wxCommandEvent& event);
    void OnImportClips(wxCommandEvent& event);
    void OnLoadShowfile(wxCommandEvent& event);
    void OnCreateShowfile(wxCommandEvent& event);
    void OnShowLogWindow(wxCommandEvent& event);
    // The input settings dialog, its options stored on OK.
    void OnExternalIOSettings(wxCommandEvent& event);
    // The installed effect packs switched on and off, updated from a server;
    // the effects are scanned again after OK.
    void OnShaderSettings(wxCommandEvent& event);
    // The media settings dialog; most of it is stored as it changes.
    void OnMediaSettings(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    // A screenshot of the output, into a folder asked for once per run.
    void OnScreenshot(wxCommandEvent& event);
    // The stability and performance dialog, its options stored on OK.
    void OnStabilitySettings(wxCommandEvent& event);
    // The cache dialog, its mode stored on OK.
    void OnFileCacheSettings(wxCommandEvent& event);
    // The windows dialog, its options stored on OK.
    void OnWindowSettings(wxCommandEvent& event);

private:
    bool confirm_shutdown() const;
    void save_geometry() const;
    void close_output_window() const;
    // ExitGL runs while a second thread keeps the event loop fed.
    void run_exit_gl(zvtGLCanvas& closing) const;
    // The exit sequence may not throw out of an event handler.
    void guarded_exit_sequence();

    zvtGLCanvas* canvas = nullptr;

    wxDECLARE_EVENT_TABLE();
};
