/*
 * Shows the about dialog modally at the position stored under "About", and writes the position
 * back to the configuration only when the dialog ends with OK; Cancel leaves the stored position
 * as it was.
 */
#include "dialogs/zvt_aboutbox.h"

#include "core/zvt_config.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialog_about.h"
#include "dialogs/zvt_dialogposition.h"

int zvt_aboutbox::show(wxWindow* parent) {
    const zvt_dialogposition position("About");
    zvt_dialog_about about(parent, wxID_ANY, wxEmptyString);
    Singleton<zvt_config>::scoped settings;
    position.restore(*settings, about);
    const int ended = zvt_questions::show_modal(about);
    if (ended == wxID_OK)
        position.store(*settings, about);
    return ended;
}
