/*
 * Pushes every attribute group when built, pops them when destroyed and only then forces the fixed
 * state, so the fixed values win over popped ones.
 */
#include <GL/glew.h>

#include "gl/glattribfence.h"

namespace {

constexpr GLbitfield every_attribute_group = 0xFFFFF;

void reset_texture_units() {
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &units);
    // Counting down leaves unit 0 active; GL_TEXTURE stays the matrix mode until the destructor's
    // last call.
    for (GLint unit = units - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    glActiveTexture(GL_TEXTURE0);
}

} // namespace

glattribfence::glattribfence() {
    glPushAttrib(every_attribute_group);
}

glattribfence::~glattribfence() {
    glPopAttrib();
    reset_texture_units();
    glUseProgramObjectARB(0);
    glColor4f(1.0f, 0.0f, 1.0f, 1.0f);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glMatrixMode(GL_MODELVIEW);
}
