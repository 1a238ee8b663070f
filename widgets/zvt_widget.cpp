/*
 * Implements the base widget that the registry creates, ticks and draws. Each tick runs the value
 * animation, pushes the value along the outgoing routes and tests the conditional callbacks. On
 * recording frames, draw turns the box into window pixels and files a hit record clipped to the
 * scissor. A conditional callback is split by a regular expression into two muParser expressions
 * bound to the widget's own value, and sends a command to its target when the comparison holds.
 * Routes are written into the widget's XML element and rebuilt on load, by saved id or by name.
 * Values stay clamped to 0..1 with a scaled lo..hi view, and undo requests go to a history that a
 * subclass hands over.
 */
#include <GL/glew.h>

// muParser before any wx header: both define _T, and muParser needs its own.
#include <muParser.h>

#include "widgets/zvt_widget.h"

#include "core/zvt_errorreport.h"
#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_operatorwork.h"
#include "core/zvt_range.h"
#include "core/zvt_undohistory.h"
#include "widgets/t_value_animation.h"
#include "widgets/zvt_hintline.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_route.h"
#include "widgets/zvt_widgetregistry.h"
#include "widgets/zvt_widgetstate.h"

#include <oscpack/osc/OscReceivedElements.h>
#include <tinyxml.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/regex.h>

#include <algorithm>
#include <thread>
#include <cmath>
#include <optional>

namespace {

// The margin of is_mouse_near, in window pixels.
constexpr float near_margin = 20.0f;

// Comparisons of conditional callbacks treat values this close as equal.
constexpr double cond_tolerance = 0.00001;

void set_box(t_widget_extents& box, float x1, float y1, float x2, float y2) {
    box.x1 = x1;
    box.y1 = y1;
    box.x2 = x2;
    box.y2 = y2;
}

// Where the box lands in window pixels under the current modelview; the
// window depth of its (x1, y1) corner.
double project_box(float x1, float y1, float x2, float y2, t_widget_extents& out) {
    // Both corners go through the same modelview; only the first corner's depth is returned, and
    // the second is discarded.
    GLdouble modelview[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    double wx1, wy1, depth, wx2, wy2, unused;
    project_to_window(modelview, x1, y1, 0.0, wx1, wy1, depth);
    project_to_window(modelview, x2, y2, 0.0, wx2, wy2, unused);
    set_box(out, float(wx1), float(wy1), float(wx2), float(wy2));
    return depth;
}

bool comparison_holds(const wxString& op, double l, double r) {
    // Only ==, >= and <= use the tolerance. With l = 0.5 and r = 0.500001 the difference is 1e-6,
    // so == and >= hold, and < holds as well because it compares exactly.
    bool equal = std::fabs(l - r) < cond_tolerance;
    if (op == "==")
        return equal;
    if (op == ">=")
        return equal || l > r;
    if (op == "<=")
        return equal || l < r;
    if (op == "<")
        return l < r;
    // The regex admits only the five operators, so whatever is left here is ">".
    return l > r;
}

double evaluate_expression(mu::Parser& parser, const wxString& text) {
    // Eval throws a muParser exception on a bad expression; evaluate_conditional_callback catches
    // it.
    parser.SetExpr(text.ToStdString());
    return parser.Eval();
}

// A route's end as saved: an id written with "%.6d" (digits only), or a name.
std::optional<int> saved_id(const char* text) {
    // A null or empty text is no id. Any non-digit character makes the text a name: "000042" gives
    // 42, "knob1" gives nothing.
    if (!text || !*text)
        return std::nullopt;
    for (const char* c = text; *c; ++c)
        if (*c < '0' || *c > '9')
            return std::nullopt;
    return zvt_numbertext::to_int(text);
}

zvt_wptr<zvt_widget> named_widget(const char* name) {
    // A missing or empty name finds no widget. Otherwise the registry is searched by name,
    // converted from the UTF-8 that TinyXML hands over.
    if (!name || !*name)
        return zvt_wptr<zvt_widget>();
    return global_widgetreg->find_by_name(wxString::FromUTF8(name));
}

// A route whose source has a name is written by the target too, so that it
// comes back when only the target's document is loaded.
void save_routes(const zvt_widget& widget, TiXmlElement* inner) {
    // Outgoing routes are always written by their source. Routes already gone from their weak
    // pointer are skipped.
    for (unsigned i = 0; i < widget.get_outgoing_route_count(); ++i)
        if (zvt_route* route = widget.get_outgoing_route(i).get())
            route->save_xml(inner);
    // Incoming routes are written only when the source has a name; an unnamed source's routes
    // travel with the source alone.
    for (unsigned i = 0; i < widget.get_incoming_route_count(); ++i) {
        zvt_route* route = widget.get_incoming_route(i).get();
        if (!route)
            continue;
        zvt_wptr<zvt_widget> source = route->get_source();
        if (source.get() && source->has_name())
            route->save_xml(inner);
    }
}

// Enters a new route in its ends' route lists. A target known only by its
// saved id enters it itself once it is found.
zvt_route* link_ends(zvt_route* route) {
    // The source is dereferenced unchecked, so every route passed here must have a live source. A
    // route made from a saved id has no target yet and joins only the source's list.
    const zvt_wptr<zvt_route> link(route);
    route->get_source()->add_route(link, false);
    if (zvt_widget* target = route->get_target().get())
        target->add_route(link, true);
    return route;
}

// Saved by the widget as the source: the target is a saved id, found once
// its document is loaded, or a name.
zvt_route* load_outgoing_route(zvt_widget& source, const char* to) {
    // For to = "000042", the route keeps target id 42 together with the source's load context, so
    // the id can be remapped within the document being loaded.
    if (const std::optional<int> target_id = saved_id(to))
        return link_ends(new zvt_route(zvt_wptr<zvt_widget>(&source), *target_id, source.get_load_context()));
    zvt_wptr<zvt_widget> target = named_widget(to);
    // No widget by that name: no route is made, and load_route drops the element.
    if (!target.get())
        return nullptr;
    return link_ends(new zvt_route(zvt_wptr<zvt_widget>(&source), target));
}

// Saved by the target of a named source. A named source's own copy of a
// route comes here too and is skipped: the target's copy brings the route
// back, and taking both would double it.
zvt_route* load_incoming_route(zvt_widget& target, const char* from) {
    zvt_wptr<zvt_widget> source = named_widget(from);
    // An empty or unknown source name also makes no route.
    if (!source.get() || source.get() == &target)
        return nullptr;
    return link_ends(new zvt_route(source, zvt_wptr<zvt_widget>(&target)));
}

// Loading adds routes without a duplicate test.
void load_route(zvt_widget& widget, const TiXmlElement& element) {
    // A digit-only from_id means this widget wrote the element as the source; anything else is a
    // source's name, so the element is a target's copy.
    const char* from = element.Attribute("from_id");
    zvt_route* route = saved_id(from) ? load_outgoing_route(widget, element.Attribute("to_id"))
                                      : load_incoming_route(widget, from);
    if (!route)
        return;
    const char* function = element.Attribute("Function");
    // A missing Function attribute gives the route an empty expression.
    route->set_expression(wxString::FromUTF8(function ? function : ""));
    // The route is itself a widget, so it joins the draw order after the top-level widgets added
    // before it.
    register_toplevel(*route);
}

} // namespace

zvt_widget::zvt_widget() {
    // Both boxes start as the unit square and the range as 0..1. The id is what the registry's add
    // returns, which also makes the registry hold this widget.
    set_box(bbox, 0.0f, 0.0f, 1.0f, 1.0f);
    set_box(active_bbox, 0.0f, 0.0f, 1.0f, 1.0f);
    id = static_cast<int>(global_widgetreg->add(this));
    set_range(0.0, 1.0);
}

// Each route is told which of its ends died: it leaves the other end and
// queues itself for deletion.
zvt_widget::~zvt_widget() {
    std::vector<zvt_wptr<zvt_route>> outgoing;
    std::vector<zvt_wptr<zvt_route>> incoming;
    // Swapping empties the member lists before any route is told, so the loops walk private copies
    // that nothing a route does to this widget's lists can change.
    outgoing.swap(outgoing_routes);
    incoming.swap(incoming_routes);
    for (const zvt_wptr<zvt_route>& route : outgoing)
        if (route.get())
            route->unlink_from_target();
    for (const zvt_wptr<zvt_route>& route : incoming)
        if (route.get())
            route->unlink_from_source();
    // At shut-down the registry may already be gone with every strong pointer.
    if (global_widgetreg)
        global_widgetreg->remove(zvt_wptr<zvt_widget>(this));
}

// The setters write the own box and the active box alike.
void zvt_widget::set_x2(float x2) {
    bbox.x2 = x2;
    active_bbox.x2 = x2;
}

void zvt_widget::set_y2(float y2) {
    bbox.y2 = y2;
    active_bbox.y2 = y2;
}

void zvt_widget::set_rect(float x1, float y1, float x2, float y2) {
    set_box(bbox, x1, y1, x2, y2);
    set_box(active_bbox, x1, y1, x2, y2);
}

void zvt_widget::set_visible(bool flag) {
    visible = flag;
    // Dead children are skipped; live ones pass the flag on to their own children.
    for (const zvt_wptr<zvt_widget>& child : children)
        if (child.get())
            child->set_visible(flag);
}

void zvt_widget::set_enabled(bool flag) {
    enabled = flag;
}

bool zvt_widget::is_mouse_near() const {
    return window_extents_contain_mouse(near_margin);
}

bool zvt_widget::is_mouse_inside() const {
    return window_extents_contain_mouse(0.0f);
}

bool zvt_widget::window_extents_contain_mouse(float margin) const {
    int x = 0;
    int y = 0;
    // With the mouse outside the window, no margin makes it near.
    if (!mouse_in_window(x, y))
        return false;
    return extents_contain(window_extents, float(x), float(y), margin);
}

bool zvt_widget::drop_file(const wxString& path) {
    if (!drop_delegate.get())
        return false;
    return drop_delegate->drop_file(path);
}

void zvt_widget::set_drop_delegate(const zvt_wptr<zvt_widget>& delegate) {
    drop_delegate = delegate;
}

void zvt_widget::handle_event(t_mouseevent* event) {
    // Press and release set and clear pressed, and a double click flips toggled.
    switch (event->kind) {
    case zvt_mousekind::press:
        pressed = true;
        break;
    case zvt_mousekind::release:
        pressed = false;
        break;
    case zvt_mousekind::double_click:
        toggled = !toggled;
        break;
    case zvt_mousekind::move:
        // The hint line shows the help text in brackets, so "Gain" appears as "[ Gain ]", together
        // with the current frame time.
        zvt_hintline::show("[ " + helptext + " ]", frame_time_ms);
        break;
    default:
        break;
    }
    // The kinds aimed at this widget, then those about the others; a kind
    // outside both leaves the hover as it was.
    if (event->kind >= zvt_mousekind::move && event->kind <= zvt_mousekind::double_click)
        hover = true;
    else if (event->kind >= zvt_mousekind::other_in_use && event->kind <= zvt_mousekind::press_elsewhere)
        hover = false;
}

void zvt_widget::draw() {
    if (!visible)
        return;
    // The window extents are recorded before the fill, under the same modelview.
    if (is_recording())
        record_window_extents();
    if (!outgoing_routes.empty() || !incoming_routes.empty() || highlighted) {
        GLfloat colour[4];
        // The tint starts from the colour the caller set. Routes take 0.5 from green and blue, and
        // highlighting takes 0.5 from red and green, so white with both becomes (0.5, 0, 0.5).
        glGetFloatv(GL_CURRENT_COLOR, colour);
        if (!outgoing_routes.empty() || !incoming_routes.empty()) {
            colour[1] -= 0.5f;
            colour[2] -= 0.5f;
        }
        if (highlighted) {
            colour[0] -= 0.5f;
            colour[1] -= 0.5f;
        }
        glColor4fv(colour);
    }
    fill_rect(bbox.x1, bbox.y1, bbox.x2, bbox.y2);
}

double zvt_widget::measure_window_extents() {
    // The window extents are replaced without adding a hit record.
    return project_box(bbox.x1, bbox.y1, bbox.x2, bbox.y2, window_extents);
}

void zvt_widget::record_window_extents() {
    const double depth = measure_window_extents();
    // The hit record carries the depth of the box's (x1, y1) corner.
    add_clipped_hit_record(window_extents, depth);
}

void zvt_widget::record_hit_area(float x1, float y1, float x2, float y2) {
    // Outside recording frames, an extra hit area costs nothing.
    if (!is_recording())
        return;
    t_widget_extents area;
    const double depth = project_box(x1, y1, x2, y2, area);
    // Corners in either order: the scissor's intersection wants them ordered.
    set_box(area, std::min(area.x1, area.x2), std::min(area.y1, area.y2), std::max(area.x1, area.x2),
            std::max(area.y1, area.y2));
    add_clipped_hit_record(area, depth);
}

// Only what the scissor lets be seen takes the mouse.
void zvt_widget::add_clipped_hit_record(const t_widget_extents& box, double depth) const {
    t_widget_extents_in_inwcoord record;
    set_box(record.box, box.x1, box.y1, box.x2, box.y2);
    record.depth = depth;
    record.id = id;
    if (glIsEnabled(GL_SCISSOR_TEST)) {
        GLint s[4];
        glGetIntegerv(GL_SCISSOR_BOX, s);
        t_widget_extents scissor;
        // GL gives the scissor as x, y, width, height. The box {10, 20, 100, 50} becomes the
        // corners (10, 20) to (110, 70).
        set_box(scissor, float(s[0]), float(s[1]), float(s[0] + s[2]), float(s[1] + s[3]));
        record.box = intersect_extents(scissor, record.box);
    }
    add_hit_record(record);
}

bool zvt_widget::on_resize() {
    // The default accepts every resize.
    return true;
}

void zvt_widget::draw_frame() {
    draw_rect(GL_LINE_LOOP, bbox.x1, bbox.y1, bbox.x2, bbox.y2);
}

void zvt_widget::draw_drag_pointer() {
    int x = 0;
    int y = 0;
    // No pointer is drawn while the mouse is outside the window.
    if (!mouse_in_window(x, y))
        return;
    double mx, my;
    pixels_to_units(x, y, mx, my);
    // The quad is slanted around the mouse. With the mouse at (1, 1) its corners are (0.85, 0.9),
    // (1.1, 0.9), (1.15, 1.1) and (0.9, 1.1).
    const float px[4] = {float(mx - 0.15), float(mx + 0.1), float(mx + 0.15), float(mx - 0.1)};
    const float py[4] = {float(my - 0.1), float(my - 0.1), float(my + 0.1), float(my + 0.1)};
    // With the depth test off, the pointer lies over the widgets drawn before it.
    glDisable(GL_DEPTH_TEST);
    glColor4f(0.6f, 0.6f, 0.6f, 0.6f);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
        glVertex2f(px[i], py[i]);
    glEnd();
    // A lighter outline traces the same four corners as the translucent fill.
    glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 4; ++i)
        glVertex2f(px[i], py[i]);
    glEnd();
    glEnable(GL_DEPTH_TEST);
}

// A route's target may change this widget's route list while it takes its
// value, so the list is read afresh at every step.
void zvt_widget::tick() {
    // On recording frames the extents are reset to their default before draw records them anew.
    if (is_recording())
        window_extents = t_widget_extents();
    // The animated value goes through set_value, so it is clamped too.
    if (animation && animation->is_running())
        set_value(animation->evaluate());
    for (std::size_t i = 0; i < outgoing_routes.size(); ++i) {
        // The copy keeps the route reachable even if its entry is erased during propagate.
        zvt_wptr<zvt_route> route = outgoing_routes[i];
        if (route.get())
            route->propagate();
    }
    // The regex and parser exist only once a callback was added, and they are touched only then.
    if (!cond_callbacks.empty())
        evaluate_conditional_callbacks();
}

void zvt_widget::set_scissor() {
    const t_widget_extents& e = window_extents;
    // glScissor wants the lower-left corner and a size, so the width and height come from the
    // extents' differences.
    glScissor(window_pixel(e.x1), window_pixel(e.y1), window_pixel(e.x2 - e.x1), window_pixel(e.y2 - e.y1));
    glEnable(GL_SCISSOR_TEST);
}

void zvt_widget::scale_to_pixels(int width, int height) {
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // m[0] and m[5] are the modelview's x and y scales. With s = 100 and m[0] = 1, a box 0.5 units
    // wide spans 50, so a width of 200 scales x by 4.
    float s = canvas_width / ui_width_units;
    glScalef(width / (s * m[0] * (bbox.x2 - bbox.x1)), height / (s * m[5] * (bbox.y2 - bbox.y1)), 1.0f);
}

void zvt_widget::map_to_pixel_rect(int width, int height, int x, int y) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    float s = canvas_width / ui_width_units;
    // sx and sy stretch the box to width by height in s-scaled units.
    float sx = width / ((bbox.x2 - bbox.x1) * s);
    float sy = height / ((bbox.y2 - bbox.y1) * s);
    // The translation puts bbox.x1 at x / s: x1 maps to x / s, and x2 maps to x / s + width / s.
    // The same holds for y.
    glTranslatef(x / s - sx * bbox.x1, y / s - sy * bbox.y1, 1.0f);
    glScalef(sx, sy, 1.0f);
}

// The base ignores commands, mapping requests and mapping numbers.
void zvt_widget::on_command(t_command) {}

void zvt_widget::assign_to_widget(zvt_widget&) {}

int zvt_widget::get_mapping_number() const {
    return 0;
}

bool zvt_widget::assign_to_drop_target() {
    // Without a registry there is no drop target.
    zvt_widget* target = global_widgetreg ? global_widgetreg->get_drop_target().get() : nullptr;
    // Only a map facet other than this widget takes the drop.
    if (!target || target == this || target->get_type() != WT_MAPFACET)
        return false;
    target->assign_to_widget(*this);
    return true;
}

void zvt_widget::set_command_target(const zvt_wptr<zvt_widget>& target, int id_to_send) {
    command_target = target;
    command_id = id_to_send;
}

void zvt_widget::add_conditional_callback(const wxString& condition, const zvt_wptr<zvt_widget>& target,
                                          int id_to_send, bool remove) {
    // One parser and one regex serve every callback of this widget. They are built on the first
    // add, with value and frame_time bound by address so that each evaluation reads them as they
    // are then.
    if (!cond_parser) {
        cond_parser = std::make_unique<mu::Parser>();
        // The longest left side, then the longest operator: value>=0.5 is
        // value, >=, 0.5. The regex engine prefers alternatives in the order
        // written, so the two-character operators come first.
        cond_regex = std::make_unique<wxRegEx>("(.+)(==|>=|<=|<|>)(.+)", wxRE_EXTENDED | wxRE_ICASE);
        cond_parser->DefineVar("value", &value);
        cond_parser->DefineVar("millis", &frame_time);
    }
    t_cond_cb callback;
    callback.command_id = id_to_send;
    callback.target = target;
    callback.condition = condition;
    callback.remove = remove;
    // The condition is not checked here. A text the regex cannot split never fires and is never
    // dropped.
    cond_callbacks.push_back(callback);
}

// A command may add callbacks: they wait for the next frame. A command may
// also reach this widget's tick again; that tick leaves the callbacks to the
// walk already running, so only this walk erases entries.
void zvt_widget::evaluate_conditional_callbacks() {
    if (walking_callbacks)
        return;
    walking_callbacks = true;
    // The guard clears the flag on every way out of the walk, a thrown exception included.
    struct t_walk_end {
        bool& flag;
        ~t_walk_end() { flag = false; }
    } walk_end{walking_callbacks};
    // Erasing keeps i in place and shrinks end. With three callbacks, a first one that fires and
    // is removed leaves i = 0 and end = 2.
    std::size_t end = cond_callbacks.size();
    for (std::size_t i = 0; i < end;) {
        if (evaluate_conditional_callback(cond_callbacks[i])) {
            cond_callbacks.erase(cond_callbacks.begin() + i);
            --end;
        } else {
            ++i;
        }
    }
}

bool zvt_widget::evaluate_conditional_callback(t_cond_cb callback) {
    // An unsplittable condition counts as not fired, so it stays.
    if (!cond_regex->Matches(callback.condition))
        return false;
    wxString op = cond_regex->GetMatch(callback.condition, 2);
    double l = 0.0;
    double r = 0.0;
    // Both sides are evaluated even for operators that could stop after the left.
    try {
        l = evaluate_expression(*cond_parser, cond_regex->GetMatch(callback.condition, 1));
        r = evaluate_expression(*cond_parser, cond_regex->GetMatch(callback.condition, 3));
    } catch (mu::Parser::exception_type& e) {
        // A parse error is reported and the callback kept, so it is tried, and reported, again on
        // the next frame.
        report_error("error in zvt_widget::evaluate_conditional_callback: " + wxString(e.GetMsg()));
        return false;
    }
    // A dead target fires nothing, and the callback stays.
    if (!comparison_holds(op, l, r) || !callback.target.get())
        return false;
    // The command carries the callback's id as its first value; the other three values are zero.
    callback.target->on_command(t_command{float(callback.command_id), 0.0f, 0.0f, 0.0f});
    // A callback that is not removed fires again on every frame in which the condition holds.
    return callback.remove;
}

zvt_wptr<zvt_widget> zvt_widget::find_child(const wxString& child_name) const {
    for (const zvt_wptr<zvt_widget>& child : children)
        if (child.get() && child->get_helptext().BeforeFirst(':').CmpNoCase(child_name) == 0)
            return child;
    return zvt_wptr<zvt_widget>();
}

void zvt_widget::set_parent(const zvt_wptr<zvt_widget>& owner) {
    parent = owner;
}

zvt_wptr<zvt_widget> zvt_widget::get_parent() const {
    return parent;
}

bool zvt_widget::receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) {
    // A message without arguments sets the value to 1 and sends no command.
    if (message.ArgumentCount() == 0) {
        set_value(1.0f);
        return true;
    }
    float number = 0.0f;
    if (!osc_number(message, message_id, number))
        return false;
    set_value(number);
    // The clamped value is sent, with index 0 and kind 4.
    send_command(get_value(), 0.0f, 4.0f);
    return true;
}

bool zvt_widget::osc_number(const osc::ReceivedMessage& message, const wxString& message_id, float& number) {
    osc::ReceivedMessageArgumentIterator arg = message.ArgumentsBegin();
    // A non-empty message id means the first argument is the id, which is skipped.
    if (!message_id.empty() && arg != message.ArgumentsEnd())
        ++arg;
    if (arg == message.ArgumentsEnd())
        return false;
    // Only float and int32 arguments count; any other type refuses the message.
    if (arg->IsFloat())
        number = arg->AsFloatUnchecked();
    else if (arg->IsInt32())
        number = float(arg->AsInt32Unchecked());
    else
        return false;
    // A peer may send a NaN or an infinity; neither is a value to take.
    return std::isfinite(number);
}

// The element just appended is the "InnerWidget" the routes go into.
void zvt_widget::save_xml(TiXmlNode* parent_node) const {
    zvt_widgetstate::save(*this, parent_node);
    // zvt_widgetstate::save must have appended exactly that element as the parent's last child,
    // since the routes are written into it.
    save_routes(*this, parent_node->LastChild()->ToElement());
}

void zvt_widget::load_xml(const TiXmlElement* element, int context) {
    zvt_widgetstate::load(*this, element, context);
    // A null element still reaches zvt_widgetstate::load; only the routes need the element.
    if (!element)
        return;
    // Every Route child is loaded, in document order.
    for (const TiXmlElement* route = element->FirstChildElement("Route"); route;
         route = route->NextSiblingElement("Route"))
        load_route(*this, *route);
}

zvt_operatorwork zvt_widget::saved_work() {
    zvt_operatorwork work;
    // Each link names an element path and an attribute holding a document-local id.
    work.link({"InnerWidget"}, "id").link({"Route"}, "from_id").link({"Route"}, "to_id");
    return work;
}

float zvt_widget::get_value() const {
    return float(value);
}

float zvt_widget::get_stored_value() const {
    return float(stored_value);
}

void zvt_widget::set_value(float v) {
    // Non-finite input leaves the value as it was; otherwise 1.7 becomes 1.0 and -0.2 becomes 0.0.
    if (!std::isfinite(v))
        return;
    value = CLAMP(v, 0.0f, 1.0f);
}

void zvt_widget::store_value(float v) {
    // The stored value is kept unclamped; apply_stored_value clamps it on the way in.
    stored_value = v;
}

void zvt_widget::apply_stored_value() {
    set_value(float(stored_value));
}

// Every kind query answers false unless a subclass says otherwise.
bool zvt_widget::keeps_helptext_as_typed() const {
    return false;
}

bool zvt_widget::shows_drag_pointer() const {
    return false;
}

bool zvt_widget::is_dragged_along() const {
    return false;
}

bool zvt_widget::is_routable() const {
    return false;
}

bool zvt_widget::starts_route_line() const {
    return false;
}

bool zvt_widget::ends_route_line() const {
    return false;
}

bool zvt_widget::is_route_deletion_area() const {
    return false;
}

bool zvt_widget::is_spin_bindable() const {
    return false;
}

void zvt_widget::keep_undo_history(zvt_undohistory& history) {
    undo_history = &history;
}

void zvt_widget::undo_step() {
    // Without a history handed over, undo, redo and stores do nothing.
    if (undo_history)
        undo_history->undo();
}

void zvt_widget::redo_step() {
    if (undo_history)
        undo_history->redo();
}

void zvt_widget::store_initial_state() {
    // A baseline is stored only while the history is still empty; later presses add nothing here.
    if (undo_history && undo_history->history_empty())
        store_state();
}

void zvt_widget::store_state() {
    if (undo_history)
        undo_history->store_state(zvt_wptr<zvt_widget>(this));
}

void zvt_widget::set_scaled_value(double v) {
    // With lo = 20 and hi = 100, v = 60 gives (60 - 20) / 80 = 0.5. A zero span would divide by
    // zero, so the value stays.
    float span = float(hi - lo);
    if (span == 0.0f)
        return;
    set_value(float(v - lo) / span);
}

float zvt_widget::get_scaled_value() const {
    // This is the inverse of set_scaled_value: a value of 0.5 on 20..100 gives 60.
    return float(lo + float(hi - lo) * value);
}

void zvt_widget::set_range(double low, double high) {
    lo = low;
    hi = high;
}

void zvt_widget::get_range(double& low, double& high) const {
    low = lo;
    high = hi;
}

void zvt_widget::set_helptext(const wxString& text) {
    // Kinds that keep their text, or a program without a locale, store it untranslated.
    if (keeps_helptext_as_typed() || !wxGetLocale()) {
        helptext = text;
        return;
    }
    // The locale's catalogue supplies the translation; wxWidgets returns the text itself when
    // there is none.
    helptext = wxGetLocale()->GetString(text);
}

void zvt_widget::set_name(const wxString& text) {
    name = text;
    // global_widgetreg is dereferenced unchecked here.
    global_widgetreg->register_name(zvt_wptr<zvt_widget>(this), text);
}

wxString zvt_widget::get_idstring() const {
    if (has_name())
        return name;
    // Id 42 gives "000042", the all-digit form that saved_id reads back on load.
    return wxString::Format("%.6d", id);
}

bool zvt_widget::get_window_extents(t_widget_extents& out) const {
    // The result is always true.
    set_box(out, window_extents.x1, window_extents.y1, window_extents.x2, window_extents.y2);
    return true;
}

t_value_animation& zvt_widget::get_animation() {
    // A new animation is made once and then reused.
    if (!animation)
        animation = std::make_unique<t_value_animation>();
    return *animation;
}

const t_value_animation* zvt_widget::running_animation() const {
    return animation && animation->is_running() ? animation.get() : nullptr;
}

void zvt_widget::add_child(const wxString& child_name, zvt_widget& child) {
    // The name becomes the child's help text, translated like any other, which find_child later
    // matches against.
    child.set_helptext(child_name);
    children.push_back(zvt_wptr<zvt_widget>(&child));
    child.set_parent(zvt_wptr<zvt_widget>(this));
}

zvt_wptr<zvt_widget> zvt_widget::get_child(unsigned index) const {
    // An out-of-range index gives an empty pointer rather than failing.
    if (index >= children.size())
        return zvt_wptr<zvt_widget>();
    return children[index];
}

void zvt_widget::add_route(const zvt_wptr<zvt_route>& route, bool incoming) {
    (incoming ? incoming_routes : outgoing_routes).push_back(route);
}

void zvt_widget::remove_route(const zvt_wptr<zvt_route>& route) {
    // Only the first matching entry in each list goes, so a route listed twice keeps one entry.
    for (std::vector<zvt_wptr<zvt_route>>* list : {&incoming_routes, &outgoing_routes}) {
        auto it = std::find(list->begin(), list->end(), route);
        if (it != list->end())
            list->erase(it);
    }
}

zvt_wptr<zvt_route> zvt_widget::add_route_to(const zvt_wptr<zvt_widget>& target) {
    zvt_widget& to = *target;
    // The duplicate test compares targets only, skipping dead routes; a second route to the same
    // widget is refused.
    for (const zvt_wptr<zvt_route>& route : outgoing_routes)
        if (route.get() && route->get_target().get() == &to) {
            wxLogDebug("cowardly refusing to add duplicate route");
            return zvt_wptr<zvt_route>();
        }
    // Both ends list the new route, and it is drawn from now on.
    zvt_wptr<zvt_route> route(link_ends(new zvt_route(zvt_wptr<zvt_widget>(this), target)));
    register_toplevel(*route);
    wxLogDebug("appended route");
    return route;
}

zvt_wptr<zvt_route> zvt_widget::get_outgoing_route(unsigned index) const {
    if (index >= outgoing_routes.size())
        return zvt_wptr<zvt_route>();
    return outgoing_routes[index];
}

zvt_wptr<zvt_route> zvt_widget::get_incoming_route(unsigned index) const {
    if (index >= incoming_routes.size())
        return zvt_wptr<zvt_route>();
    return incoming_routes[index];
}

void zvt_widget::enlarge() {
    // The own box is saved only once, so enlarging twice still restores the box from before the
    // first enlarge.
    if (!bbox.saved) {
        bbox.saved_x1 = bbox.x1;
        bbox.saved_x2 = bbox.x2;
        bbox.saved_y1 = bbox.y1;
        bbox.saved_y2 = bbox.y2;
        bbox.saved = true;
    }
    mark_enlarged(zvt_wptr<zvt_widget>(this));
    // bbox takes the active box's corners; the saved part stays as it is.
    set_box(bbox, active_bbox.x1, active_bbox.y1, active_bbox.x2, active_bbox.y2);
}

void zvt_widget::restore_saved_box() {
    // Without a saved box there is nothing to restore.
    if (!bbox.saved)
        return;
    set_box(bbox, bbox.saved_x1, bbox.saved_y1, bbox.saved_x2, bbox.saved_y2);
    bbox.saved = false;
}

void zvt_widget::send_command(float v, float index, float kind) {
    // A dead or unset target drops the command without notice.
    if (command_target.get())
        command_target->on_command(t_command{float(command_id), v, index, kind});
}

void register_toplevel(zvt_widget& widget) {
    // global_widgetreg is dereferenced unchecked here.
    global_widgetreg->add_toplevel(zvt_wptr<zvt_widget>(&widget));
}

void draw_panel_separators() {
    const zvt_widget* editor = global_widgetreg->find_toplevel(WT_EDITOR);
    const zvt_widget* layers = global_widgetreg->find_toplevel(WT_LAYERMANAGER);
    const zvt_widget* set = global_widgetreg->find_toplevel(WT_SET);
    // All three panels must be registered, or no separator is drawn.
    if (!editor || !layers || !set)
        return;
    const t_widget_extents& e = editor->get_bbox();
    const t_widget_extents& l = layers->get_bbox();
    const t_widget_extents& s = set->get_bbox();
    glColor3f(0.6f, 0.6f, 0.6f);
    // The lines are the editor's bottom edge, its right edge from the layer manager's y1 up to the
    // editor's y2, the layer manager's top edge, and the set's left edge.
    draw_line(e.x1, e.y1, e.x2, e.y1);
    draw_line(e.x2, l.y1, e.x2, e.y2);
    draw_line(l.x1, l.y2, l.x2, l.y2);
    draw_line(s.x1, s.y1, s.x1, s.y2);
}

int get_processor_count() {
    // std::thread::hardware_concurrency returns 0 when the count cannot be determined.
    return static_cast<int>(std::thread::hardware_concurrency());
}

float get_processor_load() {
    // The load is a constant 0.
    return 0.0f;
}
