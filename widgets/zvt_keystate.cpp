/*
 * Keeps one shared modifier set: a key press overwrites all three, a key release clears Shift and
 * Control but leaves Alt until the next press.
 */
#include "widgets/zvt_keystate.h"

#include <wx/event.h>

zvt_keystate::t_modifiers& zvt_keystate::modifiers() {
    static t_modifiers held;
    return held;
}

void zvt_keystate::key_pressed(const wxKeyEvent& event) {
    modifiers() = {event.ShiftDown(), event.ControlDown(), event.AltDown()};
}

void zvt_keystate::key_released() {
    const bool alt = modifiers().alt;
    modifiers() = {};
    modifiers().alt = alt;
}

bool zvt_keystate::shift_held() {
    return modifiers().shift;
}

bool zvt_keystate::control_held() {
    return modifiers().control;
}

bool zvt_keystate::alt_in_last_key_down() {
    return modifiers().alt;
}
