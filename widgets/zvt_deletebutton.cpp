/*
 * Draws a cross corner to corner over the middle six tenths of the box, then turns line smoothing
 * off again.
 */
#include <GL/glew.h>

#include "widgets/zvt_deletebutton.h"

void zvt_deletebutton::draw_glyph() {
    brighten_current_colour(0.1f);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    line(0.2f, 0.2f, 0.8f, 0.8f);
    line(0.2f, 0.8f, 0.8f, 0.2f);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glDisable(GL_LINE_SMOOTH);
}
