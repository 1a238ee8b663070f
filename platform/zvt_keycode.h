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
