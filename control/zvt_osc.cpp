#include "control/zvt_osc.h"

void zvt_osc::process_received() {
    // No receive thread runs yet, so no packet waits.
}
