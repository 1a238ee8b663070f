/*
 * Draws a light grey horizontal line across the middle of the box.
 */
#include <GL/glew.h>

#include "widgets/zvt_subtractbutton.h"

void zvt_subtractbutton::draw_glyph() {
    glColor4f(0.8f, 0.8f, 0.8f, 1.0f);
    line(0.2f, 0.5f, 0.8f, 0.5f);
}
