#pragma once
// The mouse event every widget's handle_event receives. Positions are window
// pixels from the lower-left corner, clamped to the canvas.

#include "core/zvt_range.h"
#include "widgets/t_widget_extents.h"

// What the mouse did. The widget aimed at gets the first five; the registry
// tells every other widget other_in_use, or press_elsewhere for a press. The
// numbers travel on as the kind of the commands widgets send (t_command).
enum class zvt_mousekind : int {
    move = -2,
    drag = -1,
    press = 0,
    release = 1,
    double_click = 2,
    other_in_use = 3,
    press_elsewhere = 5,
};

// The button of a press, release or double click; none for move and drag.
enum class zvt_mousebutton : int {
    none = -1,
    left = 0,
    middle = 1,
    right = 2,
};

struct t_mouseevent {
    int canvas_width = 0;
    int canvas_height = 0;
    int x = 0;
    int y = 0;
    // The window extents of the widget the event is aimed at (x1, y1, x2, y2 only).
    t_widget_extents extents;
    zvt_mousekind kind = zvt_mousekind::press;
    zvt_mousebutton button = zvt_mousebutton::none;
    // The modifier keys held as the event came (zvt_keystate).
    bool shift = false;
    bool control = false;

    // Where the mouse lies along the extents, 0 at x1 (y1) to 1 at x2 (y2),
    // clamped; 0 while the extents have no length (a box not drawn yet).
    float fraction_along(bool along_y) const {
        const float from = along_y ? extents.y1 : extents.x1;
        const float to = along_y ? extents.y2 : extents.x2;
        const float at = float(along_y ? y : x);
        return to == from ? 0.0f : CLAMP((at - from) / (to - from), 0.0f, 1.0f);
    }
};
