/*
 * A two-state button whose state is its value compared with 0.5. A release toggles it, and
 * set_value makes switching on exclusive among partners, which are weak pointers so a deleted
 * member is skipped. make_radio_group builds those links; undo history comes through
 * keep_undo_history.
 */
#include <GL/glew.h>

#include "widgets/zvt_choice.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

const char* const choice_element = "Choice";
constexpr float mark_inset = 0.2f;

} // namespace

zvt_choice::zvt_choice() {
    keep_undo_history(*this);
    zvt_choice::set_value(0.0f);
}

bool zvt_choice::get_state() {
    // Exactly 0.5 counts as off.
    return value > 0.5;
}

void zvt_choice::set_state(const bool& on) {
    zvt_button::set_value(on ? 1.0f : 0.0f);
}

void zvt_choice::handle_event(t_mouseevent* event) {
    zvt_button::handle_event(event);
    // Only a choice that is exactly off turns on; a click on the member that
    // is on switches the group off.
    if (event->kind == zvt_mousekind::release)
        set_value(float(std::fabs(std::trunc(value - 1.0))));
}

void zvt_choice::set_value(float v) {
    if (!std::isfinite(v))
        return;
    zvt_button::set_value(v);
    // Only switching on touches partners; switching off leaves them as they are.
    if (get_value() <= 0.5f)
        return;
    // Partners are set through zvt_button::set_value, so they do not switch their own partners in
    // turn.
    for (const zvt_wptr<zvt_choice>& partner : partners)
        if (zvt_choice* p = partner.get())
            p->zvt_button::set_value(0.0f);
}

void zvt_choice::draw() {
    // A hidden choice draws nothing, not even its face.
    if (!visible)
        return;
    zvt_button::draw();
    if (value <= 0.5)
        return;
    glTranslatef(0.0f, 0.0f, 0.01f);
    // The mark sits in 20% of the shorter side: a 10 by 20 box gives an inset of 2.
    const float d = mark_inset * std::min(bbox.x2 - bbox.x1, bbox.y2 - bbox.y1);
    if (has_partners()) {
        glColor4f(0.2f, 0.2f, 0.2f, 1.0f);
        glRectf(bbox.x1 + d, bbox.y1 + d, bbox.x2 - d, bbox.y2 - d);
    } else {
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        // Line smoothing is on only for the cross and switched off afterwards.
        glEnable(GL_LINE_SMOOTH);
        glBegin(GL_LINES);
        glVertex2f(bbox.x1 + d, bbox.y1 + d);
        glVertex2f(bbox.x2 - d, bbox.y2 - d);
        glVertex2f(bbox.x1 + d, bbox.y2 - d);
        glVertex2f(bbox.x2 - d, bbox.y1 + d);
        glEnd();
        glDisable(GL_LINE_SMOOTH);
    }
    glTranslatef(0.0f, 0.0f, -0.01f);
}

void zvt_choice::save_xml(TiXmlNode* parent) const {
    save_value_element(parent, choice_element);
}

void zvt_choice::make_radio_group(const std::vector<zvt_choice*>& group) {
    // Each member gets one entry for every other; calling again with the same list appends the
    // partners a second time.
    for (zvt_choice* member : group)
        for (zvt_choice* other : group)
            if (other != member)
                member->partners.push_back(zvt_wptr<zvt_choice>(other));
}
