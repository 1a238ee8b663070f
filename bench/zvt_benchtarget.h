#pragma once
// The pool texture that benchmarks drawing bare quads draw into, set up the
// way an offscreen pass of the program sets up its target.

#include <GL/glew.h>

#include "gl/FramebufferObject.h"
#include "gl/zvt_rendertarget.h"
#include "gl/zvt_texturepool.h"

inline void zvt_bench_identity_matrices() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A fresh pool texture of the size as the framebuffer's colour target, the
// viewport over it, cleared, under identity matrices. The caller gives the
// texture back to the pool.
inline GLuint zvt_bench_begin_target(FramebufferObject& framebuffer, int width, int height) {
    zvt_bench_identity_matrices();
    const GLuint target =
        zvt_texturepool::acquire_texture(width, height, 1, zvt_texturepool::mode_plain, GL_RGBA);
    zvt_rendertarget::draw_into(framebuffer, target, 0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT);
    return target;
}
