/*
 * Makes sure the render widget has a screenshot folder, asking the operator only while it has
 * none, and then requests one screenshot.
 */
#include "dialogs/zvt_screenshotrequest.h"

#include "composition/zvt_render.h"
#include "core/zvt_questions.h"

#include <wx/filename.h>
#include <wx/intl.h>

bool zvt_screenshotrequest::request(zvt_render& render, wxWindow* parent) {
    if (render.get_screenshot_folder().empty()) {
        zvt_questions::file_request question;
        question.message = _("Select directory for screenshot");
        question.parent = parent;
        const zvt_questions::file_answer answer = zvt_questions::choose_folder(question);
        if (answer.chosen && !answer.paths.empty())
            render.set_screenshot_folder(answer.paths[0] + wxFileName::GetPathSeparator());
    }
    // Still empty when the question was cancelled or gave no path.
    if (render.get_screenshot_folder().empty())
        return false;
    render.request_screenshot("");
    return true;
}
