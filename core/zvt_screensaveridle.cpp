/*
 * Turns the flag into a restore or a switch-off of the screen saver.
 */
#include "core/zvt_screensaveridle.h"

#include "platform/zvt_screensaver.h"

void set_screensaver_idle(bool restore) {
    if (restore)
        zvt_screensaver::restore();
    else
        zvt_screensaver::switch_off();
}
