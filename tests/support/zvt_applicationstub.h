#pragma once
// The running application as far as dialogs ask it in the test programs: the
// title's document name and mark, the main window to open over (none unless
// given), and keys typed into a dialog
// handed to the keyboard device as the main canvas hands them on, Tab and
// Escape being the canvas's own (it keeps them: neither goes further).
// Registered for its lifetime.

#include "control/zvt_iokeyboard.h"
#include "core/zvt_applicationrequests.h"
#include "core/zvt_globals.h"

#include <wx/defs.h>
#include <wx/event.h>

class zvt_applicationstub : public zvt_applicationrequests {
public:
    explicit zvt_applicationstub(wxWindow* window = nullptr) : window(window) { set(this); }
    ~zvt_applicationstub() override { set(nullptr); }
    zvt_applicationstub(const zvt_applicationstub&) = delete;
    zvt_applicationstub& operator=(const zvt_applicationstub&) = delete;

    void set_document_name(const wxString& name) override { title = document_name = name; }
    void set_modified_mark(bool saved) override { title = document_name + (saved ? " " : "*"); }
    void open_media_dialog() override {}
    wxWindow* main_window() override { return window; }
    void forward_key_to_canvas(wxKeyEvent& event) override {
        if (event.GetKeyCode() == WXK_TAB || event.GetKeyCode() == WXK_ESCAPE)
            return;
        if (global_iokeyboard)
            global_iokeyboard->on_key(event, true);
        event.Skip();
    }
    void forward_key_up_to_canvas(wxKeyEvent& event) override {
        if (global_iokeyboard)
            global_iokeyboard->on_key(event, false);
    }
    bool has_output_window() override { return false; }
    wxWindow* output_window() override { return nullptr; }
    void show_output_full_screen() override {}
    void leave_output_full_screen() override {}

    // The main window's title after the program's name and version: empty
    // at start, as the application's.
    wxString title;

private:
    wxWindow* window;
    wxString document_name;
};
