/*
 * Flips the play state on each release before the base button passes the event on. Draws a dark
 * stop square or play triangle depending on that state.
 */
#include <GL/glew.h>

#include "widgets/zvt_playbutton.h"

void zvt_playbutton::handle_event(t_mouseevent* event) {
    if (event->kind == zvt_mousekind::release)
        state = !state;
    zvt_iconbutton::handle_event(event);
}

void zvt_playbutton::draw_glyph() {
    glColor4f(0.1f, 0.1f, 0.1f, 1.0f);
    if (state)
        rectangle(0.25f, 0.2f, 0.75f, 0.8f);
    else
        smooth_triangle(0.29f, 0.8f, 0.79f, 0.5f, 0.29f, 0.2f);
}
