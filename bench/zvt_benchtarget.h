#pragma once
// The pool texture that benchmarks drawing bare quads draw into, set up the
// way an offscreen pass of the program sets up its target, and the blended
// quads they draw.

#include <GL/glew.h>

#include "gl/FramebufferObject.h"
#include "gl/zvt_rendertarget.h"
#include "gl/zvt_glhelpers.h"
#include "gl/zvt_texturepool.h"

#include <vector>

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

// The peer of a pass: the source texture on one quad over a fresh target at
// texture coordinates s, t, with fixed-function texturing and no program,
// finished; the target goes back to the pool.
inline void zvt_bench_textured_quad(FramebufferObject& framebuffer, GLuint source, int width, int height,
                                    float s, float t) {
    zvt_bench_begin_target(framebuffer, width, height);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, source);
    draw_multitexture_quad(1, s, t);
    glDisable(GL_TEXTURE_2D);
    glFinish();
    zvt_texturepool::release_tagged_textures(1);
}

// The peer of layer blending: count quads over the whole target, each one of
// the sources in turn at texture coordinates s, t, blended over what is there
// at the opacity, with fixed-function texturing and no program. Blended, not
// opaque: llvmpipe skips the work of an opaque quad that a later one covers.
inline void zvt_bench_blended_quads(const std::vector<GLuint>& sources, int count, float s, float t,
                                    float opacity) {
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, opacity);
    for (int quad = 0; quad < count; ++quad) {
        glBindTexture(GL_TEXTURE_2D, sources[std::size_t(quad) % sources.size()]);
        draw_multitexture_quad(1, s, t);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}
