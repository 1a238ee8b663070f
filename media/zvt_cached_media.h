#pragma once
// The base of every media source. So far it holds only what the widget
// toolkit asks of a medium: its current frame as an OpenGL texture and the
// part of that texture the frame covers.

#include <GL/glew.h>

#include "core/zvt_wptr.h"

class zvt_widget;

class zvt_cached_media {
public:
    virtual ~zvt_cached_media() = default;

    // Makes the current frame available as a texture and writes that
    // texture's name into texture. Callers pass the black texture's name
    // in and bind whatever name comes back. The requesting widget may be
    // empty.
    virtual void loadFrameIntoTexture(GLuint& texture, zvt_wptr<zvt_widget> requester) = 0;

    // The frame covers (0..s, 0..t) of the texture; read after loadFrameIntoTexture.
    float get_tex_s() const { return tex_s; }
    float get_tex_t() const { return tex_t; }

protected:
    float tex_s = 1.0f;
    float tex_t = 1.0f;
};
