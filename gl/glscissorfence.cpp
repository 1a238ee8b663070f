/*
 * Saves the scissor test's state in save, narrows the box for the rect form, and puts the saved
 * state back in the destructor.
 */
#include <GL/glew.h>

#include "gl/glscissorfence.h"

#include "gl/zvt_glhelpers.h"

namespace {

void set_scissor_box(float x, float y, float width, float height) {
    glScissor(window_pixel(x), window_pixel(y), window_pixel(width), window_pixel(height));
}

} // namespace

glscissorfence::glscissorfence() {
    save();
}

glscissorfence::glscissorfence(const t_widget_extents& rect) {
    save();
    t_widget_extents box = rect;
    if (was_enabled) {
        t_widget_extents current;
        // The saved box is x, y, width, height, turned into corners here, so a saved 10, 20, 100,
        // 50 becomes 10, 20 to 110, 70.
        current.x1 = saved_box[0];
        current.y1 = saved_box[1];
        current.x2 = saved_box[0] + saved_box[2];
        current.y2 = saved_box[1] + saved_box[3];
        box = intersect_extents(current, rect);
    } else {
        // With the test off nothing confined drawing, so the rect is used as given.
        glEnable(GL_SCISSOR_TEST);
    }
    set_scissor_box(box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
}

glscissorfence::~glscissorfence() {
    if (was_enabled) {
        glEnable(GL_SCISSOR_TEST);
        set_scissor_box(saved_box[0], saved_box[1], saved_box[2], saved_box[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void glscissorfence::save() {
    was_enabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (was_enabled)
        glGetFloatv(GL_SCISSOR_BOX, saved_box);
}
