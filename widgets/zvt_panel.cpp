#include <GL/glew.h>

#include "widgets/zvt_panel.h"

#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "widgets/t_value_animation.h"

#include <algorithm>

namespace {

// The handle reports its drags under this command id.
constexpr int resize_command = 0;
constexpr float panel_lift = 0.01f;
// The scroll bar strip is this many pixels wide, or a tenth of the panel's
// width when that is narrower.
constexpr float strip_pixels = 15.0f;
constexpr float strip_share = 0.1f;
// The scroll bar fills the strip but for its first fifth.
constexpr float scrollbar_start = 0.2f;
constexpr double max_right_edge = 100.0;
constexpr double min_bottom_edge = -100.0;
// The shortest the handle makes the panel.
constexpr double min_height = 1.0;
constexpr double scroll_ms = 1000.0;

// A panel not drawn yet has no interior: an empty box clips everything,
// where a negative size would leave the box as it was.
GLsizei interior(float span) {
    return std::max(window_pixel(span - 1.0f), 0);
}

} // namespace

zvt_panel::zvt_panel() {
    scrollbar.set_value(1.0f);
    handle.set_command_target(zvt_wptr<zvt_widget>(this), resize_command);
    handle.transX = bbox.x2;
    handle.transY = 0.0f;
}

void zvt_panel::set_x2(float x2) {
    zvt_widget::set_x2(x2);
    relayout();
}

void zvt_panel::set_y2(float y2) {
    zvt_widget::set_y2(y2);
    relayout();
}

zvt_panel& zvt_panel::relayout() {
    handle.transX = bbox.x2;
    min_x2 = bbox.x2;
    handle.transY = bbox.y1;
    restore_x2 = bbox.x2;
    restore_y1 = bbox.y1;
    return *this;
}

void zvt_panel::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    if (event->kind != zvt_mousekind::double_click)
        return;
    bbox.x2 = float(restore_x2);
    handle.transX = bbox.x2;
    bbox.y1 = float(restore_y1);
    handle.transY = bbox.y1;
}

void zvt_panel::on_command(t_command command) {
    if (int(command.command_id) == resize_command && command.mouse_kind() == zvt_mousekind::drag)
        resize_to_handle();
}

// Only the own box follows the handle; the active box keeps the owner's size.
void zvt_panel::resize_to_handle() {
    if (!fixed_width) {
        bbox.x2 = CLAMP(handle.transX, min_x2, max_right_edge);
        handle.transX = bbox.x2;
    }
    if (!fixed_height) {
        bbox.y1 = CLAMP(handle.transY, min_bottom_edge, bbox.y2 - min_height);
        handle.transY = bbox.y1;
    }
}

bool zvt_panel::push_scissor() {
    scissor.emplace();
    const t_widget_extents& e = window_extents;
    glEnable(GL_SCISSOR_TEST);
    glScissor(window_pixel(e.x1 + 1.0f), window_pixel(e.y1 + 1.0f), interior(e.x2 - e.x1),
              interior(e.y2 - e.y1));
    return true;
}

void zvt_panel::pop_scissor() {
    scissor.reset();
}

float zvt_panel::get_scroll_offset() const {
    return 1.0f - scrollbar.get_value();
}

void zvt_panel::scroll_to(float fraction) {
    const float target = 1.0f - CLAMP(fraction, 0.0f, 1.0f);
    scrollbar.get_animation().start(frame_time, scrollbar.get_value(), 0.0f, scroll_ms, target,
                                    t_value_animation::glide);
}

void zvt_panel::update_clip_extents() {
    measure_window_extents();
}

// Before the first recording draw the window width is 0: the quotient is
// not finite and the tenth of the width holds.
float zvt_panel::scrollbar_strip() const {
    const float w = bbox.x2 - bbox.x1;
    return MIN(w / (window_extents.x2 - window_extents.x1) * strip_pixels, w * strip_share);
}

void zvt_panel::draw() {
    zvt_widget::draw();
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    const float s = scrollbar_strip();
    scrollbar.set_bbox(bbox.x2 + scrollbar_start * s, bbox.y1, bbox.x2 + s, bbox.y2);
    glColor4f(0.25f, 0.25f, 0.25f, 1.0f);
    scrollbar.draw();
    glTranslatef(0.0f, 0.0f, panel_lift);
    draw_outline(colour);
    if (!fixed_width && !fixed_height)
        draw_resize_handle((1.0f - scrollbar_start) * s);
    glTranslatef(0.0f, 0.0f, -panel_lift);
}

void zvt_panel::draw_outline(const float colour[4]) {
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    set_shaded_colour(colour, 0.4f, colour[3]);
    zvt_widget::draw_frame();
}

void zvt_panel::draw_resize_handle(float size) {
    handle.set_rect(0.0f, 0.0f, size, size);
    glTranslatef(0.0f, 0.0f, panel_lift);
    glPushMatrix();
    glColor3f(0.3f, 0.0f, 0.0f);
    handle.draw();
    glPopMatrix();
    glTranslatef(0.0f, 0.0f, -panel_lift);
}
