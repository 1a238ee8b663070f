#pragma once
// The keyboard input device. Both canvases hand it every key press and
// release; it posts them as events whose first key holds the modifiers
// (Shift 1, Control 2) and whose second key is the classic key code, with 1
// for a press and 0 for a release. One instance, kept in global_iokeyboard;
// created last of the input devices. GUI thread only.

#include "control/zvt_iobase.h"

#include <map>

class wxKeyEvent;

class zvt_iokeyboard : public zvt_iobase {
public:
    zvt_iokeyboard() : zvt_iobase("keyboardmappings") {}

    // The event's key code is already in the classic numbering. Ctrl+F puts
    // the output window into full screen and Escape brings it back to its
    // placement; neither is posted while the output window exists. Shift and
    // Control alone, repeated presses of a held key and second releases post
    // nothing.
    void on_key(const wxKeyEvent& event, bool pressed);

private:
    // True when the key switched the output window's full-screen mode.
    static bool switch_output_fullscreen(const wxKeyEvent& event);

    // The value last posted per key pair.
    std::map<int, std::map<int, float>> key_states;
};
