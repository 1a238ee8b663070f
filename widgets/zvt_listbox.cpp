/*
 * Turns a mouse position into a fraction of the box and stores it as the widget value;
 * get_selection maps that value to a cell, and select, undo and loaded documents go back through
 * set_value. Drawing shows one divider per cell and fills the cell holding the value.
 */
#include <GL/glew.h>

#include "widgets/zvt_listbox.h"

#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "widgets/zvt_route.h"
#include "widgets/zvt_widgetregistry.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

const char* const listbox_element = "Listbox";
constexpr float listbox_lift = 0.01f;
// The mouse never sets the very ends, so its selection stays below the count.
constexpr float mouse_min = 0.0001f;
constexpr float mouse_max = 0.9999f;

} // namespace

zvt_listbox::zvt_listbox(int orientation) : orientation(orientation) {
    keep_undo_history(*this);
    active_bbox.x1 = -1.0f;
    active_bbox.y1 = -1.0f;
    active_bbox.x2 = 2.0f;
    active_bbox.y2 = 4.0f;
    zvt_widget::set_value(0.0f);
}

unsigned zvt_listbox::get_selection() const {
    const float product = float(element_count) * get_value();
    // A NaN value, one of 0 or less, or an empty list gives 0.
    if (!(product > 0.0f) || element_count == 0)
        return 0;
    // With four cells, 0.6 gives floor(2.4) = 2, and 1 gives 4, held at 3.
    return std::min(unsigned(std::floor(product)), element_count - 1);
}

void zvt_listbox::select(int index) {
    if (element_count == 0)
        return;
    const float count = float(element_count);
    // Index 2 of four gives 2.5 / 4 = 0.625, inside cell 2; a negative index gives 0 and one past
    // the end gives 1, which get_selection turns into the first and last cell.
    const float c = std::clamp(float(index) + 0.5f, 0.0f, count);
    set_value(c / count);
}

float zvt_listbox::fraction_at(const t_mouseevent& event) const {
    const t_widget_extents& e = event.extents;
    if (orientation == 1)
        return (event.x - e.x1) / (e.x2 - e.x1);
    return (event.y - e.y1) / (e.y2 - e.y1);
}

void zvt_listbox::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    const float f = fraction_at(*event);
    // Sent before this event moves the value, so it carries the value and cell from before.
    send_command(get_value(), float(get_selection()), event->kind);
    switch (event->kind) {
    case zvt_mousekind::press:
    case zvt_mousekind::drag:
        enlarge();
        // A zero-sized box gives NaN, which set_value ignores.
        set_value(std::clamp(f, mouse_min, mouse_max));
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

void zvt_listbox::release(bool shift) {
    // Linking is tried only while a widget registry exists and only when assigning to the drop
    // target fails.
    if (global_widgetreg && !assign_to_drop_target())
        zvt_route::link_dropped(*this, global_widgetreg->get_drop_target(), shift);
}

void zvt_listbox::draw() {
    glUseProgramObjectARB(0);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    zvt_widget::draw();
    if (!visible)
        return;
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, listbox_lift);
    for (unsigned i = 0; i < element_count; ++i)
        draw_cell(i);
    glPopMatrix();
}

void zvt_listbox::draw_cell(unsigned i) const {
    const float a = float(i) / float(element_count);
    const float b = float(i + 1) / float(element_count);
    const bool along_x = orientation == 1;
    const float span = along_x ? bbox.x2 - bbox.x1 : bbox.y2 - bbox.y1;
    // Stacked dividers stop short of the sides by 0.3, or by a fifth of the width in a narrower
    // box.
    const float inset = std::min(0.3f, 0.2f * (bbox.x2 - bbox.x1));
    glColor4f(0.7f, 0.7f, 0.7f, 0.9f);
    glBegin(GL_LINES);
    if (along_x) {
        glVertex2f(bbox.x1 + span * a, bbox.y1);
        glVertex2f(bbox.x1 + span * a, bbox.y2);
    } else {
        glVertex2f(bbox.x1 + inset, bbox.y1 + span * a);
        glVertex2f(bbox.x2 - inset, bbox.y1 + span * a);
    }
    glEnd();
    const float v = float(value);
    if (v < a || v > b)
        return;
    // The fill sits one lift above the dividers; draw's push and pop undo the lift.
    glTranslatef(0.0f, 0.0f, listbox_lift);
    glColor4f(0.7f, 0.7f, 0.7f, 0.8f);
    if (along_x)
        glRectf(bbox.x1 + span * a, bbox.y1, bbox.x1 + span * b, bbox.y2);
    else
        glRectf(bbox.x1, bbox.y1 + span * a, bbox.x2, bbox.y1 + span * b);
}

void zvt_listbox::save_xml(TiXmlNode* parent) const {
    auto* element = new TiXmlElement(listbox_element);
    element->SetAttribute("elements", zvt_numbertext::from_int(int(element_count)));
    element->SetAttribute("value", zvt_numbertext::from_double(get_value()));
    zvt_widget::save_xml(element);
    parent->LinkEndChild(element);
}

void zvt_listbox::load_xml(const TiXmlElement* element, int context) {
    if (!element)
        return;
    // The value is read before the count; a missing or unreadable attribute counts as 0.
    set_value(float(zvt_numbertext::to_double(element->Attribute("value")).value_or(0.0)));
    const int count = zvt_numbertext::to_int(element->Attribute("elements")).value_or(0);
    // A negative count in a document is as good as none.
    element_count = std::uint32_t(std::max(count, 0));
    // The base widget's fields come from the "InnerWidget" child; without one they are left as
    // they were.
    if (const TiXmlElement* inner = element->FirstChildElement("InnerWidget"))
        zvt_widget::load_xml(inner, context);
}
