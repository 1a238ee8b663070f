#pragma once
// The mouse event every widget's handle_event receives. Positions are window
// pixels from the lower-left corner, clamped to the canvas.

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
};
