/*
 * Keeps a numeric field's own text, caret and selection, and shows or edits the value of a bound
 * widget. A press takes the one focus shared by all spin controls and places the caret, while
 * drags and double clicks set the selection both as character indices and as field units for the
 * highlight. Each key goes through on_key: it splits the text at the caret or selection into a
 * t_edit, apply_key changes that edit, accept keeps it only if it still reads as a number or a
 * number begun, and then the target is notified. Whenever the control lacks the focus, drawing
 * rebuilds the text from the bound widget.
 */
#include <GL/glew.h>

#include "widgets/zvt_spinctrl.h"

#include "core/zvt_numbertext.h"
#include "platform/zvt_keycode.h"
#include "widgets/zvt_textcache.h"

#include <wx/event.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Every character counts this wide, after a margin of the same width.
constexpr int char_pixels = 5;
// At most this many characters are drawn; key edits keep the text one shorter.
constexpr int visible_chars = 8;
// Z offsets that put the selection highlight above the face and the text above the highlight; draw
// takes both back at its end.
constexpr float spinctrl_lift = 0.01f;
constexpr float text_lift = 1.0f;
constexpr int font_size = 9;
constexpr double key_step = 0.1;
constexpr double fine_step = 0.01;

// One focus pointer for every spin control, made on first use.
zvt_wptr<zvt_spinctrl>& focus() {
    static zvt_wptr<zvt_spinctrl> control;
    return control;
}

// Texts an operator passes through on the way to a number.
bool begins_number(const std::string& text) {
    // Example: "-" or "." alone does not parse, but it must be kept so that typing can go on to
    // "-0.5".
    return text.empty() || text == "-" || text == "-." || text == ".";
}

std::string head(const std::string& text, int n) {
    // A negative n is clamped to 0 and gives an empty string; cast without the clamp it would wrap
    // to a huge count and return the whole text.
    return text.substr(0, std::size_t(std::max(0, n)));
}

std::string tail(const std::string& text, int n) {
    // Drops the first n characters; an n past the end gives an empty string rather than making
    // substr throw.
    return text.substr(std::min(text.size(), std::size_t(std::max(0, n))));
}

// Only printable characters type into the field. The toolkit's special keys
// (Alt, Pause, function and navigation keys, codes from 300 on) type nothing,
// though the low byte of some reads as a digit (Alt 307 as "3").
bool types_a_character(int code) {
    return code >= ' ' && code <= '~';
}

} // namespace

zvt_spinctrl::zvt_spinctrl() {
    // Sets the box's right edge to 4 units, the width pixels_per_unit divides by.
    bbox.x2 = 4.0f;
}

zvt_spinctrl* zvt_spinctrl::get_focused() {
    return focus().get();
}

void zvt_spinctrl::clear_focus() {
    focus().reset();
}

void zvt_spinctrl::bind(const zvt_wptr<zvt_widget>& widget) {
    if (!widget.get()) {
        bound.reset();
        text.clear();
        return;
    }
    // A widget that cannot be bound leaves the old binding, so the text below is refreshed from it
    // if there is one.
    if (widget->is_spin_bindable())
        bound = widget;
    if (!bound.get())
        return;
    text = zvt_numbertext::from_double_fixed(bound->get_scaled_value(), 6);
    const std::size_t point = text.find('.');
    // The caret goes one past the decimal point, for example "12.500000" puts it at 4, after
    // "12.5"; with no point it goes to the end.
    caret = int(point == std::string::npos ? text.size() : point + 2);
}

void zvt_spinctrl::notify_target() {
    send_command(0.0f, 0.0f, 0.0f);
}

void zvt_spinctrl::clear_selection() {
    selection_start = 0;
    selection_end = 0;
    selection_start_x = 0.0f;
    selection_end_x = 0.0f;
}

// A press left of the first character's margin lands on the first character.
int zvt_spinctrl::char_index_at(float mouse_x, float field_x1) const {
    // With x1 = 100, a press at x = 117 gives (117-5-100)/5 = 2; at x = 98 the -7 divides to -1
    // and max makes it 0.
    const int index = std::max(0, int(mouse_x - float(char_pixels) - field_x1) / char_pixels);
    return std::min(index, int(text.size()));
}

float zvt_spinctrl::text_pixels() const {
    // Eight characters give 8*5 + 10 = 50 pixels.
    return float(text.size() * char_pixels + 2 * char_pixels);
}

// Pixels per unit of the field as last drawn.
float zvt_spinctrl::pixels_per_unit(const t_widget_extents& e) const {
    // A field drawn 200 pixels wide over a 4-unit box gives 50, which turns pixel offsets into the
    // units glRectf draws in.
    return (e.x2 - e.x1) / (bbox.x2 - bbox.x1);
}

void zvt_spinctrl::handle_event(t_mouseevent* event) {
    // The base handling runs before the focus and the selection change.
    zvt_widget::handle_event(event);
    switch (event->kind) {
    case zvt_mousekind::press:
        // A press takes the focus and collapses any selection onto the caret.
        focus() = zvt_wptr<zvt_spinctrl>(this);
        caret = char_index_at(float(event->x), event->extents.x1);
        selection_start = caret;
        selection_end = caret;
        break;
    case zvt_mousekind::drag:
        drag_selection(float(event->x), event->extents);
        break;
    case zvt_mousekind::double_click:
        selection_start = 0;
        selection_end = int(text.size());
        selection_start_x = 0.0f;
        // The highlight spans the whole text and its margins, in field units.
        selection_end_x = text_pixels() / pixels_per_unit(event->extents);
        break;
    case zvt_mousekind::move:
    case zvt_mousekind::other_in_use:
        if (bound.get())
            bound->set_highlighted(event->kind == zvt_mousekind::move);
        break;
    default:
        break;
    }
}

// A drag by less than two characters selects nothing.
void zvt_spinctrl::drag_selection(float mouse_x, const t_widget_extents& e) {
    selection_end = char_index_at(mouse_x, e.x1);
    // The pixel offset is clamped to 0..text_pixels before it is converted, so the highlight stays
    // within the text.
    selection_end_x = std::min(std::max(0.0f, mouse_x - e.x1), text_pixels()) / pixels_per_unit(e);
    if (std::abs(selection_end - selection_start) <= 1) {
        selection_end = selection_start;
        selection_end_x = selection_start_x;
    }
}

void zvt_spinctrl::on_key(const wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    // A modifier key alone changes nothing and sends no notification.
    if (code == CLASSIC_KEY_SHIFT || code == CLASSIC_KEY_CONTROL)
        return;
    int split = caret;
    int split_end = caret;
    // The selected span is left out of both parts and the caret moves to its start, so a typed
    // character takes the selection's place.
    if (has_selection()) {
        split = std::min(selection_start, selection_end);
        split_end = std::max(selection_start, selection_end);
        caret = split;
        clear_selection();
    }
    // Example: text "12.5" with the caret at 2 gives left "12" and right ".5".
    t_edit edit{head(text, split), tail(text, split_end)};
    apply_key(code, event.ShiftDown(), edit);
    // accept may reject the edit, but the target is notified either way.
    accept(edit);
    notify_target();
}

void zvt_spinctrl::apply_key(int code, bool shift, t_edit& edit) {
    // Appends to the left part, so the character lands at the caret, and moves the caret one on.
    const auto insert = [&edit](char c) {
        edit.left += c;
        edit.move = 1;
    };
    switch (code) {
    case CLASSIC_KEY_LEFT:
        // Arrows leave both parts as they are, so the text is rebuilt unchanged and only the caret
        // moves.
        edit.move = caret > 0 ? -1 : 0;
        break;
    case CLASSIC_KEY_RIGHT:
        edit.move = caret < int(text.size()) ? 1 : 0;
        break;
    case CLASSIC_KEY_UP:
    case CLASSIC_KEY_DOWN:
        // For a range 0..200, Up adds 20 and Shift+Up adds 2.
        step_bound((code == CLASSIC_KEY_UP ? 1.0 : -1.0) * (shift ? fine_step : key_step), edit);
        break;
    case CLASSIC_KEY_RETURN:
    case CLASSIC_KEY_NUMPAD_ENTER:
        // Parses the stored text, not the edit, into the bound widget.
        apply_text_to_bound();
        break;
    case CLASSIC_KEY_DELETE:
        if (!edit.right.empty())
            edit.right.erase(0, 1);
        break;
    case CLASSIC_KEY_BACK:
        if (!edit.left.empty()) {
            edit.left.pop_back();
            edit.move = caret > 0 ? -1 : 0;
        }
        break;
    case CLASSIC_KEY_NUMPAD_DECIMAL:
        insert('.');
        break;
    default:
        if (code >= CLASSIC_KEY_NUMPAD0 && code <= CLASSIC_KEY_NUMPAD9)
            insert(char('0' + code - CLASSIC_KEY_NUMPAD0));
        else if (types_a_character(code))
            insert(char(code));
        break;
    }
}

void zvt_spinctrl::step_bound(double fraction, t_edit& edit) {
    zvt_widget* widget = bound.get();
    if (!widget)
        return;
    double low = 0.0;
    double high = 0.0;
    widget->get_range(low, high);
    // The value is read back after it is set, so the text shows what the widget kept.
    widget->set_scaled_value(widget->get_scaled_value() + fraction * (high - low));
    edit.left = zvt_numbertext::from_double_fixed(widget->get_scaled_value(), 6);
    edit.right.clear();
}

void zvt_spinctrl::apply_text_to_bound() {
    if (!bound.get())
        return;
    // When parsing fails, the widget keeps its value.
    if (const std::optional<double> number = zvt_numbertext::to_double_whole(text))
        bound->set_scaled_value(*number);
}

void zvt_spinctrl::accept(t_edit& edit) {
    std::string candidate = edit.left + edit.right;
    // A lone "." becomes "0.", with the caret after the point.
    if (candidate == ".") {
        candidate = "0.";
        caret = 2;
        edit.move = 0;
    }
    // Neither a number nor a number begun: the text and the caret stay as they were.
    if (!begins_number(candidate) && !zvt_numbertext::to_double_whole(candidate))
        return;
    // The caret may reach 8 while the text is cut to 7 characters; for example the candidate
    // "1234.5678" is stored as "1234.56".
    caret = std::min(caret + edit.move, visible_chars);
    text = head(candidate, visible_chars - 1);
}

void zvt_spinctrl::draw() {
    if (!visible)
        return;
    // Pink when focused, grey otherwise; the base draw paints the face in this colour.
    if (get_focused() == this)
        glColor3f(1.0f, 0.7f, 0.7f);
    else
        glColor3f(0.8f, 0.8f, 0.8f);
    zvt_widget::draw();

    glTranslatef(0.0f, 0.0f, spinctrl_lift);
    glColor4f(0.2f, 0.2f, 0.2f, 0.2f);
    // An empty selection draws a rectangle of zero width.
    glRectf(selection_start_x, bbox.y1, selection_end_x, bbox.y2);

    glTranslatef(0.0f, 0.0f, text_lift);
    glColor3f(0.0f, 0.0f, 0.0f);
    glPushMatrix();
    glRasterPos2f(0.2f, 0.2f);
    // The texture matrix is reset for the text and restored afterwards, and the modelview is
    // pushed around it as well.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    draw_text(wxString::FromAscii(shown_text().c_str()), font_size);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // Takes back both lifts so that later widgets draw at the depth they expect.
    glTranslatef(0.0f, 0.0f, -(spinctrl_lift + text_lift));
}

std::string zvt_spinctrl::shown_text() {
    if (get_focused() == this)
        return head(head(text, caret) + "|" + tail(text, caret), visible_chars);
    zvt_widget* widget = bound.get();
    if (!widget)
        return std::string();
    const float scaled = widget->get_scaled_value();
    // Overwrites the stored text, so values above 5 show no decimals and others show 3; this is
    // the text an edit starts from after a press.
    text = zvt_numbertext::from_double_fixed(scaled, scaled > 5.0f ? 0 : 3);
    return head(text, visible_chars);
}
