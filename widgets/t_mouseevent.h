#pragma once
// The mouse event every widget's handle_event receives. Positions are window
// pixels from the lower-left corner, clamped to the canvas.

#include "core/zvt_range.h"
#include "widgets/t_widget_extents.h"

struct t_mouseevent {
    int canvas_width = 0;
    int canvas_height = 0;
    int x = 0;
    int y = 0;
    // The window extents of the widget the event is aimed at (x1, y1, x2, y2 only).
    t_widget_extents extents;
    // -2 move, -1 drag, 0 press, 1 release, 2 double click; the registry hands
    // 3 (another widget is in use) and 5 (a press elsewhere) to the others.
    int kind = 0;
    // 0 left, 1 middle, 2 right; -1 for move and drag.
    int button = -1;

    // Where the mouse lies along the extents, 0 at x1 (y1) to 1 at x2 (y2),
    // clamped; 0 while the extents have no length (a box not drawn yet).
    float fraction_along(bool along_y) const {
        const float from = along_y ? extents.y1 : extents.x1;
        const float to = along_y ? extents.y2 : extents.x2;
        const float at = float(along_y ? y : x);
        return to == from ? 0.0f : CLAMP((at - from) / (to - from), 0.0f, 1.0f);
    }
};
