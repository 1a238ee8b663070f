/*
 * Stores a value through zvt_widget, bypassing zvt_choice's set_value.
 */
#include "widgets/zvt_trackchoice.h"

void zvt_trackchoice::set_value(float v) {
    zvt_widget::set_value(v);
}
