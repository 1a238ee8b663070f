/*
 * Fills the file cache dialog with the stored cache mode and its saved place, then runs it
 * modally. Only an OK ending writes the place and the mode back; any other ending returns before
 * storing.
 */
#include "dialogs/zvt_filecachesettings.h"

#include "core/zvt_config.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialogfilecache.h"
#include "dialogs/zvt_dialogoption.h"
#include "dialogs/zvt_dialogposition.h"

namespace {

const zvt_dialogoption cache_mode{"/filecache/", "usecache", zvt_dialogoption::choice,
                                  zvt_dialogfilecache::id_cache_mode, 2};

} // namespace

int zvt_filecachesettings::edit(wxWindow* parent) {
    const zvt_dialogposition position("Filecache");
    zvt_dialogfilecache dialog(parent, wxID_ANY, "File Cache Settings");
    Singleton<zvt_config>::scoped settings;
    cache_mode.fill(*settings, dialog);
    wxCommandEvent none;
    // Calls the mode handler once with an empty event, so the dialog reacts to the filled mode as
    // it would to the operator's choice.
    dialog.on_cache_mode(none);
    position.restore(*settings, dialog);
    const int ended = zvt_questions::show_modal(dialog);
    if (ended != wxID_OK)
        return ended;
    position.store(*settings, dialog);
    cache_mode.store(*settings, dialog);
    return ended;
}
