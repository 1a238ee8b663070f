/*
 * Lays out and draws a button's caption. fit_chars estimates a leading count from a fixed table of
 * widths per character, visible_chars searches for the longest shortened caption whose measured
 * glyphs fit the box, and visible_text builds what is shown, either shortened in the middle or
 * scrolled. Each frame, draw combines these with the time the mouse has rested on the button, so
 * scrolling starts only after the delay and moves on with the frame clock.
 */
#include <GL/glew.h>

#include "widgets/zvt_textbutton.h"

#include "gl/glscissorfence.h"
#include "core/zvt_globals.h"
#include "widgets/zvt_hintline.h"
#include "widgets/zvt_textcache.h"

#include <algorithm>

namespace {

// The mouse rests this long on a button before its caption starts scrolling,
// and the caption then moves one character on in each step.
constexpr int scroll_delay_ms = 500;
constexpr int scroll_step_ms = 300;
// One blank on each side lets a scrolled caption move clear of the box's edge before it starts
// over.
const wxString scroll_padding = " ";
// Four pixels, in canvas units of a canvas 17 units wide.
constexpr float pressed_shift_pixels = 68.0f;

// Rough widths in table units; for example "Wi" adds up to 0.7 + 0.2 = 0.9.
double advance(wxUniChar c) {
    if (c == 'I')
        return 0.2;
    if (c == 'W')
        return 0.7;
    if (c >= 'A' && c <= 'Z')
        return 0.6;
    if (c == ' ')
        return 1.1;
    if (wxString(".:fijlrt").Find(c) != wxNOT_FOUND)
        return 0.2;
    return 0.5;
}

} // namespace

int zvt_textbutton::fit_chars(const wxString& text, int width) {
    float position = 0.0f;
    int count = 0;
    for (wxUniChar c : text) {
        position = float(double(position) + advance(c));
        // Counts characters until the running sum passes the width; with width 1 and "ABC" the sum
        // goes 0.6, then 1.2, so the result is 1.
        if (position > width)
            return count;
        ++count;
    }
    return count;
}

// Shortening takes characters out of the middle, so a smaller count never
// gives a wider text: the largest count that fits is searched by halving.
int zvt_textbutton::visible_chars(const wxString& caption, float width, int size) {
    const float room = fitted_room(size, width);
    const auto fits = [&](int n) {
        return float(measured_text_width(visible_text(caption, n, false, 0), size)) <= room;
    };
    const int length = int(caption.length());
    if (fits(length))
        return length;
    int low = 0;
    int high = length - 1;
    while (low < high) {
        // Rounding middle up makes each step change low or high; with low 3 and high 4 it tries 4
        // and cannot stall at 3.
        const int middle = (low + high + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    // low starts at 0, so 0 comes back even when the bare ".." is too wide.
    return low;
}

wxString zvt_textbutton::visible_text(const wxString& caption, int n, bool scrolling, int scrolled_ms) {
    wxString text = caption;
    const int length = int(text.length());
    if (n >= length)
        return text;
    if (scrolling) {
        // The window slides over the padded caption; length 10 and n 6 give 10 + 2 - 6 = 6
        // offsets, cycling every 6 steps of 300 ms.
        const int steps = length + 2 * int(scroll_padding.length()) - n;
        if (steps <= 0)
            return text;
        const int offset = (scrolled_ms / scroll_step_ms) % steps;
        return (scroll_padding + text + scroll_padding).Mid(offset, std::max(n, 0));
    }
    // When shortening, only the part after the last "/" is kept, and that may then fit whole.
    if (text.Find('/') != wxNOT_FOUND)
        text = text.AfterLast('/');
    if (n >= int(text.length()))
        return text;
    // For n = 8, half is 3: the first 3 characters, "..", and the last 3, which makes 8.
    const int half = int(std::max(0.0, n * 0.5 - 1.0));
    return text.Left(half) + ".." + text.Right(half);
}

void zvt_textbutton::handle_event(t_mouseevent* event) {
    zvt_button::handle_event(event);
    if (event->kind == zvt_mousekind::move)
        zvt_hintline::show("[ " + caption + " ]", frame_time_ms);
}

void zvt_textbutton::draw() {
    if (!visible)
        return;
    zvt_button::draw();
    glTranslatef(0.0f, 0.0f, 0.01f);
    const int n = visible_chars(caption, window_extents.x2 - window_extents.x1, font_size);
    const int hovered_ms = frame_time_ms - get_hover_start();
    // Scrolling needs hovering longer than the delay, and the scroll clock passed on starts at the
    // end of the delay.
    scrolling = is_button_hovered() && hovered_ms > scroll_delay_ms;
    const wxString text = visible_text(caption, n, scrolling, hovered_ms - scroll_delay_ms);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // While pressed, the caption shifts right and down by the pressed offset in canvas units.
    const float shift = is_button_pressed() ? pressed_shift_pixels / float(canvas_width) : 0.0f;
    glRasterPos2f(bbox.x1 + shift, bbox.y1 - shift);
    {
        // The fence limits the text to the window extents until the block ends.
        glscissorfence fence(window_extents);
        draw_text_fitted(text, font_size, window_extents.x1, window_extents.y1, window_extents.x2,
                         window_extents.y2);
    }
    glTranslatef(0.0f, 0.0f, -0.01f);
}

void zvt_textbutton::set_text(const wxString& text) {
    caption = text;
    if (text.empty())
        return;
    // For font sizes of 10 and up, only 0.7 of the box width counts.
    const double factor = font_size < 10 ? 1.0 : 0.7;
    fitting_chars = fit_chars(caption, int(factor * (bbox.x2 - bbox.x1)));
}

void zvt_textbutton::clear_text() {
    caption.clear();
    fitting_chars = 0;
}
