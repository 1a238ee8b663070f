/*
 * Builds a Yes/No question with No preselected, parented to the main window, and passes it to
 * zvt_questions; only a Yes counts as agreement.
 */
#include "core/zvt_discardquestion.h"

#include "core/zvt_applicationrequests.h"
#include "core/zvt_questions.h"

#include <wx/defs.h>
#include <wx/intl.h>

bool agrees_to_discard(const wxString& message) {
    zvt_questions::message_request question;
    question.message = message;
    question.caption = _("Confirm");
    question.style = wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION;
    question.parent = zvt_applicationrequests::get().main_window();
    return zvt_questions::message_box(question) == wxYES;
}
