/*
 * Draws a dark left-pointing triangle with one bar at its tip.
 */
#include <GL/glew.h>

#include "widgets/zvt_stepprevbutton.h"

void zvt_stepprevbutton::draw_glyph() {
    glColor4f(0.1f, 0.1f, 0.1f, 1.0f);
    smooth_triangle(0.75f, 0.8f, 0.2f, 0.5f, 0.75f, 0.2f);
    rectangle(0.1f, 0.2f, 0.2f, 0.8f);
}
