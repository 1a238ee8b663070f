#include "widgets/zvt_keystate.h"

#include <wx/event.h>

zvt_keystate::t_modifiers& zvt_keystate::modifiers() {
    static t_modifiers held;
    return held;
}

void zvt_keystate::key_pressed(const wxKeyEvent& event) {
    modifiers() = {event.ShiftDown(), event.ControlDown()};
}

void zvt_keystate::key_released() {
    modifiers() = {};
}

bool zvt_keystate::shift_held() {
    return modifiers().shift;
}

bool zvt_keystate::control_held() {
    return modifiers().control;
}
