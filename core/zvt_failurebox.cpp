/*
 * Turns a list of failure texts into the message of one error box and shows it through
 * zvt_questions; an empty list shows nothing.
 */
#include "core/zvt_failurebox.h"

#include "core/zvt_questions.h"

#include <wx/intl.h>

wxString zvt_failurebox::text(const wxString& heading, const std::vector<wxString>& failures) {
    // A single failure skips the heading, so its text appears unchanged.
    if (failures.size() == 1)
        return failures.front();
    wxString listed = wxString::Format(heading, failures.size());
    for (std::size_t i = 0; i < failures.size() && i < shown_entries; ++i)
        listed += "\n\n" + failures[i];
    // With 13 failures, entries 0 to 9 are listed and the closing line says 3 more.
    if (failures.size() > shown_entries)
        listed += "\n\n" + wxString::Format(_("... and %zu more, listed in the Error and Log Window."),
                                            failures.size() - shown_entries);
    return listed;
}

void zvt_failurebox::show(const wxString& caption, const wxString& heading,
                          const std::vector<wxString>& failures) {
    if (failures.empty())
        return;
    zvt_questions::message_request request;
    request.message = text(heading, failures);
    request.caption = caption;
    request.style = wxOK | wxICON_ERROR;
    zvt_questions::message_box(request);
}
