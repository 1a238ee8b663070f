/*
 * Shows the DMX grabber dialog filled from the fixture and start channel; only on OK are its
 * values written back to both and true returned.
 */
#include "dialogs/zvt_dmxgrabberdialogs.h"

#include "core/zvt_questions.h"
#include "dialogs/zvt_dialogdmxgrabber.h"

bool zvt_dmxgrabberdialogs::define(zvt_dmx_fixture_model& fixture, int& start_channel) {
    zvt_dialogdmxgrabber dialog(parent);
    dialog.set_fixture(&fixture);
    dialog.set_start(start_channel);
    dialog.refresh_from_fixture();
    if (zvt_questions::show_modal(dialog) != wxID_OK)
        return false;
    dialog.apply_to_fixture();
    start_channel = dialog.get_start();
    return true;
}
