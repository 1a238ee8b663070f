#pragma once
// The keystone2 output drawn as the output window's paint and the editor
// set it up, and the mask painted white on white, for the tests that read
// the output back.

#include "mapping/zvt_bitmask.h"
#include "mapping/zvt_keystone2.h"

#include "core/zvt_outputgeometry.h"
#include "widgets/t_mouseevent.h"

#include "zvt_unitsquare.h"

#include <GL/glew.h>

// Over the output window's size in pixels of the current window.
inline void render_keystone2_output(zvt_keystone2& keystone2, GLuint picture,
                                    const zvt_keystone2render::t_marker& marker = {}) {
    const zvt_outputgeometry::t_size window = zvt_outputgeometry::output_size();
    glViewport(0, 0, window.width, window.height);
    clear_to_unit_square(0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    keystone2.get_render().render(keystone2.get_elements(), keystone2.get_bitmask(), picture, marker);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

// The brush pressed at the middle of a 320 x 240 view of the mask.
inline void press_brush_at_centre(zvt_bitmask& mask, const t_bitmaskpixels::t_brush& brush) {
    t_mouseevent dab;
    dab.kind = zvt_mousekind::press;
    dab.x = 160;
    dab.y = 120;
    dab.extents.x2 = 320;
    dab.extents.y2 = 240;
    mask.brush = brush;
    mask.paint(dab);
}

// A mask still white but painted (white on white): the mask program
// multiplies it in as any painted mask, so the full path draws.
inline void paint_white_on_white(zvt_bitmask& mask) {
    press_brush_at_centre(mask, {0, 100, 40, 10, 255});
}
