/*
 * Turns mouse events on a box of cells into a value and a hover highlight, and draws the box from
 * that value. handle_event reports first, then a release inside sets the value to the pointer's
 * fraction along the box. draw derives the marked cell through marked_cell and paints the face,
 * outline, separators and marker. It restores the caller's colour and depth test afterwards.
 */
#include <GL/glew.h>

#include "widgets/zvt_radiobox.h"

#include "gl/zvt_glhelpers.h"

#include <algorithm>

namespace {

constexpr float pressed_highlight = 0.2f;
constexpr float hover_highlight = 0.02f;
constexpr float line_shade = 0.4f;
constexpr float marker_inset = 0.1f;

} // namespace

// The cell count and orientation are fixed for the box's life.
zvt_radiobox::zvt_radiobox(unsigned count, int orient) : cell_count(count), orientation(orient) {}

// Texts of any other length are ignored, keeping the previous set.
void zvt_radiobox::set_texts(const wxArrayString& texts) {
    if (texts.size() == cell_count)
        cell_texts = texts;
}

// The 0.9999 keeps a value of 1 inside the last cell: with 4 cells, 1 gives 3.9996, cell 3, and
// 0.5 gives 1.9998, cell 1.
unsigned zvt_radiobox::marked_cell() const {
    return unsigned(float(value) * 0.9999f * float(cell_count));
}

void zvt_radiobox::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    send_command(get_value(), 0.0f, event->kind);
    const float f = event->fraction_along(vertical());
    // Used only for the help text; a cell past the end of cell_texts, as when no texts were set,
    // shows none.
    const unsigned cell = unsigned(float(cell_count) * f);
    switch (event->kind) {
    case zvt_mousekind::press:
        highlight = pressed_highlight;
        break;
    case zvt_mousekind::release:
        highlight = 0.0f;
        // A release outside the box leaves the value unchanged.
        if (is_mouse_inside())
            set_value(f);
        break;
    case zvt_mousekind::other_in_use:
        highlight = 0.0f;
        break;
    case zvt_mousekind::move:
        if (cell < cell_texts.size())
            set_helptext(cell_texts[cell]);
        highlight = hover_highlight;
        break;
    default:
        break;
    }
}

void zvt_radiobox::draw() {
    if (!visible)
        return;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    set_shaded_colour(colour, highlight, colour[3]);
    zvt_widget::draw();

    set_shaded_colour(colour, line_shade, colour[3]);
    // The depth test is off for the lines and marker and is turned back on only if it was on
    // before.
    const GLboolean depth_test = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    zvt_widget::draw_frame();

    const float w = bbox.x2 - bbox.x1;
    const float h = bbox.y2 - bbox.y1;
    // The max keeps a cell count of 0 from dividing by zero.
    const float cell = (vertical() ? h : w) / float(std::max(cell_count, 1u));
    glBegin(GL_LINES);
    for (unsigned i = 1; i < cell_count; ++i) {
        if (vertical()) {
            glVertex2f(bbox.x1, bbox.y1 + i * cell);
            glVertex2f(bbox.x2, bbox.y1 + i * cell);
        } else {
            glVertex2f(bbox.x1 + i * cell, bbox.y1);
            glVertex2f(bbox.x1 + i * cell, bbox.y2);
        }
    }
    glEnd();

    // The marker is inset on every side by 10% of the box's smaller side.
    const float d = marker_inset * std::min(w, h);
    const float m = float(marked_cell());
    if (vertical())
        glRectf(bbox.x1 + d, bbox.y1 + m * cell + d, bbox.x2 - d, bbox.y1 + (m + 1.0f) * cell - d);
    else
        glRectf(bbox.x1 + m * cell + d, bbox.y1 + d, bbox.x1 + (m + 1.0f) * cell - d, bbox.y2 - d);

    glColor4fv(colour);
    if (depth_test)
        glEnable(GL_DEPTH_TEST);
}
