/*
 * Passes drags of a panel's resize handle on to the panel as a command carrying the handle's
 * value, and draws the handle as a triangle over an invisible square.
 */
#include <GL/glew.h>

#include "widgets/zvt_panelresizerpivot.h"

namespace {

constexpr float panelresizerpivot_lift = 0.01f;

} // namespace

void zvt_panelresizerpivot::handle_event(t_mouseevent* event) {
    zvt_pivot::handle_event(event);
    if (event->kind == zvt_mousekind::drag)
        send_command(get_value(), 0.0f, zvt_mousekind::drag);
}

void zvt_panelresizerpivot::draw() {
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // Alpha 0 draws the pivot's own square invisibly; the caller's colour, saved above, paints the
    // triangle.
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    zvt_pivot::draw();
    glTranslatef(0.0f, 0.0f, panelresizerpivot_lift);
    push_handle_transform();
    glColor4fv(colour);
    glBegin(GL_TRIANGLES);
    glVertex2f(bbox.x1, bbox.y1);
    glVertex2f(bbox.x2, bbox.y2);
    glVertex2f(bbox.x2, bbox.y1);
    glEnd();
    glPopMatrix();
    glTranslatef(0.0f, 0.0f, -panelresizerpivot_lift);
}
