/*
 * Drags, draws, saves and loads pivots. A press records the pointer and each moving pivot's start.
 * Each later drag turns the pointer's movement since the press into handle units and sets every
 * moving pivot to its start plus that movement. The conversion uses the window extents, the box
 * size and the pixel factors that the last draw measured. The drag selection is one static set of
 * pivot pointers shared by all pivots, and a pivot leaves it when destroyed. Loading reads the
 * four numeric attributes into their fields, then the nested Button element.
 */
#include <GL/glew.h>

#include "widgets/zvt_pivot.h"

#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_range.h"
#include "widgets/zvt_widgetstate.h"

#include <tinyxml.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace {

const char* const pivot_element = "Pivot";
// Side of the drawn handle in pixels, used by both draw and draw_frame.
constexpr int handle_pixels = 12;
// Drags this close to a canvas edge are ignored, so that a pointer pinned
// against the edge does not drag the handles out of reach.
constexpr int edge_margin = 10;

// A function-local static, so the set exists before the first pivot uses it; it holds plain
// pointers, which is why the destructor must erase its own.
std::set<zvt_pivot*>& drag_selection() {
    static std::set<zvt_pivot*> selection;
    return selection;
}

// With a size of 800 the accepted range is 10..790, so v = 5 is rejected; with a size under 20,
// say 12, min and max swap the bounds to 2..10 so some range still passes.
bool within_margin(int v, int size) {
    const int lo = std::min(edge_margin, size - edge_margin);
    const int hi = std::max(edge_margin, size - edge_margin);
    return v >= lo && v <= hi;
}

// An empty result from to_double gives nullopt, which makes load_fields keep the field; the double
// is narrowed to float.
std::optional<float> read_number(const TiXmlElement& element, const char* name) {
    const auto v = zvt_numbertext::to_double(element.Attribute(name));
    return v ? std::optional<float>(float(*v)) : std::nullopt;
}

} // namespace

zvt_pivot::zvt_pivot(bool move_alone_flag) : move_alone(move_alone_flag) {
    keep_undo_history(*this);
}

// Without this erase, a later press, drag or draw would walk the static set into a destroyed
// pivot.
zvt_pivot::~zvt_pivot() {
    drag_selection().erase(this);
}

// The base button sees every event first; only presses and drags move the handle.
void zvt_pivot::handle_event(t_mouseevent* event) {
    zvt_button::handle_event(event);
    if (event->kind == zvt_mousekind::press)
        on_press(*event);
    else if (event->kind == zvt_mousekind::drag)
        on_drag(*event);
}

// With control held, the pivot is added to the selection. A plain press on a pivot outside the
// selection replaces the selection with just that pivot. A plain press on a member keeps the whole
// group so that it moves together. Every member's start is then recorded, because each drag is
// measured from this press.
void zvt_pivot::on_press(const t_mouseevent& event) {
    press_x = float(event.x);
    press_y = float(event.y);
    if (move_alone) {
        remember_start();
        return;
    }
    if (!event.control && !is_in_drag_selection(this))
        drag_selection().clear();
    drag_selection().insert(this);
    remember_selection_start();
}

// Example: window extents 800 pixels wide over a box 1 unit wide give units_x = 800; a pointer 80
// pixels right of the press with pixel_factor_x 1 gives dx = 80 / 800 * 1 = 0.1. Until the first
// draw the factors are 0, so drags move nothing.
void zvt_pivot::on_drag(const t_mouseevent& event) {
    if (!within_margin(event.x, canvas_width) || !within_margin(event.y, canvas_height))
        return;
    const double units_x = (window_extents.x2 - window_extents.x1) / double(bbox.x2 - bbox.x1);
    const double units_y = (window_extents.y2 - window_extents.y1) / double(bbox.y2 - bbox.y1);
    const double dx = (event.x - press_x) / units_x * pixel_factor_x;
    const double dy = (event.y - press_y) / units_y * pixel_factor_y;
    if (move_alone)
        move_to_start_plus(float(dx), float(dy));
    else
        move_selection(float(dx), float(dy));
}

void zvt_pivot::remember_start() {
    start_x = transX;
    start_y = transY;
}

// The position is set, not stepped: two drags with the same delta land on the same spot. With
// clamp, a start of 0.95 plus 0.1 gives 1.05, stored as 1.
void zvt_pivot::move_to_start_plus(float dx, float dy) {
    transX = start_x + dx;
    transY = start_y + dy;
    if (clamp) {
        transX = CLAMP(transX, 0.0f, 1.0f);
        transY = CLAMP(transY, 0.0f, 1.0f);
    }
}

// Records the start of every member, including the pivot pressed, so all of them move from the
// same press.
void zvt_pivot::remember_selection_start() {
    for (zvt_pivot* pivot : drag_selection())
        pivot->remember_start();
}

void zvt_pivot::move_selection(float dx, float dy) {
    for (zvt_pivot* pivot : drag_selection())
        pivot->move_to_start_plus(dx, dy);
}

// The set's key is a non-const pointer, so the lookup needs the cast; count changes nothing.
bool zvt_pivot::is_in_drag_selection(const zvt_pivot* pivot) {
    return drag_selection().count(const_cast<zvt_pivot*>(pivot)) > 0;
}

// Replaces the whole selection; duplicates collapse, and no starts are recorded until the next
// press.
void zvt_pivot::set_drag_selection(const std::vector<zvt_pivot*>& pivots) {
    drag_selection() = std::set<zvt_pivot*>(pivots.begin(), pivots.end());
}

// Pushes a matrix it leaves on the stack; each caller must pop it after drawing.
void zvt_pivot::push_handle_transform() const {
    glPushMatrix();
    glTranslatef(transX, transY, transZ);
    glScalef(scale, scale, 1.0f);
}

void zvt_pivot::draw() {
    draw_scaled(handle_pixels, handle_pixels);
}

// The red component rises by 1 while selected. The modelview scale is read before and after
// scale_to_pixels, and their ratio is kept for on_drag. Colour and matrix are both restored at the
// end.
void zvt_pivot::draw_scaled(int width, int height) {
    push_handle_transform();
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    if (is_in_drag_selection(this))
        glColor4f(colour[0] + 1.0f, colour[1], colour[2], colour[3]);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    scale_to_pixels(width, height);
    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    // Example: a modelview x scale of 2 before and 0.03 after gives a factor of 0.015.
    pixel_factor_x = after[0] / before[0];
    pixel_factor_y = after[5] / before[5];
    zvt_widget::draw();
    // Restores the caller's colour so that widgets drawn later are not tinted.
    glColor4fv(colour);
    glPopMatrix();
}

void zvt_pivot::draw_frame() {
    draw_frame_scaled(handle_pixels, handle_pixels);
}

// Same transform as draw_scaled, but no tint and no factor measurement.
void zvt_pivot::draw_frame_scaled(int width, int height) {
    push_handle_transform();
    scale_to_pixels(width, height);
    zvt_button::draw_frame();
    glPopMatrix();
}

// TinyXML's LinkEndChild hands the new element to the parent, and the button's own element is
// nested inside it.
void zvt_pivot::save_xml(TiXmlNode* parent) const {
    auto* element = new TiXmlElement(pivot_element);
    element->SetAttribute("scale", zvt_numbertext::from_double(scale));
    element->SetAttribute("transX", zvt_numbertext::from_double(transX));
    element->SetAttribute("transY", zvt_numbertext::from_double(transY));
    element->SetAttribute("transZ", zvt_numbertext::from_double(transZ));
    zvt_button::save_xml(element);
    parent->LinkEndChild(element);
}

// A null element leaves the pivot as it was.
void zvt_pivot::load_xml(const TiXmlElement* element, int context) {
    if (element)
        load_fields(*element, context, false);
}

void zvt_pivot::load_finite(const TiXmlElement& element, int context) {
    // The clamp runs after reading, so a stored 1.4 becomes 1 only for clamped pivots.
    load_fields(element, context, true);
    if (clamp) {
        transX = CLAMP(transX, 0.0f, 1.0f);
        transY = CLAMP(transY, 0.0f, 1.0f);
    }
}

void zvt_pivot::load_fields(const TiXmlElement& element, int context, bool coordinates_only) {
    // Both readers take (element, name) and give optional<float>, so a single pointer can hold
    // either.
    const auto read = coordinates_only ? &zvt_widgetstate::read_coordinate : &read_number;
    for (auto [name, field] :
         {std::pair{"scale", &scale}, {"transX", &transX}, {"transY", &transY}, {"transZ", &transZ}})
        if (const std::optional<float> v = read(element, name))
            *field = *v;
    // Without a Button child the button part keeps its state.
    if (const TiXmlElement* button = element.FirstChildElement("Button"))
        zvt_button::load_xml(button, context);
}

// Only x and y are undone; transZ and scale stay as they are.
void zvt_pivot::set_state(const wxRealPoint& state) {
    transX = float(state.x);
    transY = float(state.y);
}

void zvt_pivot::undo_step() {
    zvt_button::undo_step();
    send_command(0.0f, 0.0f, zvt_mousekind::release);
}
