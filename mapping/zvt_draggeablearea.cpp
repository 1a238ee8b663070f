/*
 * Turns mouse events into a rubber band and keeps it in three forms: window pixels, fractions of
 * the widget's window extents, and widget units. update_drag_rect derives the fraction and unit
 * forms from the pixels after every press, drag or release. draw_drag_rect draws the unit form
 * shifted to the box's lower left corner.
 */
#include <GL/glew.h>

#include "mapping/zvt_draggeablearea.h"

namespace {

constexpr float band_lift = 0.01f;

// Pixel 150 in window extents 100..300 gives 0.25; pixels outside the extents give values below 0
// or above 1.
float fraction_of(float pixel, float from, float to) {
    return (pixel - from) / (to - from);
}

} // namespace

void zvt_draggeablearea::handle_event(t_mouseevent* event) {
    // The base widget handles the event first, whatever its kind.
    zvt_widget::handle_event(event);
    const float x = float(event->x), y = float(event->y);
    switch (event->kind) {
    case zvt_mousekind::press:
        start_band(x, y);
        break;
    case zvt_mousekind::release:
        dragging = false;
        break;
    case zvt_mousekind::drag:
        // A drag that began outside every widget reaches this one without
        // a press: its band starts where it came in, not at the last band's
        // corner.
        if (!dragging)
            start_band(x, y);
        drag_pixels.x2 = x;
        drag_pixels.y2 = y;
        break;
    default:
        // Any other kind of event leaves the band and its derived forms untouched.
        return;
    }
    update_drag_rect();
}

void zvt_draggeablearea::start_band(float x, float y) {
    dragging = true;
    // The far corner starts one pixel beyond the press, so the band is never empty.
    drag_pixels = {x, y, x + 1.0f, y + 1.0f};
}

void zvt_draggeablearea::update_drag_rect() {
    const t_widget_extents& e = window_extents;
    drag_fractions = {fraction_of(drag_pixels.x1, e.x1, e.x2), fraction_of(drag_pixels.y1, e.y1, e.y2),
                      fraction_of(drag_pixels.x2, e.x1, e.x2), fraction_of(drag_pixels.y2, e.y1, e.y2)};
    const float w = bbox.x2 - bbox.x1, h = bbox.y2 - bbox.y1;
    drag_units = {w * drag_fractions.x1, h * drag_fractions.y1, w * drag_fractions.x2, h * drag_fractions.y2};
}

void zvt_draggeablearea::draw_drag_rect() {
    if (!dragging)
        return;
    const t_rect& r = drag_units;
    glPushMatrix();
    // band_lift raises the fill above the widget, and the second translate raises the outline one
    // step further, so each is drawn above what lies beneath it in depth.
    glTranslatef(bbox.x1, bbox.y1, band_lift);
    glColor4f(0.3f, 0.3f, 0.3f, 0.3f);
    glRectf(r.x1, r.y1, r.x2, r.y2);
    glTranslatef(0.0f, 0.0f, band_lift);
    glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(r.x1, r.y1);
    glVertex2f(r.x1, r.y2);
    glVertex2f(r.x2, r.y2);
    glVertex2f(r.x2, r.y1);
    glEnd();
    glPopMatrix();
}

void zvt_draggeablearea::draw_with_drag_rect(bool with_rect) {
    zvt_widget::draw();
    if (with_rect)
        draw_drag_rect();
}
