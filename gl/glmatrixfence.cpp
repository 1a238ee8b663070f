/*
 * Pushes the modelview matrix, optionally replaces it, and pops it when the guard ends.
 */
#include <GL/glew.h>

#include "gl/glmatrixfence.h"

#include "core/zvt_globals.h"

namespace {

void scale_to_pixel_units() {
    const float k = ui_width_units / (static_cast<float>(canvas_width) / ui_width_units);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Dividing by the current scales m[0] and m[5] leaves k as the net scale: with m[0] 2 and k
    // 0.5, glScalef gets 0.25.
    glScalef(k / m[0], k / m[5], 1.0f);
}

} // namespace

glmatrixfence::glmatrixfence(int mode) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (mode == identity)
        glLoadIdentity();
    else if (mode == pixel_units)
        scale_to_pixel_units();
}

glmatrixfence::~glmatrixfence() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
