/*
 * Each question goes either to the installed answerer or to the toolkit's dialog, and dialog ids
 * are turned into the wxYES-style answers that message boxes promise. Save choices take an extra
 * loop: whoever picks the path, the extension is added, and an existing file raises a replace
 * question through message_box, so an installed answerer answers that too. One file-scope pointer
 * holds the answerer; scoped_answerer nests by putting back what set_answerer returned.
 */
#include "core/zvt_questions.h"

#include "core/zvt_filesaveable.h"

#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/numdlg.h>
#include <wx/textdlg.h>

namespace {

zvt_questions::answerer* installed = nullptr;

// The toolkit's dialog ids as wxMessageBox reports them.
int message_box_answer(int dialog_id) {
    // Anything else, including a dialog closed with its close box, counts as Cancel.
    switch (dialog_id) {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_OK:
        return wxOK;
    default:
        return wxCANCEL;
    }
}

// The toolkit's own overwrite prompt is left out: it sees the name before
// the extension is added, and choose_file asks for every save.
zvt_questions::file_answer show_file_dialog(const zvt_questions::file_request& request) {
    wxFileDialog dialog(request.parent, request.message, request.default_dir, request.default_file,
                        request.wildcard, request.style & ~long(wxFD_OVERWRITE_PROMPT), request.position);
    if (request.position == wxDefaultPosition)
        dialog.Centre();
    zvt_questions::file_answer answer;
    answer.chosen = dialog.ShowModal() == wxID_OK;
    // The position is read after the dialog ends, so that a refused name can reopen the dialog
    // where the operator left it.
    answer.position = dialog.GetPosition();
    if (!answer.chosen)
        return answer;
    if (request.style & wxFD_MULTIPLE)
        dialog.GetPaths(answer.paths);
    else
        answer.paths.Add(dialog.GetPath());
    return answer;
}

// A pipe or a link of that name counts as a file: it is replaced no more
// silently, and its writer says why it cannot. A folder is no file to
// replace, and its writer says so.
bool may_replace(const wxString& path, wxWindow* parent) {
    if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY & ~wxFILE_EXISTS_DIR))
        return true;
    zvt_questions::message_request question;
    question.message = wxString::Format(_("\"%s\" already exists. Do you want to replace it?"), path);
    question.caption = _("Replace File");
    question.style = wxYES_NO | wxNO_DEFAULT | wxICON_WARNING;
    question.parent = parent;
    // Only Yes replaces; No, Cancel and the peer answerer's default (No, from wxNO_DEFAULT) all
    // refuse.
    return zvt_questions::message_box(question) == wxYES;
}

} // namespace

zvt_questions::answerer* zvt_questions::set_answerer(answerer* replies) {
    answerer* previous = installed;
    installed = replies;
    return previous;
}

int zvt_questions::message_box(const message_request& request) {
    if (installed)
        return installed->message_box(request);
    wxMessageDialog dialog(request.parent, request.message, request.caption, request.style);
    return message_box_answer(dialog.ShowModal());
}

zvt_questions::file_answer zvt_questions::choose_file(const file_request& request) {
    file_request asked = request;
    for (;;) {
        file_answer answer = installed ? installed->choose_file(asked) : show_file_dialog(asked);
        // Open dialogs, cancelled saves and empty answers return as they came; only paths[0] gets
        // the extension and the replace question.
        if (!(asked.style & wxFD_SAVE) || !answer.chosen || answer.paths.empty())
            return answer;
        // With extension ".zvs", a chosen "show" becomes "show.zvs" before its existence is
        // checked.
        answer.paths[0] = zvt_filesaveable::with_extension(answer.paths[0], asked.extension);
        if (may_replace(answer.paths[0], asked.parent))
            return answer;
        // On No, the chooser is asked again with the refused name's folder, its full name
        // including the added extension, and its last position; the loop ends only when a name is
        // accepted or the chooser is cancelled.
        const wxFileName refused(answer.paths[0]);
        asked.default_dir = refused.GetPath(wxPATH_GET_VOLUME);
        asked.default_file = refused.GetFullName();
        asked.position = answer.position;
    }
}

zvt_questions::file_answer zvt_questions::choose_folder(const file_request& request) {
    if (installed)
        return installed->choose_folder(request);
    wxDirDialog dialog(request.parent, request.message, request.default_dir, request.style, request.position);
    zvt_questions::file_answer answer;
    answer.chosen = dialog.ShowModal() == wxID_OK;
    answer.position = dialog.GetPosition();
    if (answer.chosen)
        answer.paths.Add(dialog.GetPath());
    return answer;
}

std::optional<wxString> zvt_questions::enter_text(const text_request& request) {
    if (installed)
        return installed->enter_text(request);
    wxTextEntryDialog dialog(request.parent, request.message, request.caption, request.default_value);
    // Cancel gives no value, so an empty text that was entered still differs from a cancel.
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetValue();
}

std::optional<long> zvt_questions::enter_number(const number_request& request) {
    if (installed)
        return installed->enter_number(request);
    wxNumberEntryDialog dialog(request.parent, request.message, request.prompt, request.caption,
                               request.value, request.min, request.max);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetValue();
}

// As if closed with the close box.
int zvt_questions::answerer::show_modal(wxDialog&) {
    // An answerer that overrides only the pure methods therefore never lets a program dialog open.
    return wxID_CANCEL;
}

int zvt_questions::show_modal(wxDialog& dialog) {
    if (installed)
        return installed->show_modal(dialog);
    return dialog.ShowModal();
}
