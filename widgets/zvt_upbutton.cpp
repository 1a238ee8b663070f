/*
 * Draws the up button's glyph: a black triangle with its apex at the top centre.
 */
#include <GL/glew.h>

#include "widgets/zvt_upbutton.h"

void zvt_upbutton::draw_glyph() {
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    smooth_triangle(0.25f, 0.2f, 0.5f, 0.7f, 0.75f, 0.2f);
}
