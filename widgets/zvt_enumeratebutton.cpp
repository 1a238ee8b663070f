/*
 * Keeps an index into a list that is never empty: the constructor starts with one item and
 * set_items ignores an empty list, so set_index's count minus one cannot wrap. Clicks, set_value
 * and undo all go through the index, and each change rewrites the help text.
 */
#include <GL/glew.h>

#include "widgets/zvt_enumeratebutton.h"

#include "gl/zvt_glhelpers.h"
#include "core/zvt_range.h"

#include <cmath>

namespace {

constexpr float square_shade = 0.3f;
constexpr float square_gap = 0.1f;
// The share of the box the squares cover.
constexpr float squares_extent = 0.8f;

} // namespace

zvt_enumeratebutton::zvt_enumeratebutton() {
    keep_undo_history(*this);
    items.Add("NIL");
    refresh_caption();
}

void zvt_enumeratebutton::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    // Reported before the release below steps the index.
    send_command(get_value(), 0.0f, event->kind);
    if (event->kind != zvt_mousekind::release || !is_mouse_inside())
        return;
    // With three items, index 2 wraps to 0.
    index = index + 1 >= items.size() ? 0 : index + 1;
    refresh_caption();
}

void zvt_enumeratebutton::set_value(float v) {
    if (!std::isfinite(v))
        return;
    zvt_button::set_value(v);
    // Capping at 0.99 keeps the product below the count: with three items, 0.5 gives index 1 and 1
    // gives 2.97, index 2.
    set_index(unsigned(float(items.size()) * CLAMP(v, 0.0f, 0.99f)));
}

void zvt_enumeratebutton::set_items(const wxArrayString& list) {
    if (list.empty())
        return;
    items = list;
    index = 0;
    refresh_caption();
}

void zvt_enumeratebutton::set_index(unsigned int i) {
    index = CLAMP(i, 0u, unsigned(items.size()) - 1u);
    refresh_caption();
}

void zvt_enumeratebutton::refresh_caption() {
    // Help text without a colon is kept whole before the item is appended.
    set_helptext(get_helptext().BeforeFirst(':') + ": " + items[index]);
}

void zvt_enumeratebutton::draw() {
    if (!visible)
        return;
    zvt_button::draw();
    glTranslatef(0.0f, 0.0f, 0.01f);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    set_shaded_colour(colour, -square_shade, colour[3]);

    // The squares fill a grid of floor(sqrt(index)) + 1 columns, row by row from the top left:
    // index 4 gives 3 columns and 5 squares, 3 then 2.
    const unsigned columns = unsigned(std::sqrt(double(index))) + 1;
    const float cw = squares_extent * (bbox.x2 - bbox.x1) / float(columns);
    const float ch = squares_extent * (bbox.y2 - bbox.y1) / float(columns);
    for (unsigned i = 0; i <= index; ++i) {
        const float column = float(i % columns);
        const float row = float(i / columns);
        glRectf(bbox.x1 + square_gap + column * cw, bbox.y2 - square_gap - row * ch,
                bbox.x1 + (column + 1) * cw, bbox.y2 - (row + 1) * ch);
    }

    glColor4fv(colour);
    glTranslatef(0.0f, 0.0f, -0.01f);
}
