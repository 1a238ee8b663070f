#pragma once
// One hit record: where a widget landed in window pixels in the current
// recording frame.

#include "core/t_widget_extents.h"

struct t_widget_extents_in_inwcoord {
    t_widget_extents box;
    // Window depth (0..1, smaller is nearer) of the box's (x1, y1) corner.
    double depth = 0.0;
    int id = 0;
};
