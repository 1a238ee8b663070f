/*
 * A pause icon button whose two bars turn red while state is set; every release and every value
 * set to 1 flips state.
 */
#include <GL/glew.h>

#include "widgets/zvt_pausebutton.h"

void zvt_pausebutton::handle_event(t_mouseevent* event) {
    zvt_iconbutton::handle_event(event);
    if (event->kind == zvt_mousekind::release)
        state = !state;
}

void zvt_pausebutton::set_value(float v) {
    zvt_iconbutton::set_value(v);
    // Setting 1 twice flips state back.
    if (get_value() == 1.0f)
        state = !state;
}

void zvt_pausebutton::draw_glyph() {
    if (state)
        glColor4f(0.8f, 0.0f, 0.0f, 1.0f);
    else
        glColor4f(0.1f, 0.1f, 0.1f, 1.0f);
    rectangle(0.2f, 0.2f, 0.4f, 0.8f);
    rectangle(0.6f, 0.2f, 0.8f, 0.8f);
}
