#pragma once
// The keystone2 output under a white mask drawn straight into the window,
// without the scene texture, giving the bytes the full path gives. The full
// path draws the scene as the window lies in memory (see
// zvt_keystone2render), so that a surface drawn here takes the scene's
// texture coordinates to the last bit.
// - A lone surface that covers each pixel once goes through a fragment
//   program that works out the bytes of the full path's two blends (the
//   surface over the scene's opaque black, then the scene over the
//   window's), blending off. Those blends are the driver's integer
//   arithmetic, so the program's copy of it is compared once with the
//   blends themselves on a calibration picture; where the two differ
//   (another driver, another rounding), or the window has other than 8 bits
//   a channel, the program is not used again. It needs the window to hold
//   opaque black.
// - Any other layout (several elements, soft edges, a surface over itself)
//   is drawn with the caller's blend and the depth test off, as into the
//   scene's framebuffer, which has no depth buffer: the window then holds
//   the scene. A quad of the clear colour, blended by the window's own
//   alpha (one minus destination alpha, destination alpha), puts the scene
//   over the clear colour as the full path's second blend does. That needs
//   alpha in the window.
// Both need the window to hold the clear colour, as the output window's
// paint leaves it.
//
// GUI thread, inside the output window's paint with its context current.

#include <GL/glew.h>

#include "gl/zvt_glname.h"

#include <vector>

class zvt_keystone2element;

class zvt_keystone2directpass {
public:
    // Draws the elements, a depth step after each and one for the second
    // pass as the full path steps, or returns false with nothing drawn when
    // only the full path can draw them.
    bool draw(const std::vector<zvt_keystone2element*>& elements, GLuint picture);

    // The program once it was built and matched the blends; 0 before the
    // first lone surface that could take it, or when it did not.
    GLuint get_program() const { return state == t_state::usable ? program.get() : 0; }

    // The fragment program's text.
    static const char* const fragment_source;

private:
    enum class t_state { untried, usable, declined };

    // False, with nothing drawn, when the program cannot draw it.
    bool draw_lone_surface(zvt_keystone2element& element, GLuint picture);
    static void draw_scene_over_clear_colour(const std::vector<zvt_keystone2element*>& elements,
                                             GLuint picture);
    bool usable();
    bool calibrate() const;
    static bool draws_each_pixel_once(const zvt_keystone2element& element);
    static bool window_holds_opaque_black();
    static bool window_has_alpha();

    t_state state = t_state::untried;
    zvt_glprogram program;
};
