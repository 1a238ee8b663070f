#pragma once
// One preview picture of what an input mapping triggers: a texture and the
// part of it the picture covers.

struct t_texturehandle {
    unsigned int texture = 0;
    // The largest texture coordinates to draw.
    double s = 0.0;
    double t = 0.0;
};
