/*
 * Forwards each mouse event and each value change to the command target as commands carrying a
 * mouse kind, and keeps pressed and hover flags for drawing. Drawing tints the face while pressed
 * and strokes a two-tone bevel slightly in front of it. Saving writes the value as an attribute,
 * with the widget's own data nested in the same element; loading goes back through set_value, so a
 * loaded value is reported as well.
 */
#include <GL/glew.h>

#include "widgets/zvt_button.h"

#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"

#include <tinyxml.h>

#include <cmath>

namespace {

const char* const element_name = "Button";
// Values at or below this count as off when a value arrives from outside.
constexpr float off_limit = 0.01f;
constexpr float pressed_tint = 0.005f;
constexpr float bevel_shade = 0.2f;

} // namespace

// No target exists yet, so the first value reaches no one.
zvt_button::zvt_button() {
    zvt_button::set_value(0.0f);
}

void zvt_button::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    send_command(get_value(), 0.0f, event->kind);
    switch (event->kind) {
    case zvt_mousekind::press:
        button_pressed = true;
        break;
    case zvt_mousekind::release:
        button_pressed = false;
        button_hover = false;
        assign_to_drop_target();
        break;
    case zvt_mousekind::other_in_use:
        button_hover = false;
        break;
    case zvt_mousekind::move:
        // Only the first move after hovering ended resets hover_start, so it marks when hovering
        // began rather than the latest move.
        if (!button_hover) {
            button_hover = true;
            hover_start = frame_time_ms;
        }
        break;
    default:
        break;
    }
}

void zvt_button::set_value(float v) {
    // Non-finite values are dropped before anything changes or is sent.
    if (!std::isfinite(v))
        return;
    zvt_widget::set_value(v);
    // The kind follows the stored value: 0.01 reports a release, 0.02 a press.
    send_command(get_value(), 0.0f, get_value() <= off_limit ? zvt_mousekind::release : zvt_mousekind::press);
}

void zvt_button::draw() {
    GLfloat colour[4];
    // The current colour is saved because set_shaded_colour replaces it; it is put back at the
    // end.
    glGetFloatv(GL_CURRENT_COLOR, colour);
    set_shaded_colour(colour, button_pressed ? pressed_tint : 0.0f, colour[3]);
    zvt_widget::draw();
    glColor4fv(colour);
}

void zvt_button::draw_frame() {
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    const float shade = button_pressed ? 0.0f : bevel_shade;
    // Lifting 0.01 in z puts the bevel lines in front of the face; the last translate undoes it.
    glTranslatef(0.0f, 0.0f, 0.01f);
    set_shaded_colour(colour, shade, colour[3]);
    draw_line(bbox.x1, bbox.y1, bbox.x1, bbox.y2);
    draw_line(bbox.x1, bbox.y2, bbox.x2, bbox.y2);
    set_shaded_colour(colour, -shade, colour[3]);
    draw_line(bbox.x2, bbox.y2, bbox.x2, bbox.y1);
    draw_line(bbox.x2, bbox.y1, bbox.x1, bbox.y1);
    glTranslatef(0.0f, 0.0f, -0.01f);
}

void zvt_button::draw_with_frame() {
    GLfloat colour[4];
    // draw is virtual and an override may leave another colour current, so the colour is restored
    // before the frame.
    glGetFloatv(GL_CURRENT_COLOR, colour);
    draw();
    glColor4fv(colour);
    draw_frame();
}

void zvt_button::save_xml(TiXmlNode* parent) const {
    save_value_element(parent, element_name);
}

void zvt_button::save_value_element(TiXmlNode* parent, const char* name) const {
    // LinkEndChild hands ownership of the new element to the parent.
    auto* element = new TiXmlElement(name);
    element->SetAttribute("value", zvt_numbertext::from_double(get_value()));
    zvt_widget::save_xml(element);
    parent->LinkEndChild(element);
}

void zvt_button::load_xml(const TiXmlElement* element, int context) {
    if (!element)
        return;
    // A missing or unreadable value leaves the current one; a read value is reported to the
    // target.
    if (const auto v = zvt_numbertext::to_double(element->Attribute("value")))
        set_value(float(*v));
    // Without an InnerWidget child the widget's own data stays unchanged.
    if (const TiXmlElement* inner = element->FirstChildElement("InnerWidget"))
        zvt_widget::load_xml(inner, context);
}
