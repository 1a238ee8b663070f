/*
 * On a double click, asks for new caption text prefilled with the current one; a cancelled request
 * leaves the caption alone and sends nothing.
 */
#include "widgets/zvt_editabletextbutton.h"

#include "core/zvt_questions.h"

#include <wx/intl.h>

void zvt_editabletextbutton::handle_event(t_mouseevent* event) {
    zvt_textbutton::handle_event(event);
    if (event->kind != zvt_mousekind::double_click)
        return;
    zvt_questions::text_request request;
    request.message = _("Change Text");
    request.caption = _("Please enter text");
    request.default_value = get_text();
    const std::optional<wxString> text = zvt_questions::enter_text(request);
    if (!text)
        return;
    set_text(*text);
    send_command(0.0f, 0.0f, 0.0f);
}
