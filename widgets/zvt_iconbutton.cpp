/*
 * Draws the button face, then the subclass's glyph one lift nearer, then undoes the lift; the
 * helpers place points as fractions of the box, so glyphs scale with it.
 */
#include <GL/glew.h>

#include "widgets/zvt_iconbutton.h"

#include "gl/zvt_glhelpers.h"

void zvt_iconbutton::draw() {
    if (!visible)
        return;
    zvt_button::draw();
    glTranslatef(0.0f, 0.0f, 0.01f);
    draw_glyph();
    glTranslatef(0.0f, 0.0f, -0.01f);
}

void zvt_iconbutton::vertex(float a, float b) const {
    // With a box from 2 to 6 in x, a = 0.25 lands at 3.
    glVertex2f(bbox.x1 + a * (bbox.x2 - bbox.x1), bbox.y1 + b * (bbox.y2 - bbox.y1));
}

void zvt_iconbutton::smooth_triangle(float a1, float b1, float a2, float b2, float a3, float b3) const {
    glEnable(GL_POLYGON_SMOOTH);
    glBegin(GL_TRIANGLES);
    vertex(a1, b1);
    vertex(a2, b2);
    vertex(a3, b3);
    glEnd();
    glDisable(GL_POLYGON_SMOOTH);
}

void zvt_iconbutton::rectangle(float a1, float b1, float a2, float b2) const {
    glBegin(GL_QUADS);
    vertex(a1, b1);
    vertex(a1, b2);
    vertex(a2, b2);
    vertex(a2, b1);
    glEnd();
}

void zvt_iconbutton::line(float a1, float b1, float a2, float b2) const {
    glBegin(GL_LINES);
    vertex(a1, b1);
    vertex(a2, b2);
    glEnd();
}

void zvt_iconbutton::brighten_current_colour(float amount) {
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    // Shades the colour by the amount while keeping its alpha.
    set_shaded_colour(c, amount, c[3]);
}
