/*
 * Draws in dark grey a left-pointing triangle with two bars on its left.
 */
#include <GL/glew.h>

#include "widgets/zvt_stepfirstbutton.h"

void zvt_stepfirstbutton::draw_glyph() {
    glColor4f(0.1f, 0.1f, 0.1f, 1.0f);
    smooth_triangle(0.75f, 0.8f, 0.25f, 0.5f, 0.75f, 0.2f);
    rectangle(0.16f, 0.2f, 0.25f, 0.8f);
    rectangle(0.05f, 0.2f, 0.14f, 0.8f);
}
