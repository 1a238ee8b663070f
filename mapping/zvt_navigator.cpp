/*
 * Turns mouse input in a small overview box into a zoom and two offsets for the keystone2 editing
 * view. A press on the shown part starts a move: each drag shifts view_rect by the mouse's travel
 * as a fraction of the box. Any other press goes to the base class, which draws a rubber band
 * whose drag_units become the view on release. update_view then derives shown_rect, its pixels,
 * the zoom and the offsets, which apply_view hands to the editing view's matrix.
 */
#include <GL/glew.h>

#include "mapping/zvt_navigator.h"

#include "core/zvt_range.h"
#include "gl/zvt_glhelpers.h"
#include "widgets/zvt_textcache.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

constexpr float step_lift = 0.01f;
constexpr float shown_lift = 0.03f;
constexpr double max_zoom = 5.0;
constexpr int help_inset = 5;
constexpr int help_size = 9;

bool between(float v, float a, float b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// The view's centre, scaled as the editing view's page is laid out.
double offset_for(float from, float to) {
    // Example: a view from 0 to 0.5 gives 1.25 * (-0.25) + 0.25 = -0.0625. A view from 0.25 to
    // 0.75 gives -0.375, the same as 0 to 1, because only the centre counts.
    return 1.25 * (-0.5 * (double(from) + double(to))) + 0.25;
}

// Exact float equality, so a view that merely clamps back to 0..1 still counts as the whole view.
bool same_rect(const zvt_draggeablearea::t_rect& a, const zvt_draggeablearea::t_rect& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

} // namespace

zvt_navigator::zvt_navigator() {
    reset();
}

// The zoom and offsets are set directly, not through update_view, so the reset view has offset 0
// rather than offset_for's value for 0..1.
void zvt_navigator::reset() {
    full_rect = {0.0f, 0.0f, 1.0f, 1.0f};
    shown_rect = full_rect;
    view_rect = full_rect;
    set_helptext(_("Navigator: drag to magnify"));
    offset_x = 0.0;
    offset_y = 0.0;
    zoom = 1.0;
}

void zvt_navigator::apply_view() const {
    glScaled(zoom, zoom, 1.0);
    glTranslated(offset_x, offset_y, 0.0);
}

// The zoom follows the larger signed extent of the view, unclamped, so a
// band dragged backwards both ways does not magnify.
void zvt_navigator::update_view(int origin_x, int origin_y) {
    const t_rect& v = view_rect;
    // shown_rect is clamped to 0..1 but the zoom and offsets below use the unclamped view_rect, so
    // a view moved partly off the box keeps its magnification.
    shown_rect = {CLAMP(v.x1, 0.0f, 1.0f), CLAMP(v.y1, 0.0f, 1.0f), CLAMP(v.x2, 0.0f, 1.0f),
                  CLAMP(v.y2, 0.0f, 1.0f)};
    const float w = window_extents.x2 - window_extents.x1, h = window_extents.y2 - window_extents.y1;
    shown_pixels = {origin_x + w * shown_rect.x1, origin_y + h * shown_rect.y1, origin_x + w * shown_rect.x2,
                    origin_y + h * shown_rect.y2};
    // Example: a view 0.5 wide and 0.25 tall gives 1 / 0.5 = 2. A view 0.1 wide gives 10, which
    // clamps to max_zoom 5. A zero extent divides to infinity and also clamps to 5.
    zoom = CLAMP(1.0 / std::max(double(v.x2) - v.x1, double(v.y2) - v.y1), 1.0, max_zoom);
    offset_x = offset_for(v.x1, v.x2);
    offset_y = offset_for(v.y1, v.y2);
}

bool zvt_navigator::hits_shown_part(int x, int y) const {
    return between(float(x), shown_pixels.x1, shown_pixels.x2) &&
           between(float(y), shown_pixels.y1, shown_pixels.y2);
}

void zvt_navigator::handle_event(t_mouseevent* event) {
    switch (event->kind) {
    case zvt_mousekind::press:
        // The decision is kept until the next press, so release and later drags follow it.
        moving = hits_shown_part(event->x, event->y);
        if (moving) {
            last_x = event->x;
            last_y = event->y;
            return;
        }
        break;
    case zvt_mousekind::drag:
        if (moving) {
            move_view(event->x, event->y);
            return;
        }
        break;
    case zvt_mousekind::release:
        // A move ends without anything further; the next press decides anew.
        if (moving)
            return;
        // Runs before the base class sees the release, so drag_units still holds the band being
        // released.
        magnify();
        break;
    case zvt_mousekind::double_click:
        reset();
        break;
    default:
        break;
    }
    // Reached for every event not taken by a move, so the base class still draws and updates the
    // band.
    zvt_draggeablearea::handle_event(event);
}

void zvt_navigator::move_view(int x, int y) {
    const t_widget_extents& e = window_extents;
    // Example: in a box 200 pixels wide, a drag 20 pixels to the right gives dx = -0.1, and the
    // view moves 0.1 to the right, following the mouse.
    const float dx = float(last_x - x) / (e.x2 - e.x1);
    const float dy = float(last_y - y) / (e.y2 - e.y1);
    view_rect = {view_rect.x1 - dx, view_rect.y1 - dy, view_rect.x2 - dx, view_rect.y2 - dy};
    update_view(window_pixel(e.x1), window_pixel(e.y1));
    // Keeping the last position makes each drag add only its own step, not the distance from the
    // press.
    last_x = x;
    last_y = y;
}

// The band as it stood before this release.
void zvt_navigator::magnify() {
    view_rect = drag_units;
    update_view(window_pixel(window_extents.x1), window_pixel(window_extents.y1));
    set_helptext(_("Navigator: dblclick to reset"));
}

void zvt_navigator::draw() {
    draw_with_drag_rect(true);
    glPushMatrix();
    // Lifts the shown part above the band drawn by the base class. draw_shown_rect and the text
    // each add step_lift on top of it.
    glTranslatef(0.0f, 0.0f, shown_lift);
    draw_shown_rect();
    glTranslatef(0.0f, 0.0f, step_lift);
    glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
    // glWindowPos works in window pixels and ignores the matrix, so the help text stays in the
    // box's lower-left corner at any lift.
    glWindowPos2i(window_pixel(window_extents.x1) + help_inset, window_pixel(window_extents.y1) + help_inset);
    draw_text(helptext, help_size);
    glPopMatrix();
}

// Blue edged once magnified, grey for the whole view.
void zvt_navigator::draw_shown_rect() const {
    // shown_rect fractions are mapped into bbox, the drawing coordinates, while shown_pixels uses
    // window pixels for hit tests.
    const float w = bbox.x2 - bbox.x1, h = bbox.y2 - bbox.y1;
    const float x1 = bbox.x1 + w * shown_rect.x1, y1 = bbox.y1 + h * shown_rect.y1;
    const float x2 = bbox.x1 + w * shown_rect.x2, y2 = bbox.y1 + h * shown_rect.y2;
    glColor4f(0.0f, 0.0f, 0.3f, 0.3f);
    glRectf(x1, y1, x2, y2);
    if (same_rect(shown_rect, full_rect))
        glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
    else
        glColor4f(0.0f, 0.0f, 0.8f, 0.8f);
    glTranslatef(0.0f, 0.0f, step_lift);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x1, y1);
    glVertex2f(x1, y2);
    glVertex2f(x2, y2);
    glVertex2f(x2, y1);
    glEnd();
}
