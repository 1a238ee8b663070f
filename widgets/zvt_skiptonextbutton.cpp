/*
 * Draws the glyph as two dark triangles side by side, each pointing right.
 */
#include <GL/glew.h>

#include "widgets/zvt_skiptonextbutton.h"

void zvt_skiptonextbutton::draw_glyph() {
    glColor4f(0.1f, 0.1f, 0.1f, 1.0f);
    smooth_triangle(0.15f, 0.8f, 0.5f, 0.5f, 0.15f, 0.2f);
    smooth_triangle(0.5f, 0.8f, 0.85f, 0.5f, 0.5f, 0.2f);
}
