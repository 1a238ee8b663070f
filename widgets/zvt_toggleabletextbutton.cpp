#include <GL/glew.h>

#include "widgets/zvt_toggleabletextbutton.h"

// The choice switches with no target, so that only the text button's
// handling, which runs afterwards, reports the event, with the new value.
void zvt_toggleabletextbutton::handle_event(t_mouseevent* event) {
    const zvt_wptr<zvt_widget> target = command_target;
    command_target.reset();
    zvt_choice::handle_event(event);
    command_target = target;
    zvt_textbutton::handle_event(event);
}

void zvt_toggleabletextbutton::draw() {
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    if (value > 0.5)
        glColor4f(colour[0], 0.0f, 0.0f, colour[3]);
    zvt_textbutton::draw();
    glColor4fv(colour);
}
