/*
 * Draws a dark right-pointing triangle with one bar at its tip.
 */
#include <GL/glew.h>

#include "widgets/zvt_stepnextbutton.h"

void zvt_stepnextbutton::draw_glyph() {
    glColor4f(0.1f, 0.1f, 0.1f, 1.0f);
    smooth_triangle(0.2f, 0.8f, 0.75f, 0.5f, 0.2f, 0.2f);
    rectangle(0.75f, 0.2f, 0.85f, 0.8f);
}
