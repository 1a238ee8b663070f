#pragma once
// What one paint of the output reads once, at its start, and hands to every
// stage: so the stages agree on the size and the coordinates they draw with,
// and no stage looks a setting up by text on its own.

#include "core/zvt_outputgeometry.h"

struct zvt_framecontext {
    // The paint's number (the global frame counter) and the canvas clock's time.
    long frame_number = 0;
    int time_ms = 0;
    // The render resolution and the part of a power-of-two texture it covers.
    int render_width = 0;
    int render_height = 0;
    double s = 1.0;
    double t = 1.0;
    // The size the output picture is shown in: a layer's aspect scale mode
    // fits its media to it.
    int output_width = 0;
    int output_height = 0;
    // "/media/virtual/" "open": the loopback copy is made (and a pending
    // screenshot written) only while it is on.
    bool loopback_open = true;

    // Read now, from the globals, the output geometry and the settings.
    static zvt_framecontext current();
    // The context of the frame the pipeline rendered last, which the
    // widgets show this paint; read now where no pipeline rendered one yet
    // (widgets drawn on their own, previews).
    static zvt_framecontext last_paint();
    // Width over height of the render picture (1 when it has no size).
    float picture_aspect() const { return aspect_of({render_width, render_height}); }
    static float aspect_of(zvt_outputgeometry::t_size size);
};
