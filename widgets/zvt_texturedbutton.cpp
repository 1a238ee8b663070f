/*
 * Draws the button's frame in white and, inset 0.1 units on each side, a rectangle textured over
 * the coordinates 0..s and 0..t.
 */
#include "widgets/zvt_texturedbutton.h"

#include "gl/zvt_glhelpers.h"

namespace {

constexpr float texture_inset = 0.1f;

} // namespace

void zvt_texturedbutton::draw_texture(GLuint texture, double s, double t) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    zvt_widget::draw_frame();

    const float x1 = bbox.x1 + texture_inset, y1 = bbox.y1 + texture_inset;
    const float x2 = bbox.x2 - texture_inset, y2 = bbox.y2 - texture_inset;
    draw_textured_rect(texture, x1, y1, x2, y2, s, t);
}
