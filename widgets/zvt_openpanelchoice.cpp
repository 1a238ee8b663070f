/*
 * Draws the side-panel arrow choice: the face, its frame, then a dark filled triangle outlined in
 * light grey, each layer lifted 0.01 towards the viewer. arrow_vertices supplies the triangle's
 * corners for the current state, as fractions of the box.
 */
#include <GL/glew.h>

#include "widgets/zvt_openpanelchoice.h"

namespace {

struct t_point {
    float a, b;
};

// Corners as fractions of box width (a) and height (b); open points left, closed points right.
const t_point open_arrow[3] = {{0.8f, 0.9f}, {0.8f, 0.1f}, {0.2f, 0.5f}};
const t_point closed_arrow[3] = {{0.2f, 0.9f}, {0.8f, 0.5f}, {0.2f, 0.1f}};

} // namespace

void zvt_openpanelchoice::draw() {
    if (!visible)
        return;
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, 0.01f);
    glRectf(bbox.x1, bbox.y1, bbox.x2, bbox.y2);
    glTranslatef(0.0f, 0.0f, 0.01f);
    zvt_button::draw_frame();
    glTranslatef(0.0f, 0.0f, 0.01f);

    glColor4f(0.1f, 0.1f, 0.1f, 1.0f);
    glBegin(GL_TRIANGLES);
    arrow_vertices();
    glEnd();

    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(0.8f, 0.8f, 0.8f, 1.0f);
    glEnable(GL_LINE_SMOOTH);
    glBegin(GL_LINE_LOOP);
    arrow_vertices();
    glEnd();
    glDisable(GL_LINE_SMOOTH);
    // Undoes the four lifts of 0.01 made above.
    glTranslatef(0.0f, 0.0f, -0.04f);
}

void zvt_openpanelchoice::arrow_vertices() const {
    const t_point* arrow = value > 0.5 ? open_arrow : closed_arrow;
    const float w = bbox.x2 - bbox.x1;
    const float h = bbox.y2 - bbox.y1;
    for (int i = 0; i < 3; ++i)
        glVertex2f(bbox.x1 + arrow[i].a * w, bbox.y1 + arrow[i].b * h);
}
