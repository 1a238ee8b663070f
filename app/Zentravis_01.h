#pragma once
// The application object. The toolkit creates it at process start and calls
// OnInit on the GUI thread, which builds every window and, through the main
// canvas's InitGL, every long-lived object; after OnInit the event loop runs
// until the main frame's exit sequence tears the program down.
//
// The executable's entry point defines wxGetApp(). The shell's code reaches
// the application through current() instead, because the test programs link
// the same library with an application object of their own, under which
// current() is null; the folders below the shell ask their requests through
// zvt_applicationrequests, which the application registers itself with.

#include "core/zvt_applicationrequests.h"

#include <wx/app.h>

#include "dialogs/zvt_dmxgrabberdialogs.h"

#include <memory>

class wxLocale;
class zvtFrame;
class zvtSlaveframe;
class zvt_config;
class zvt_instancelock;
class zvt_logwindow;

class zvtApp : public wxApp, public zvt_applicationrequests {
public:
    zvtApp();
    ~zvtApp() override;

    bool OnInit() override;
    int OnExit() override;

    // The running application when it is this program's, otherwise null.
    static zvtApp* current();

    // "Zentravis 3.2 " followed by the document name.
    wxString get_title() const;
    // Also retitles the main frame.
    void set_document_name(const wxString& name) override;
    // Retitles the main frame with " " (saved) or "*" (modified) after the title.
    void set_modified_mark(bool saved) override;
    void open_media_dialog() override;
    wxWindow* main_window() override;
    void forward_key_to_canvas(wxKeyEvent& event) override;
    void forward_key_up_to_canvas(wxKeyEvent& event) override;
    bool has_output_window() override;
    wxWindow* output_window() override;
    void show_output_full_screen() override;
    void leave_output_full_screen() override;
    void show_outwin(bool show);
    void init_locale();

    zvtFrame* get_frame() const { return frame; }
    zvtSlaveframe* get_outframe() const { return outframe; }
    zvt_logwindow* get_logwindow() const { return logwindow; }
    // The exit sequence destroys these windows; nothing may reach them after.
    void forget_frame() { frame = nullptr; }
    void forget_outframe();

private:
    // Takes the lock of the operator's folder; when another copy holds it
    // too, asks whether to go on (No is the default). False ends the start.
    bool check_single_instance();
    void protocol(const char* step) const;
    void reset_error_counters(zvt_config& store) const;
    void create_windows(zvt_config& store);
    void create_output_window(zvt_config& store);
    void set_output_cursor(zvt_config& store);
    // The main frame's geometry, showing it, the extension check and InitGL,
    // with the main windows' event handling off; false ends the start-up.
    bool build_program(zvt_config& store);
    void restore_main_geometry(zvt_config& store);
    void place_output_window(zvt_config& store);

    zvtFrame* frame = nullptr;
    zvtSlaveframe* outframe = nullptr;
    wxString document_name;
    std::unique_ptr<wxLocale> locale;
    bool catalogue_found = false;
    zvt_logwindow* logwindow = nullptr;
    // Held from the start to OnExit: tells later starts on the same folder
    // that this copy runs.
    std::unique_ptr<zvt_instancelock> instance_lock;
    // The grabbers' "DMX Grabber" dialog, over the main frame.
    std::unique_ptr<zvt_dmxgrabberdialogs> fixture_dialogs;
    bool show_protocol = false;
};
