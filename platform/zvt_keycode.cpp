#include "platform/zvt_keycode.h"

#include <wx/defs.h>

int classic_key_code(int current_code) {
    // The classic list had Prior and Next before End, and the numeric keypad
    // had Prior before Page Up and Next before Page Down.
    if (current_code >= WXK_END && current_code <= WXK_NUMPAD_DOWN)
        return current_code + 2;
    if (current_code == WXK_NUMPAD_PAGEUP)
        return current_code + 3;
    // Keys the classic list never had (the specials, browser and media keys)
    // move up with the rest, so none lands on a classic Windows key.
    if (current_code >= WXK_NUMPAD_PAGEDOWN)
        return current_code + 4;
    return current_code;
}
