#pragma once
// Every modal question the program asks (message boxes, file choosers, text
// and number entries) goes through here. By default the real dialogs of the
// toolkit appear; a test installs an answerer that replies instead, so no
// test ever blocks on a dialog. GUI thread only.

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <optional>

class wxDialog;
class wxWindow;

class zvt_questions {
public:
    struct message_request {
        wxString message;
        wxString caption;
        // wxYES_NO, wxOK, wxCANCEL, icon flags, wxCENTRE, wxSTAY_ON_TOP ...
        long style = 0;
        wxWindow* parent = nullptr;
    };

    struct file_request {
        wxString message;
        wxString default_dir;
        wxString default_file;
        wxString wildcard;
        // wxFD_OPEN or wxFD_SAVE, with wxFD_MULTIPLE ... Every save dialog
        // asks before it replaces a file (choose_file).
        long style = 0;
        // For saving: what a chosen name gets appended when it does not hold
        // it (zvt_filesaveable::with_extension), such as ".zvs"; empty for
        // none.
        wxString extension;
        // wxDefaultPosition centres the dialog on its parent.
        wxPoint position = wxDefaultPosition;
        wxWindow* parent = nullptr;
    };

    struct file_answer {
        // The dialog ended with OK.
        bool chosen = false;
        // One path, or several with wxFD_MULTIPLE; empty when not chosen.
        wxArrayString paths;
        // Where the dialog stood when it ended.
        wxPoint position = wxDefaultPosition;
    };

    struct text_request {
        wxString message;
        wxString caption;
        wxString default_value;
        wxWindow* parent = nullptr;
    };

    struct number_request {
        wxString message;
        wxString prompt;
        wxString caption;
        long value = 0;
        long min = 0;
        long max = 100;
        wxWindow* parent = nullptr;
    };

    // Replies in place of the dialogs while installed.
    class answerer {
    public:
        virtual ~answerer() = default;
        // One of wxYES, wxNO, wxOK, wxCANCEL.
        virtual int message_box(const message_request& request) = 0;
        virtual file_answer choose_file(const file_request& request) = 0;
        // The request's default_dir is the start folder; wildcard and
        // default_file are not used.
        virtual file_answer choose_folder(const file_request& request) = 0;
        // Nothing when cancelled.
        virtual std::optional<wxString> enter_text(const text_request& request) = 0;
        virtual std::optional<long> enter_number(const number_request& request) = 0;
        // A dialog of the program's own, made and set up by the caller: the
        // identity it ends with. Answered as closed unless overridden.
        virtual int show_modal(wxDialog& dialog);
    };

    // Installs an answerer for its own lifetime and puts the previous one
    // back at the end.
    class scoped_answerer {
    public:
        explicit scoped_answerer(answerer& replies) : previous(zvt_questions::set_answerer(&replies)) {}
        ~scoped_answerer() { zvt_questions::set_answerer(previous); }
        scoped_answerer(const scoped_answerer&) = delete;
        scoped_answerer& operator=(const scoped_answerer&) = delete;

    private:
        answerer* previous;
    };

    // Null puts the real dialogs back. Returns the answerer installed before.
    static answerer* set_answerer(answerer* replies);

    static int message_box(const message_request& request);
    // A path chosen for saving gets the request's extension first; when
    // something is there already, the operator is asked whether to replace
    // it, and No shows the file dialog again on that name. Whoever answers
    // the file dialog, every save of the program asks so.
    static file_answer choose_file(const file_request& request);
    static file_answer choose_folder(const file_request& request);
    static std::optional<wxString> enter_text(const text_request& request);
    static std::optional<long> enter_number(const number_request& request);
    static int show_modal(wxDialog& dialog);
};
