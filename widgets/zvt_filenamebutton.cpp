#include "widgets/zvt_filenamebutton.h"

#include "core/zvt_keptcopies.h"
#include "core/zvt_questions.h"

#include <wx/filedlg.h>
#include <wx/intl.h>

zvt_filenamebutton::zvt_filenamebutton(const wxString& type) {
    set_file_type(type);
}

void zvt_filenamebutton::set_file_type(const wxString& type) {
    file_type = type;
    title = wxGetTranslation("Choose a file of type ") + " " + type;
    default_file_name.clear();
}

// An open dialog with a wildcard given has no use for a default extension
// (the toolkit only builds a wildcard from one when none is given), so none
// is proposed.
void zvt_filenamebutton::handle_event(t_mouseevent* event) {
    zvt_textbutton::handle_event(event);
    if (event->kind != zvt_mousekind::double_click)
        return;
    zvt_questions::file_request request;
    request.message = title;
    request.default_dir = default_folder;
    request.default_file = default_file_name;
    request.wildcard = file_type;
    request.style = wxFD_OPEN;
    zvt_keptcopies::offer(request);
    const zvt_questions::file_answer answer = zvt_questions::choose_file(request);
    if (answer.chosen && !answer.paths.empty() && !answer.paths[0].empty())
        set_text(answer.paths[0]);
}
