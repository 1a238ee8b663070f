/*
 * Answers each kind of dialog with nobody at the screen. Message boxes take default_answer of
 * their style, file and folder choosers come back unchosen, text and number entries return the
 * values they would start with, and the program's own dialogs end with their affirmative id. Every
 * answer passes through report, which writes the question and its answer as one line to the error
 * report.
 */
#include "core/zvt_peeranswerer.h"

#include "core/zvt_errorreport.h"

#include <wx/control.h>
#include <wx/defs.h>
#include <wx/dialog.h>

namespace {

wxString answer_name(int answer) {
    switch (answer) {
    case wxYES:
        return "Yes";
    case wxNO:
        return "No";
    case wxOK:
        return "OK";
    default:
        return "Cancel";
    }
}

// The caption first, as the dialog's title bar shows it.
wxString titled(const wxString& caption, const wxString& message) {
    return caption.empty() ? message : caption + ": " + message;
}

} // namespace

// Both bits of wxYES_NO must be set for a yes/no question, and that branch is tested first:
// wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT gives Yes, not Cancel.
int zvt_peeranswerer::default_answer(long style) {
    if ((style & wxYES_NO) == wxYES_NO)
        return (style & wxNO_DEFAULT) ? wxNO : wxYES;
    if ((style & wxCANCEL) && (style & wxCANCEL_DEFAULT))
        return wxCANCEL;
    return wxOK;
}

int zvt_peeranswerer::message_box(const zvt_questions::message_request& request) {
    const int answer = default_answer(request.style);
    report(titled(request.caption, request.message), answer_name(answer));
    return answer;
}

zvt_questions::file_answer zvt_peeranswerer::choose_file(const zvt_questions::file_request& request) {
    report(request.message, "no file chosen");
    return zvt_questions::file_answer();
}

zvt_questions::file_answer zvt_peeranswerer::choose_folder(const zvt_questions::file_request& request) {
    report(request.message, "no folder chosen");
    return zvt_questions::file_answer();
}

std::optional<wxString> zvt_peeranswerer::enter_text(const zvt_questions::text_request& request) {
    report(titled(request.caption, request.message), "\"" + request.default_value + "\"");
    return request.default_value;
}

std::optional<long> zvt_peeranswerer::enter_number(const zvt_questions::number_request& request) {
    report(titled(request.caption, request.message), wxString::Format("%ld", request.value));
    return request.value;
}

int zvt_peeranswerer::show_modal(wxDialog& dialog) {
    const int answer = dialog.GetAffirmativeId();
    // FindWindow may return any window or none; when no control carries that id, the report shows
    // the id as a number instead of a label.
    const auto* button = dynamic_cast<const wxControl*>(dialog.FindWindow(answer));
    report(dialog.GetTitle(), button ? button->GetLabelText() : wxString::Format("%d", answer));
    return answer;
}

void zvt_peeranswerer::report(const wxString& question, const wxString& answer) {
    report_error("Answered for a remote request without asking: " + question + " - " + answer);
}
