#pragma once
// The projection the output's paint draws in, for the mapping tests that
// draw it themselves.

#include <GL/glew.h>

// Cleared to the grey, with the unit square over the viewport, as the
// output's paint draws.
inline void clear_to_unit_square(float grey) {
    glClearColor(grey, grey, grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
