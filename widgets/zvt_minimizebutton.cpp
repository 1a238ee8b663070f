/*
 * Draws the minimise glyph as one light grey line low in the box.
 */
#include <GL/glew.h>

#include "widgets/zvt_minimizebutton.h"

void zvt_minimizebutton::draw_glyph() {
    glColor4f(0.8f, 0.8f, 0.8f, 1.0f);
    line(0.2f, 0.2f, 0.8f, 0.2f);
}
