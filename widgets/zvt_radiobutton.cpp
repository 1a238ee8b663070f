/*
 * Keeps a clamped value, follows the pointer's fraction along the cells from move events, and
 * draws cells in cell-count units. Each draw first stretches the box's far edge to cell_count so
 * that cell i can sit at i. It then paints every cell grey, lighter under the pointer and reddish
 * when selected. Saving and loading carry the value and the cell count.
 */
#include <GL/glew.h>

#include "widgets/zvt_radiobutton.h"

#include "core/zvt_numbertext.h"
#include "core/zvt_range.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

const char* const radiobutton_element = "Radiobutton";
constexpr float highest_value = 0.99f;
constexpr float cell_length = 0.9f;

} // namespace

zvt_radiobutton::zvt_radiobutton() {
    // Calls this class's set_value by name, so the stored value passes the clamp from the start.
    zvt_radiobutton::set_value(0.0f);
}

void zvt_radiobutton::set_value(float v) {
    // Example: 1.0 is stored as 0.99, so with 4 cells the selected cell is floor(3.96) = 3, not 4.
    zvt_widget::set_value(CLAMP(v, 0.0f, highest_value));
}

unsigned zvt_radiobutton::selected_cell() const {
    return unsigned(std::floor(get_value() * float(cell_count)));
}

// A hover fraction of -1 with 4 cells gives -4, which matches no cell.
int zvt_radiobutton::hovered_cell() const {
    return int(std::floor(float(cell_count) * hover_fraction));
}

void zvt_radiobutton::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    switch (event->kind) {
    case zvt_mousekind::press:
        // A press before any move selects the first cell.
        set_value(hover_fraction);
        break;
    case zvt_mousekind::other_in_use:
        // Resets to the unit box; the next draw stretches it again.
        set_bbox(0.0f, 0.0f, 1.0f, 1.0f);
        hover_fraction = -1.0f;
        break;
    case zvt_mousekind::move:
        // The fraction runs along the vertical axis unless the cells are horizontal.
        hover_fraction = event->fraction_along(!horizontal);
        break;
    default:
        break;
    }
}

void zvt_radiobutton::draw() {
    glUseProgramObjectARB(0);
    (horizontal ? bbox.x2 : bbox.y2) = float(cell_count);
    zvt_widget::draw();
    if (!visible)
        return;
    const int selected = int(selected_cell());
    const int hovered = hovered_cell();
    const GLboolean depth_test = glIsEnabled(GL_DEPTH_TEST);
    for (unsigned i = 0; i < cell_count; ++i) {
        const int cell = int(i);
        float r = 0.7f, g = 0.7f, b = 0.7f;
        if (cell == hovered)
            r = g = b = 0.9f;
        if (cell == selected)
            g = b = 0.5f;
        glColor4f(r, g, b, 0.6f);
        const float from = float(i);
        // Each cell is 0.9 long, leaving a 0.1 gap before the next.
        const float to = from + cell_length;
        if (!horizontal) {
            glRectf(bbox.x1, from, bbox.x2, to);
            // Vertical cells get no separator line.
            continue;
        }
        glRectf(from, bbox.y1, to, bbox.y2);
        glColor4f(0.4f, 0.4f, 0.4f, 0.6f);
        // With the depth test off, the separator is not hidden by the cell just drawn at the same
        // depth.
        glDisable(GL_DEPTH_TEST);
        glBegin(GL_LINES);
        glVertex2f(from, bbox.y1);
        glVertex2f(from, bbox.y2);
        glEnd();
        if (depth_test)
            glEnable(GL_DEPTH_TEST);
    }
}

void zvt_radiobutton::save_xml(TiXmlNode* parent) const {
    auto* element = new TiXmlElement(radiobutton_element);
    element->SetAttribute("elements", zvt_numbertext::from_int(int(cell_count)));
    element->SetAttribute("value", zvt_numbertext::from_double(get_value()));
    zvt_widget::save_xml(element);
    parent->LinkEndChild(element);
}

void zvt_radiobutton::load_xml(const TiXmlElement* element, int context) {
    if (!element)
        return;
    // The value is read before the cell count; a value to_double cannot give becomes 0, and a
    // negative or missing cell count becomes 0.
    set_value(float(zvt_numbertext::to_double(element->Attribute("value")).value_or(0.0)));
    cell_count = unsigned(std::max(0, zvt_numbertext::to_int(element->Attribute("elements")).value_or(0)));
    zvt_widget::load_xml(element->FirstChildElement("InnerWidget"), context);
}
