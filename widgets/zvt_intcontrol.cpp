/*
 * Keeps a clamped whole number and its caption in step: every setter, arrow or icon release, drag
 * and undo writes value and then calls refresh, which clamps, rewrites the caption and sends a
 * command of kind 2. The arrows and icons are child buttons whose commands come back to on_command
 * as increase or decrease; a press records the start value and height for a drag.
 */
#include <GL/glew.h>

#include "widgets/zvt_intcontrol.h"

#include "core/zvt_range.h"

#include <wx/intl.h>

#include <cmath>

namespace {

enum { increase = 0, decrease = 1 };
constexpr float intcontrol_lift = 0.01f;
// Mouse travel, in field heights, that covers the whole range.
constexpr double drag_heights = 6.0;

void triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    glBegin(GL_TRIANGLES);
    glVertex2f(ax, ay);
    glVertex2f(bx, by);
    glVertex2f(cx, cy);
    glEnd();
}

} // namespace

zvt_intcontrol::zvt_intcontrol() {
    keep_undo_history(*this);
    const zvt_wptr<zvt_widget> self(this);
    // Each child reports to this control; the id tells on_command which way to step.
    plus_button.set_command_target(self, increase);
    up_button.set_command_target(self, increase);
    minus_button.set_command_target(self, decrease);
    down_button.set_command_target(self, decrease);
    // 0.6 by 0.3, the size of the triangles drawn over them in draw_arrows.
    up_button.set_rect(0.0f, 0.0f, 0.6f, 0.3f);
    down_button.set_rect(0.0f, 0.0f, 0.6f, 0.3f);
    set_x2(6.0f);
    refresh();
}

void zvt_intcontrol::set_range(int min_value, int max_value, int step_value) {
    min = min_value;
    max = max_value;
    step = step_value;
    value = CLAMP(value, min, max);
    refresh();
}

void zvt_intcontrol::set_label(const wxString& text) {
    label = text;
    shown_label = text;
    refresh();
}

void zvt_intcontrol::set_int_value(int v) {
    value = CLAMP(v, min, max);
    refresh();
}

void zvt_intcontrol::refresh() {
    // Disabled, the caption is only the shown label, "---", and nothing is sent.
    if (!is_enabled()) {
        set_text(shown_label);
        return;
    }
    value = CLAMP(value, min, max);
    set_text(shown_label + wxString::Format(" %d", value));
    send_command(0.0f, 0.0f, 2.0f);
}

void zvt_intcontrol::set_enabled(bool flag) {
    zvt_widget::set_enabled(flag);
    shown_label = flag ? label : wxGetTranslation("---");
    refresh();
}

void zvt_intcontrol::on_command(t_command command) {
    // Only releases step, so a press and release of an arrow count once.
    if (command.mouse_kind() != zvt_mousekind::release)
        return;
    if (int(command.command_id) == increase)
        value += effective_step();
    else if (int(command.command_id) == decrease)
        value -= effective_step();
    else
        return;
    refresh();
}

void zvt_intcontrol::handle_event(t_mouseevent* event) {
    zvt_textbutton::handle_event(event);
    if (event->kind == zvt_mousekind::press) {
        press_value = value;
        press_y = event->y;
    } else if (event->kind == zvt_mousekind::drag) {
        drag_to(event->y);
    }
}

void zvt_intcontrol::drag_to(int mouse_y) {
    const double field = (window_extents.y2 - window_extents.y1) * drag_heights;
    // With a field 20 pixels high, field is 120; a drag of 60 pixels gives t = 0.5, adding half
    // the range to the value at the press.
    const float t = CLAMP(float((mouse_y - press_y) / field), -1.0f, 1.0f);
    const int dragged = int(press_value + float(max - min) * t);
    const int s = effective_step();
    // Rounds down to a multiple of the step: 53 with step 5 gives 50, and -3 gives -5, which
    // refresh then clamps into the range.
    value = int(std::floor(float(dragged) / float(s)) * double(s));
    refresh();
}

void zvt_intcontrol::draw() {
    glColor3f(0.2f, 0.2f, 0.2f);
    zvt_textbutton::draw();
    glTranslatef(0.0f, 0.0f, intcontrol_lift);
    draw_arrows();
    glTranslatef(0.0f, 0.0f, intcontrol_lift);
    glPushMatrix();
    glTranslatef(bbox.x2, 0.0f, 0.0f);
    glColor3f(0.4f, 0.4f, 0.4f);
    minus_button.draw();
    glTranslatef(icons_width / 2.0f, 0.0f, 0.0f);
    glColor3f(0.4f, 0.4f, 0.4f);
    plus_button.draw();
    glPopMatrix();
    glTranslatef(0.0f, 0.0f, intcontrol_lift);
    glColor3f(0.2f, 0.2f, 0.2f);
    zvt_button::draw_frame();
    // Three lifts were added above; this returns the depth to where draw began.
    glTranslatef(0.0f, 0.0f, -3.0f * intcontrol_lift);
}

// The arrow buttons are invisible: drawing them only records where they
// can be hit; the triangles are drawn over them.
void zvt_intcontrol::draw_arrows() {
    const float x2 = bbox.x2;
    const float y2 = bbox.y2;
    glEnable(GL_POLYGON_SMOOTH);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glPushMatrix();
    // The up button covers x2 - 0.7 to x2 - 0.1 and y2 - 0.4 to y2 - 0.1, the box of the upper
    // triangle; the down button below matches the lower one.
    glTranslatef(x2 - 0.7f, y2 - 0.4f, 0.0f);
    up_button.draw();
    glPopMatrix();
    glPushMatrix();
    glTranslatef(x2 - 0.7f, y2 - 0.9f, 0.0f);
    down_button.draw();
    glPopMatrix();
    glTranslatef(0.0f, 0.0f, intcontrol_lift);
    glColor3f(0.4f, 0.4f, 0.4f);
    triangle(x2 - 0.4f, y2 - 0.1f, x2 - 0.1f, y2 - 0.4f, x2 - 0.7f, y2 - 0.4f);
    triangle(x2 - 0.7f, y2 - 0.6f, x2 - 0.1f, y2 - 0.6f, x2 - 0.4f, y2 - 0.9f);
    glTranslatef(0.0f, 0.0f, -intcontrol_lift);
    glDisable(GL_POLYGON_SMOOTH);
}

void zvt_intcontrol::set_state(const long& state) {
    value = int(CLAMP(state, long(min), long(max)));
    refresh();
}
