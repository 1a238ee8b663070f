/*
 * Evaluates a muParser formula on a source widget's value at each propagate and sets the target's
 * value to the result clamped to 0..1. A target known only by its saved id is looked up in the
 * widget registry at the first propagate, and the route then adds itself to it. The functions
 * midi, keyboard and dmx read last values from one provider list per input. The route also draws
 * itself as a box with dashed lines to both ends and two buttons, and it can be dragged, edited
 * and saved. The formula editor is a function installed from outside; without one, a double-click
 * does nothing.
 */
#include <GL/glew.h>

// muParser before any wx header: both define _T, and muParser needs its own.
#include <muParser.h>

#include "widgets/zvt_route.h"

#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_questions.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"
#include "core/zvt_windowextent.h"
#include "widgets/zvt_textcache.h"
#include "widgets/zvt_widgetregistry.h"

#include <tinyxml.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <climits>
#include <cmath>

namespace {

// Used at construction and whenever a formula fails to compile.
const char* const default_formula = "1.0 * x";
const char* const route_element = "Route";

// Command ids given to the two buttons in init and matched in on_command.
constexpr int delete_command = 0;
constexpr int minimize_command = 1;

// Characters of the formula shown in the box.
constexpr std::size_t shown_formula_length = 12;
constexpr int formula_text_size = 9;

// The box stays this many pixels clear of the canvas's lower and left edges,
// and keeps room for 3 by 1.5 units above and to the right.
constexpr float box_margin = 10.0f;
constexpr float box_room_x = 3.0f;
constexpr float box_room_y = 1.5f;
// Box size in UI units.
constexpr float box_width = 2.0f;
constexpr float box_height = 1.0f;
constexpr float button_size = 0.2f;
constexpr float button_gap = 0.1f;
// Routes are drawn in front of everything they connect.
constexpr float route_lift = 50.0f;
// Each later layer (text, then buttons) is raised by this much in z, so it draws over the box.
constexpr float layer_lift = 0.01f;

// Empty until set_expression_editor installs one.
zvt_route::t_editor& installed_editor() {
    static zvt_route::t_editor editor;
    return editor;
}

// Keys are the arguments truncated toward zero; a value no int holds is no key.
bool to_key(double v, int& key) {
    // Examples: 3.7 gives 3 and -2.5 gives -2; NaN fails both comparisons and 3e9 exceeds INT_MAX,
    // so both give false.
    const double whole = std::trunc(v);
    if (!(whole >= double(INT_MIN) && whole <= double(INT_MAX)))
        return false;
    key = int(whole);
    return true;
}

// 0 for a device that is missing or has no entry for the pair.
double last_value(zvt_route::t_input input, double a, double b) {
    const zvt_route::t_last_values* values = zvt_route::last_values(input).current();
    int keyA = 0;
    int keyB = 0;
    if (!values || !to_key(a, keyA) || !to_key(b, keyB))
        return 0.0;
    const float v = values->get_last_value(keyA, keyB);
    // no_entry is the lists' marker for a missing pair, mapped to 0 like a missing device.
    return v == zvt_route::no_entry ? 0.0 : double(v);
}

double midi_value(double a, double b) {
    return last_value(zvt_route::t_input::midi, a, b);
}

double keyboard_value(double a, double b) {
    return last_value(zvt_route::t_input::keyboard, a, b);
}

double dmx_value(double channel) {
    // dmx values are keyed by 0 and the channel.
    return last_value(zvt_route::t_input::dmx, 0.0, channel);
}

double ceil_value(double v) {
    return std::ceil(v);
}

double mod_value(double a, double b) {
    return std::fmod(a, b);
}

double clamp_value(double v, double lo, double hi) {
    return CLAMP(v, lo, hi);
}

// The input functions read values that change between frames, so the
// optimiser must not fold them into constants.
void define_functions(mu::Parser& parser) {
    parser.DefineFun("ceil", ceil_value);
    parser.DefineFun("mod", mod_value);
    parser.DefineFun("clamp", clamp_value);
    parser.DefineFun("midi", midi_value, false);
    parser.DefineFun("keyboard", keyboard_value, false);
    parser.DefineFun("dmx", dmx_value, false);
}

bool within(float v, float lo, float hi) {
    return lo <= v && v <= hi;
}

// All four coordinates must lie within the canvas in pixels, edges included.
bool corners_in_canvas(const t_widget_extents& e) {
    const float w = float(canvas_width);
    const float h = float(canvas_height);
    return within(e.x1, 0.0f, w) && within(e.x2, 0.0f, w) && within(e.y1, 0.0f, h) && within(e.y2, 0.0f, h);
}

bool has_width(const t_widget_extents& e) {
    // Extents of zero width count as not drawable.
    return e.x2 - e.x1 != 0.0f;
}

} // namespace

zvt_providerlist<const zvt_route::t_last_values>& zvt_route::last_values(t_input input) {
    // One list per input, sized so that dmx and every input numbered below it has a slot.
    static zvt_providerlist<const t_last_values> lists[int(t_input::dmx) + 1];
    return lists[int(input)];
}

// For loading: the target is given only by id and context and is resolved in propagate.
zvt_route::zvt_route(const zvt_wptr<zvt_widget>& source, int saved_target_id, int load_context)
    : source(source), saved_target_id(saved_target_id), target_context(load_context) {
    init();
}

zvt_route::zvt_route(const zvt_wptr<zvt_widget>& source, const zvt_wptr<zvt_widget>& target)
    : source(source), target(target) {
    init();
}

void zvt_route::init() {
    set_helptext(wxTRANSLATE("expression route - doubleclick to edit formula"));
    // The parser must exist before set_expression compiles into it.
    parser = std::make_unique<mu::Parser>();
    set_expression(default_formula);
    // Both buttons send their commands to this route, which on_command tells apart by id.
    delete_button.set_command_target(zvt_wptr<zvt_widget>(this), delete_command);
    minimize_button.set_command_target(zvt_wptr<zvt_widget>(this), minimize_command);
}

zvt_route::~zvt_route() {
    // Leaving both ends here keeps either end from holding the route after it is gone.
    leave(source);
    leave(target);
}

bool zvt_route::compile_expression(wxString& text, mu::Parser& formula_parser) {
    // Everything from "//" on is dropped from the caller's copy, so "x * 2 // double" compiles as
    // "x * 2".
    const int comment = text.Find("//");
    if (comment != wxNOT_FOUND)
        text.Truncate(std::size_t(comment));
    define_functions(formula_parser);
    // Variables are bound by address to this route's members, so every later Eval reads their
    // current values.
    formula_parser.DefineVar("x", &x);
    formula_parser.DefineVar("millis", &millis);
    formula_parser.DefineVar("delta", &delta);
    formula_parser.SetExpr(text.utf8_string());
    // The trial Eval makes a bad formula throw here rather than at the first propagate; success is
    // the only return.
    formula_parser.Eval();
    return true;
}

bool zvt_route::set_expression(const wxString& text, t_origin origin) {
    wxString code = text;
    try {
        compile_expression(code, *parser);
        // formula keeps the text as typed, comment included, while the parser holds the truncated
        // code.
        formula = text;
        return true;
    } catch (mu::Parser::exception_type& e) {
        formula = default_formula;
        const wxString message = "Expression incorrect (" + wxString::FromUTF8(e.GetMsg()) +
                                 ") - reset to default [" + formula + "]";
        if (origin == t_origin::editor) {
            zvt_questions::message_request request;
            request.message = message;
            request.style = wxICON_INFORMATION | wxSTAY_ON_TOP | wxOK;
            zvt_questions::message_box(request);
        } else {
            report_error(message);
        }
    }
    // Reached only after a failure; formula is now the default, so this second call is what
    // compiles it, and its result is what the caller gets.
    return set_expression(formula, origin);
}

void zvt_route::propagate() {
    if (!target.get()) {
        // On a failed lookup nothing is evaluated, and the lookup is tried again at the next
        // propagate.
        target = global_widgetreg->find_loaded(saved_target_id, target_context);
        if (!target.get()) {
            wxLogDebug("FAIL resolve proxy ref");
            return;
        }
        target->add_route(zvt_wptr<zvt_route>(this), true);
    }
    x = source->value;
    millis = frame_time;
    double result = 0.0;
    try {
        // A failure returns before delta and last_x change.
        result = parser->Eval();
    } catch (mu::Parser::exception_type& e) {
        report_error("error in zvt_route::propagate: " + wxString::FromUTF8(e.GetMsg()));
        return;
    }
    // The formula saw delta without this frame's increase.
    if (x > last_x)
        delta += x - last_x;
    last_x = x;
    // sqrt(-1) or a division by zero is no value to hand on.
    if (!std::isfinite(result))
        return;
    // A result of 1.7 is handed on as 1, and -0.2 as 0.
    target->set_value(float(CLAMP(result, 0.0, 1.0)));
}

// Only the formula and the ids of the ends that exist are saved; the box position is not.
void zvt_route::save_xml(TiXmlElement* parent) const {
    auto* element = new TiXmlElement(route_element);
    element->SetAttribute("Function", formula.utf8_string());
    if (source.get())
        element->SetAttribute("from_id", source->get_idstring().utf8_string());
    if (target.get())
        element->SetAttribute("to_id", target->get_idstring().utf8_string());
    parent->LinkEndChild(element);
}

void zvt_route::remove() {
    leave(target);
    leave(source);
    // Deletion is queued through the registry instead of happening here.
    queue_deletion();
}

void zvt_route::unlink_from_source() {
    // Only the source is left now; the target is left by the destructor.
    leave(source);
    queue_deletion();
}

void zvt_route::unlink_from_target() {
    leave(target);
    queue_deletion();
}

void zvt_route::leave(const zvt_wptr<zvt_widget>& end) {
    // A null end is skipped.
    if (end.get())
        end->remove_route(zvt_wptr<zvt_route>(this));
}

// At shut-down the registry may be gone; it deleted its routes already.
void zvt_route::queue_deletion() {
    if (global_widgetreg)
        global_widgetreg->queue_deletion(zvt_wptr<zvt_widget>(this));
}

void zvt_route::on_command(t_command command) {
    // Presses and drags on the buttons do nothing; only a release acts.
    if (command.mouse_kind() != zvt_mousekind::release)
        return;
    if (int(command.command_id) == delete_command) {
        remove();
    } else if (int(command.command_id) == minimize_command) {
        // Clearing both toggles stops the drawing, since ends_drawable needs one end toggled.
        if (source.get())
            source->toggled = false;
        if (target.get())
            target->toggled = false;
    }
}

// While dragging, the movement stays in drag_offset and a release commits it: a press at x 100 and
// a drag to 130 give drag_offset_x 30, which the release adds to box_offset_x before zeroing.
void zvt_route::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    switch (event->kind) {
    case zvt_mousekind::press:
        press_x = float(event->x);
        press_y = float(event->y);
        break;
    case zvt_mousekind::drag: {
        // The bottom-left panel holds the deletion area.
        zvt_wptr<zvt_widget> drop = global_widgetreg->get_drop_target();
        if (drop.get() && drop.get() != this && drop->is_route_deletion_area()) {
            // The route goes away at once, and the offsets are left as they were.
            remove();
            return;
        }
        drag_offset_x = float(event->x) - press_x;
        drag_offset_y = float(event->y) - press_y;
        break;
    }
    case zvt_mousekind::release:
        box_offset_x += drag_offset_x;
        box_offset_y += drag_offset_y;
        drag_offset_x = 0.0f;
        drag_offset_y = 0.0f;
        break;
    case zvt_mousekind::double_click:
        open_expression_editor();
        break;
    default:
        break;
    }
}

// The dialog's modal loop runs paints, and a paint may delete this route (an
// end removed by a remote request): then nothing of it is touched after.
void zvt_route::open_expression_editor() {
    // The editor is copied, so the call runs with the function that was installed at the
    // double-click.
    const t_editor editor = installed_editor();
    if (!editor)
        return;
    const zvt_wptr<zvt_route> self(this);
    Singleton<zvt_config>::scoped store;
    // Both coordinates default to 100 when nothing is stored.
    wxPoint position(zvt_windowextent::read_place(*store, "/dialogroute/", "posx", 100),
                     zvt_windowextent::read_place(*store, "/dialogroute/", "posy", 100));
    wxString typed = formula;
    const bool confirmed = editor(*this, position, typed);
    // The position is stored and the formula set only when the dialog was confirmed and the route
    // still exists.
    if (!confirmed || !self.get())
        return;
    store->set_int("/dialogroute/", "posx", position.x);
    store->set_int("/dialogroute/", "posy", position.y);
    set_expression(typed, t_origin::editor);
}

void zvt_route::set_expression_editor(t_editor editor) {
    installed_editor() = std::move(editor);
}

bool zvt_route::link_dropped(zvt_widget& dragged, const zvt_wptr<zvt_widget>& drop, bool shift) {
    // A link needs shift held and a drop target that exists and is not the dragged widget itself;
    // the result says whether a route was added.
    if (!shift || !drop.get() || drop.get() == &dragged)
        return false;
    if (!dragged.is_routable() || !drop->is_routable())
        return false;
    dragged.add_route_to(drop);
    return true;
}

bool zvt_route::ends_drawable(t_widget_extents& from, t_widget_extents& to) const {
    const zvt_widget* s = source.get();
    const zvt_widget* t = target.get();
    // Both ends must exist and be visible, and at least one of them must be toggled.
    if (!s || !t || !s->is_visible() || !t->is_visible() || !(s->is_toggled() || t->is_toggled()))
        return false;
    s->get_window_extents(from);
    t->get_window_extents(to);
    return has_width(from) && has_width(to);
}

void zvt_route::draw() {
    t_widget_extents from;
    t_widget_extents to;
    if (!ends_drawable(from, to))
        return;
    // The whole route is lifted in z and the matrix is popped at the end on every path through the
    // function.
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, route_lift);
    glColor4f(0.3f, 0.3f, 0.3f, 0.3f);
    zvt_widget::draw();
    // The box, lines, text and buttons are drawn only when the route and both ends lie wholly
    // inside the canvas.
    if (has_width(window_extents) && corners_in_canvas(from) && corners_in_canvas(to) &&
        corners_in_canvas(window_extents)) {
        place_box(from, to);
        draw_lines(from, to);
        glTranslatef(0.0f, 0.0f, layer_lift);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        // The text starts 0.1 units inside the box's lower left corner.
        glRasterPos2f(bbox.x1 + 0.1f, bbox.y1 + 0.1f);
        draw_text(formula.Left(shown_formula_length), formula_text_size);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        draw_frame();
        draw_buttons();
    }
    glPopMatrix();
}

// Halfway between the ends' corners, moved by the operator's drags; a box
// that would leave the canvas is pulled back into it.
void zvt_route::place_box(const t_widget_extents& from, const t_widget_extents& to) {
    const float w = float(canvas_width);
    const float h = float(canvas_height);
    const float unit = w / ui_width_units;
    const float k = ui_width_units / w;
    float px = (from.x1 + to.x1) / 2.0f + box_offset_x + drag_offset_x;
    float py = (from.y1 + to.y1) / 2.0f + box_offset_y + drag_offset_y;
    const float left = px - box_margin;
    const float bottom = py - box_margin;
    const bool fits = within(left, 0.0f, w) && within(left + box_room_x * unit, 0.0f, w) &&
                      within(bottom, 0.0f, h) && within(bottom + box_room_y * unit, 0.0f, h);
    if (!fits) {
        px = CLAMP(px, box_margin, w - box_room_x * unit);
        py = CLAMP(py, box_margin, h - box_room_y * unit);
    }
    // Pixels turn into UI units through k; the box's size is fixed in units.
    set_bbox(k * px, k * py, k * px + box_width, k * py + box_height);
}

void zvt_route::draw_lines(const t_widget_extents& from, const t_widget_extents& to) const {
    // Each line runs from an end's pixel corner, converted to units, to a lower corner of the box:
    // the source's to the left one, the target's to the right one.
    const float k = ui_width_units / float(canvas_width);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xF0F0);
    glColor3f(1.0f, 0.95f, 0.0f);
    glBegin(GL_LINES);
    glVertex2f(k * from.x1, k * from.y1);
    glVertex2f(bbox.x1, bbox.y1);
    glVertex2f(bbox.x2, bbox.y1);
    glVertex2f(k * to.x1, k * to.y1);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_LINE_SMOOTH);
}

// In the box's upper right corner: delete outermost, minimise beside it.
void zvt_route::draw_buttons() {
    // The buttons are lifted one more layer above the text.
    glTranslatef(0.0f, 0.0f, layer_lift);
    const float top = bbox.y2 - button_gap;
    float right = bbox.x2 - button_gap;
    // With bbox.x2 at 2, the delete button spans 1.7..1.9 and the minimise button 1.4..1.6, both
    // 0.2 tall below bbox.y2 - 0.1.
    for (zvt_button* button :
         {static_cast<zvt_button*>(&delete_button), static_cast<zvt_button*>(&minimize_button)}) {
        button->set_rect(right - button_size, top - button_size, right, top);
        glColor4f(0.4f, 0.4f, 0.4f, 0.4f);
        button->draw_with_frame();
        right -= button_size + button_gap;
    }
}
