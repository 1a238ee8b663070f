/*
 * Gives a keystone2 pivot its editor behaviour: selecting it on a press, saving and loading its
 * texture coordinates, colour and states, taking positions from OSC, and swapping animation
 * states. A drag, a load, or a new texture coordinate or colour tells the owner through a changed
 * command, so the owning element can follow.
 */
#include <GL/glew.h>

#include "mapping/zvt_keystone2pivot.h"

#include "composition/zvt_editor.h"
#include "core/zvt_colorelement.h"
#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_range.h"

#include <oscpack/osc/OscReceivedElements.h>
#include <tinyxml.h>

#include <cmath>
#include <cstring>

namespace {

constexpr float handle_lift = 0.01f;
// OSC positions are clamped to this range, so 2.0 becomes 1.5 and -1 becomes -0.5.
constexpr double lowest_position = -0.5;
constexpr double highest_position = 1.5;

// An absent, unreadable or non-finite attribute leaves the field as it was.
void read_coordinate(const TiXmlElement& element, const char* name, double& field) {
    const auto value = zvt_numbertext::to_double(element.Attribute(name));
    if (value && std::isfinite(*value))
        field = *value;
}

// The argument a widget takes its value from (past the id argument when the
// rest of the address is not empty), as a double: a float, double or
// 32-bit integer that is a finite number.
bool position_argument(const osc::ReceivedMessage& message, const wxString& message_id, double& number) {
    osc::ReceivedMessageArgumentIterator arg = message.ArgumentsBegin();
    // With a non-empty id, the first argument is the id, so the value is the next one.
    if (!message_id.empty() && arg != message.ArgumentsEnd())
        ++arg;
    if (arg == message.ArgumentsEnd())
        return false;
    if (arg->IsFloat())
        number = arg->AsFloatUnchecked();
    else if (arg->IsDouble())
        number = arg->AsDoubleUnchecked();
    else if (arg->IsInt32())
        number = arg->AsInt32Unchecked();
    else
        return false;
    return std::isfinite(number);
}

// The text after the address's last "/".
const char* last_component(const osc::ReceivedMessage& message) {
    const char* address = message.AddressPattern();
    // Without a slash the whole address is the name.
    const char* slash = std::strrchr(address, '/');
    return slash ? slash + 1 : address;
}

} // namespace

void zvt_keystone2pivot::handle_event(t_mouseevent* event) {
    if (event->kind == zvt_mousekind::press) {
        select(this);
        if (global_editor)
            global_editor->show_keystone2_pivot_page();
    }
    zvt_selectablepivot::handle_event(event);
    // Only the point under the mouse tells its owner; the others it drags
    // along are read at the owner's next draw all the same.
    if (event->kind == zvt_mousekind::drag)
        notify_owner();
}

void zvt_keystone2pivot::draw_handle() {
    // Lifting and then lowering by the same step draws the handle above the element, while the
    // transform ends unchanged.
    glTranslatef(0.0f, 0.0f, handle_lift);
    glColor4f(0.4f, 0.4f, 0.4f, 0.4f);
    zvt_selectablepivot::draw();
    glTranslatef(0.0f, 0.0f, -handle_lift);
}

void zvt_keystone2pivot::save_xml(TiXmlNode* parent) const {
    TiXmlElement element("Keystone2Pivot");
    element.SetAttribute("u_coord", zvt_numbertext::from_double(u_coord));
    element.SetAttribute("v_coord", zvt_numbertext::from_double(v_coord));
    write_color_element(colour.data(), &element);
    zvt_selectablepivot::save_xml(&element);
    save_states(&element);
    parent->InsertEndChild(element);
}

void zvt_keystone2pivot::load_xml(const TiXmlElement* element, int context) {
    if (!element)
        return;
    read_coordinate(*element, "u_coord", u_coord);
    read_coordinate(*element, "v_coord", v_coord);
    if (const TiXmlElement* color = element->FirstChildElement("color"))
        read_color_element(colour.data(), color);
    if (const TiXmlElement* pivot = element->FirstChildElement("Pivot"))
        load_finite(*pivot, context);
    load_states(*element);
    // The owner is told once, after everything is read, so it sees the loaded values together.
    notify_owner();
}

bool zvt_keystone2pivot::receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) {
    double number = 0.0;
    // A message without a usable number goes to the base class unchanged.
    if (message.ArgumentCount() == 0 || !position_argument(message, message_id, number))
        return zvt_selectablepivot::receive_osc(message, message_id);
    const char* name = last_component(message);
    const double position = CLAMP(number, lowest_position, highest_position);
    // Only the names "xposition" and "yposition" set a position; any other name goes to the base
    // class even when it carries a number.
    if (std::strcmp(name, "xposition") == 0)
        transX = float(position);
    else if (std::strcmp(name, "yposition") == 0)
        transY = float(position);
    else
        return zvt_selectablepivot::receive_osc(message, message_id);
    return true;
}

keystone_pivot_animateable zvt_keystone2pivot::get_current_state() const {
    return {transX, transY, colour[0], colour[1], colour[2], colour[3]};
}

void zvt_keystone2pivot::apply_state(const keystone_pivot_animateable& state) {
    transX = float(state.transX);
    transY = float(state.transY);
    colour = {state.r, state.g, state.b, state.a};
}

void zvt_keystone2pivot::set_texcoord(double u, double v) {
    u_coord = u;
    v_coord = v;
    // Both coordinates change before the owner is told, so it never sees one without the other.
    notify_owner();
}

void zvt_keystone2pivot::set_colour(float r, float g, float b, float a) {
    colour = {r, g, b, a};
    notify_owner();
}

void zvt_keystone2pivot::notify_owner() {
    send_command(get_value(), 0.0f, changed_kind);
}
