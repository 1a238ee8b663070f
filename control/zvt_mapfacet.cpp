#include "control/zvt_mapfacet.h"

#include "core/zvt_globals.h"

void zvt_mapfacet::on_input(float value) {
    last_input_time = frame_time_ms;
    last_value = value;
}
