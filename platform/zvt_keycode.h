#pragma once
// Stored keyboard mappings and the key tables count keys in the toolkit's
// classic numbering (Left 316, F1 342, numeric keypad 0 326, ...). Since then
// the toolkit dropped two codes before End and two on the numeric keypad, so
// its current codes from End on are lower. The canvases' key handlers turn
// every key code into the classic number first.

// The classic number of one of the toolkit's current key codes; codes the
// renumbering did not touch (characters, mouse-button and special keys)
// come back unchanged.
int classic_key_code(int current_code);

// Classic key codes that the program's key handling tests by name.
enum zvt_classic_key : int {
    CLASSIC_KEY_BACK = 8,
    CLASSIC_KEY_TAB = 9,
    CLASSIC_KEY_RETURN = 13,
    CLASSIC_KEY_ESCAPE = 27,
    CLASSIC_KEY_DELETE = 127,
    CLASSIC_KEY_SHIFT = 306,
    CLASSIC_KEY_CONTROL = 308,
    CLASSIC_KEY_LEFT = 316,
    CLASSIC_KEY_UP = 317,
    CLASSIC_KEY_RIGHT = 318,
    CLASSIC_KEY_DOWN = 319,
    CLASSIC_KEY_NUMPAD0 = 326,
    CLASSIC_KEY_NUMPAD9 = 335,
    CLASSIC_KEY_NUMPAD_ENTER = 372,
    CLASSIC_KEY_NUMPAD_DECIMAL = 395,
};
