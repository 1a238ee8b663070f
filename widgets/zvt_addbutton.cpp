/*
 * Draws a light grey plus, each stroke spanning 0.2 to 0.8.
 */
#include <GL/glew.h>

#include "widgets/zvt_addbutton.h"

void zvt_addbutton::draw_glyph() {
    glColor4f(0.8f, 0.8f, 0.8f, 1.0f);
    line(0.5f, 0.2f, 0.5f, 0.8f);
    line(0.2f, 0.5f, 0.8f, 0.5f);
}
