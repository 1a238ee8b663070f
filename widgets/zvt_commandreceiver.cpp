/*
 * Identifies the widget as a command receiver and draws nothing.
 */
#include "widgets/zvt_commandreceiver.h"

zvt_wtype zvt_commandreceiver::get_type() const {
    return WT_COMMANDRECEIVER;
}

void zvt_commandreceiver::draw() {}
