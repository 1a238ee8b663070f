#pragma once
// The keystone2 output of a lone surface drawn straight into the window,
// without the scene texture: the fragment program works out the bytes the
// two blends of the full path leave (the surface over the scene's opaque
// black, then the scene over the window's), so one pass gives the picture
// two passes give. Those blends are the driver's integer arithmetic, so the
// program's copy of it is compared once with the blends themselves on a
// calibration picture; where the two differ (another driver, another
// rounding), or the window has other than 8 bits a channel, the pass
// declines for good and the full path draws.
//
// The same bytes need the window to hold the clear colour, opaque black, as
// the output window's paint leaves it, and a surface that covers each pixel
// once: the caller checks both.
//
// GUI thread, inside the output window's paint with its context current.

#include <GL/glew.h>

#include "gl/zvt_glname.h"

class zvt_keystone2element;

class zvt_keystone2directpass {
public:
    // Draws the element's surface over the window, blending and depth test
    // off, when the program is built and its arithmetic matched; false
    // (nothing drawn) when not.
    bool draw(zvt_keystone2element& element, GLuint picture);

    // The fragment program's text.
    static const char* const fragment_source;

private:
    enum class t_state { untried, usable, declined };

    bool usable();
    bool calibrate() const;

    t_state state = t_state::untried;
    zvt_glprogram program;
};
