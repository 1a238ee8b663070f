/*
 * Implements the slider. The value is kept as a fraction from 0 to 1 and reported scaled between
 * low_value and high_value. handle_event lets the widget handle the event, sends a command with
 * the scaled value, and then acts by kind: press and drag set the fraction when follows_mouse
 * allows it, release ends in an enlargement, a drop assignment or a route, and double click and
 * press elsewhere go to the stored value and box. draw tints the caller's current colour for the
 * background and edges, then draws the marker.
 */
#include <GL/glew.h>

#include "widgets/zvt_slider.h"

#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "widgets/zvt_route.h"
#include "widgets/zvt_widgetregistry.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

const char* const slider_element = "Slider";
constexpr float slider_lift = 0.01f;
constexpr float enlarged_tint = 0.2f;
constexpr float edge_tint = 0.1f;
constexpr float scale_tint = -0.2f;
constexpr float scale_alpha = 0.8f;

// Exact float comparison: only an active box set equal to the box counts as the same.
bool same_box(const t_widget_extents& a, const t_widget_extents& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

} // namespace

zvt_slider::zvt_slider() {
    keep_undo_history(*this);
    // The default active box runs from 2 below to 4 along y, so it differs from a unit box.
    active_bbox.x1 = 0.0f;
    active_bbox.y1 = -2.0f;
    active_bbox.x2 = 1.0f;
    active_bbox.y2 = 4.0f;
    // Starts in the middle of the range.
    zvt_widget::set_value(0.5f);
}

float zvt_slider::get_value() const {
    // Example: low 0, high 10 and value 0.25 give 2.5.
    return low_value + (high_value - low_value) * float(value);
}

float zvt_slider::value_at(const t_mouseevent& event) {
    const t_widget_extents& e = event.extents;
    // Example: for a box with x 0..4 and y 0..1, a mouse at x 1 gives 0.25. A square box uses y.
    float f = e.x2 - e.x1 > e.y2 - e.y1 ? (event.x - e.x1) / (e.x2 - e.x1) : (event.y - e.y1) / (e.y2 - e.y1);
    // A zero-sized box gives NaN; it counts as the low end.
    if (std::isnan(f))
        f = 0.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    // Rounds down to thousandths in double: 0.12345 becomes 0.123.
    return float(std::floor(double(f) * 1000.0) / 1000.0);
}

void zvt_slider::set_value_from_mouse(const t_mouseevent& event) {
    set_value(value_at(event));
}

bool zvt_slider::follows_mouse() const {
    return is_enlarged() || same_box(active_bbox, bbox);
}

void zvt_slider::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    // Sent before the switch, so the command carries the value from before this event.
    send_command(get_value(), 0.0f, event->kind);
    switch (event->kind) {
    case zvt_mousekind::press:
    case zvt_mousekind::drag:
        if (follows_mouse())
            set_value_from_mouse(*event);
        break;
    case zvt_mousekind::release:
        release(event->shift);
        break;
    case zvt_mousekind::double_click:
        apply_stored_value();
        break;
    case zvt_mousekind::press_elsewhere:
        restore_saved_box();
        break;
    default:
        break;
    }
}

void zvt_slider::release(bool shift) {
    const zvt_wptr<zvt_widget> drop =
        global_widgetreg ? global_widgetreg->get_drop_target() : zvt_wptr<zvt_widget>();
    if (!drop.get() || drop.get() == this) {
        enlarge();
        return;
    }
    // A route is tried only when the drop target does not take the slider; link_dropped checks the
    // kinds and Shift itself.
    if (!assign_to_drop_target())
        zvt_route::link_dropped(*this, drop, shift);
}

void zvt_slider::draw() {
    GLfloat colour[4];
    // Tints are worked out from the colour the caller set before draw.
    glGetFloatv(GL_CURRENT_COLOR, colour);
    if (visible)
        set_shaded_colour(colour, is_enlarged() ? enlarged_tint : 0.0f, 1.0f);
    zvt_widget::draw();
    if (!visible)
        return;
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, slider_lift);
    set_shaded_colour(colour, edge_tint, 1.0f);
    // Edges only on the x1 and y2 sides.
    draw_line(bbox.x1, bbox.y2, bbox.x1, bbox.y1);
    draw_line(bbox.x1, bbox.y2, bbox.x2, bbox.y2);
    glTranslatef(0.0f, 0.0f, slider_lift);
    if (horizontal)
        draw_horizontal_marker();
    else
        draw_vertical_marker(colour);
    glPopMatrix();
}

void zvt_slider::draw_vertical_marker(const float colour[4]) const {
    const float width = bbox.x2 - bbox.x1;
    // The inset grows with the square of the width: width 1 gives 0.1, width 2 gives 0.4.
    const float inset = 0.1f * width * width;
    const float left = bbox.x1 + inset;
    const float right = bbox.x2 - inset;
    const float height = bbox.y2 - bbox.y1;
    if (show_scale && is_enlarged()) {
        glTranslatef(0.0f, 0.0f, slider_lift);
        set_shaded_colour(colour, scale_tint, scale_alpha);
        // Five ticks at quarter heights: even ones span 40% of the inner width, odd ones 20%.
        for (int i = 0; i <= 4; ++i) {
            const float y = bbox.y1 + 0.25f * float(i) * height;
            draw_line(left, y, left + (i % 2 == 0 ? 0.4f : 0.2f) * (right - left), y);
        }
        glTranslatef(0.0f, 0.0f, slider_lift);
    }
    glColor3f(1.0f, 0.0f, 0.0f);
    // Placed by the unscaled fraction, not by the low..high value.
    const float y = bbox.y1 + height * float(value);
    draw_line(right, y, left, y);
}

void zvt_slider::draw_horizontal_marker() const {
    const float h = bbox.y2 - bbox.y1;
    const float x = bbox.x1 + (bbox.x2 - bbox.x1) * float(value);
    glColor3f(1.0f, 0.0f, 0.0f);
    // Inset by 10% of the height at both ends.
    draw_line(x, bbox.y1 + 0.1f * h, x, bbox.y2 - 0.1f * h);
}

void zvt_slider::save_xml(TiXmlNode* parent) const {
    auto* element = new TiXmlElement(slider_element);
    element->SetAttribute("value", zvt_numbertext::from_double(value));
    // Values written as the defaults are left out, and load keeps the current value when an
    // attribute is missing.
    if (!zvt_numbertext::writes_as(low_value, 0.0))
        element->SetAttribute("loval", zvt_numbertext::from_double(low_value));
    if (!zvt_numbertext::writes_as(high_value, 1.0))
        element->SetAttribute("hival", zvt_numbertext::from_double(high_value));
    zvt_widget::save_xml(element);
    parent->LinkEndChild(element);
}

void zvt_slider::load_xml(const TiXmlElement* element, int context) {
    if (!element)
        return;
    if (const auto v = zvt_numbertext::to_double(element->Attribute("value")))
        set_value(float(*v));
    if (const auto v = zvt_numbertext::to_double(element->Attribute("loval")))
        low_value = float(*v);
    if (const auto v = zvt_numbertext::to_double(element->Attribute("hival")))
        high_value = float(*v);
    // The widget's own part is read only from an "InnerWidget" child, and only when that child is
    // present.
    if (const TiXmlElement* inner = element->FirstChildElement("InnerWidget"))
        zvt_widget::load_xml(inner, context);
}
