/*
 * Draws the scroll bar as a trough with half-disc ends, then a knob or a red line, and turns mouse
 * events into value animations. handle_event lets the widget handle the event and sends a command
 * with the current value first; then a drag starts a jump to the mouse and a release starts a
 * glide towards it. draw works out the trough's size from the box, draws it, lets zvt_widget draw,
 * and lifts the knob or line slightly in front.
 */
#include <GL/glew.h>

#include "widgets/zvt_scrollbar.h"

#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "widgets/t_value_animation.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Depth step that puts the knob and its outline in front of the trough.
constexpr float scrollbar_lift = 0.01f;
constexpr float max_step = 0.1f;
constexpr double step_duration_ms = 1000.0;
// Slices of each half disc at the trough's ends.
constexpr int disc_slices = 30;

struct quadric_deleter {
    void operator()(GLUquadric* q) const { gluDeleteQuadric(q); }
};

// Every scroll bar draws its rounded ends with the default quadric settings,
// so one quadric serves them all and no frame allocates one.
GLUquadric* trough_quadric() {
    // Created on the first call and freed through quadric_deleter when the program ends.
    static const std::unique_ptr<GLUquadric, quadric_deleter> quadric(gluNewQuadric());
    return quadric.get();
}

} // namespace

void zvt_scrollbar::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    send_command(get_value(), 0.0f, event->kind);
    if (event->kind == zvt_mousekind::drag)
        drag_to(*event);
    else if (event->kind == zvt_mousekind::release)
        step_towards(*event);
}

void zvt_scrollbar::drag_to(const t_mouseevent& event) {
    get_animation().start(frame_time, get_value(), value_at(event), 0.0, 0.0f,
                          t_value_animation::jump_to_input);
}

void zvt_scrollbar::step_towards(const t_mouseevent& event) {
    const float m = value_at(event);
    const float v = get_value();
    // Example: value 0.5 and mouse at 0.9 give d = min(0.4, 0.1) = 0.1 and a target of 0.6. With
    // the mouse at 0.45, d is 0.05 and the glide ends at the mouse.
    const float d = std::clamp(std::fabs(m - v), 0.0f, max_step);
    // When m equals v the sign is -1, but d is 0, so the target stays v.
    const float s = m > v ? 1.0f : -1.0f;
    get_animation().start(frame_time, v, 0.0f, step_duration_ms, v + s * d, t_value_animation::glide);
}

void zvt_scrollbar::draw_trough(float radius, float straight) const {
    // A margin of 5% of the width on each side; the radius is half the remaining width, so the
    // ends are exact semicircles across the trough.
    const float e = 0.05f * (bbox.x2 - bbox.x1);
    const float left = bbox.x1 + e;
    const float right = bbox.x2 - e;
    glPushMatrix();
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glRectf(left, bbox.y1 + radius, right, bbox.y2 - radius);
    glTranslatef(left + radius, bbox.y1 + radius, 0.0f);
    // GLU measures angles clockwise from +y: 90 to 270 is the half disc below the centre, and the
    // one at 270 is the half disc above it.
    gluPartialDisk(trough_quadric(), 0.0, radius, disc_slices, 1, 90.0, 180.0);
    // Moves up by straight = height − 2 × radius, to the centre of the upper end at y2 − radius.
    glTranslatef(0.0f, straight, 0.0f);
    gluPartialDisk(trough_quadric(), 0.0, radius, disc_slices, 1, 270.0, 180.0);
    glDisable(GL_POLYGON_SMOOTH);
    glPopMatrix();
}

void zvt_scrollbar::draw_knob() const {
    const float half = knob_length / 2.0f;
    // The upper bound first, so that a knob longer than the bar sits at its top.
    float k = bbox.y1 + (bbox.y2 - bbox.y1) * float(value);
    k = std::min(k, bbox.y2 - half);
    k = std::max(k, bbox.y1 + half);
    glColor4f(0.7f, 0.0f, 0.0f, 0.7f);
    glRectf(bbox.x1, k - half, bbox.x2, k + half);
    glTranslatef(0.0f, 0.0f, scrollbar_lift);
    glColor4f(0.4f, 0.0f, 0.0f, 1.0f);
    draw_rect(GL_LINE_LOOP, bbox.x1, k - half, bbox.x2, k + half);
}

void zvt_scrollbar::draw() {
    const float e = 0.05f * (bbox.x2 - bbox.x1);
    const float radius = (bbox.x2 - bbox.x1 - 2.0f * e) / 2.0f;
    const float straight = (bbox.y2 - bbox.y1) - 2.0f * radius;
    draw_trough(radius, straight);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    zvt_widget::draw();
    if (!visible)
        return;
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, scrollbar_lift);
    // Horizontal bars get only the trough.
    if (!is_horizontal()) {
        if (total != 0.0f) {
            draw_knob();
        } else {
            // With nothing to scroll over, a line spans the middle 60% of the width, placed along
            // the straight part by the value.
            const float w = bbox.x2 - bbox.x1;
            const float y = bbox.y1 + radius + straight * float(value);
            glColor3f(1.0f, 0.0f, 0.0f);
            glBegin(GL_LINES);
            glVertex2f(bbox.x1 + 0.2f * w, y);
            glVertex2f(bbox.x2 - 0.2f * w, y);
            glEnd();
        }
    }
    glPopMatrix();
    glDisable(GL_LINE_SMOOTH);
}
