#pragma once
// What code below the shell asks of the running application: its title, its
// windows, its dialogs. The application registers itself at start-up and
// withdraws at exit; without it (the test programs) every request does
// nothing. GUI thread only.

class wxKeyEvent;
class wxString;
class wxWindow;

class zvt_applicationrequests {
public:
    virtual ~zvt_applicationrequests() = default;

    // The registered application, or one that does nothing.
    static zvt_applicationrequests& get();
    // Null withdraws the registered one.
    static void set(zvt_applicationrequests* application);

    // The document's name in the main window's title.
    virtual void set_document_name(const wxString& name) = 0;
    // The title followed by " " (saved) or "*" (modified).
    virtual void set_modified_mark(bool saved) = 0;
    // The dialog that opens media files, once the event at hand is handled.
    virtual void open_media_dialog() = 0;
    // The window questions are asked over; null without one.
    virtual wxWindow* main_window() = 0;
    // A key typed into another window, handled as if typed into the main canvas.
    virtual void forward_key_to_canvas(wxKeyEvent& event) = 0;
    // A key released in another window, handled as if released over the main canvas.
    virtual void forward_key_up_to_canvas(wxKeyEvent& event) = 0;
    virtual bool has_output_window() = 0;
    // The output window, for the settings that place it; null without one.
    virtual wxWindow* output_window() = 0;
    virtual void show_output_full_screen() = 0;
    // A full-screen output window goes back to the place and size the
    // settings give it; otherwise nothing happens.
    virtual void leave_output_full_screen() = 0;

private:
    static zvt_applicationrequests*& registered();
};
