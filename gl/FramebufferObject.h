#pragma once
// A framebuffer object that effect passes, the output pass and SWF media
// render into pool textures through. Each user keeps one for its lifetime
// and attaches the texture of every pass. The object owns its framebuffer
// name. GUI thread, canvas context current.

#include <GL/glew.h>

#include "gl/zvt_glname.h"

class FramebufferObject {
public:
    // Makes the framebuffer; the binding is left as it was.
    FramebufferObject();

    // Drawing and reading go to this framebuffer.
    void bind() const;
    // Drawing and reading go back to the window.
    static void unbind();
    // Attaches the texture at the attachment (GL_COLOR_ATTACHMENT0_EXT ...),
    // with the call that fits its target (1D, 3D, else 2D); nothing is
    // changed when that level (and layer) is attached there already. The binding is left as it
    // was.
    void attach_texture(GLenum attachment, GLenum target, GLuint texture, GLint level = 0,
                        GLint layer = 0) const;
    // Attaches every layer of a 3D texture's level at once: each primitive
    // goes to the layer its vertex shader picks. The binding is left as it
    // was.
    void attach_layers(GLenum attachment, GLuint texture, GLint level = 0) const;
    // Whether the framebuffer can be drawn into as attached now.
    bool is_complete() const;
    // GL_FRAMEBUFFER_COMPLETE_EXT, or what keeps it from being complete.
    GLenum status() const;

    GLuint get_id() const { return name.get(); }

private:
    zvt_glframebuffer name;
};
