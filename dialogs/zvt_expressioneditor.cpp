/*
 * install hands edit to zvt_route as its expression editor. edit opens the route dialog over the
 * main window at the given place and, only on OK, hands back its final position and formula.
 */
#include "dialogs/zvt_expressioneditor.h"

#include "core/zvt_applicationrequests.h"
#include "core/zvt_questions.h"
#include "dialogs/zvt_dialogposition.h"
#include "dialogs/zvt_routedialog.h"
#include "widgets/zvt_route.h"

#include <wx/intl.h>

void zvt_expressioneditor::install() {
    zvt_route::set_expression_editor(&zvt_expressioneditor::edit);
}

bool zvt_expressioneditor::edit(zvt_route& route, wxPoint& position, wxString& formula) {
    zvt_routedialog dialog(zvt_applicationrequests::get().main_window(), wxID_ANY, _("Expression Editor"),
                           route);
    zvt_dialogposition::place(dialog, position);
    if (zvt_questions::show_modal(dialog) != wxID_OK)
        return false;
    position = dialog.GetPosition();
    formula = dialog.get_formula();
    return true;
}
