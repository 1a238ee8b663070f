#pragma once
// One drawing pass into a texture through a framebuffer object, from the
// middle of a paint. While the render target lives, every attribute and the
// projection and model-view matrices are saved and set to identity (the
// texture matrix is set to identity, not saved), with the model-view matrix
// current. When it goes, on whatever path, drawing returns to the window
// and the saved draw and read buffers, matrices and attributes come back.
// GUI thread, canvas context current.

#include <GL/glew.h>

class FramebufferObject;

class zvt_rendertarget {
public:
    zvt_rendertarget();
    // Saved as above, then drawing into the whole texture at once.
    zvt_rendertarget(const FramebufferObject& framebuffer, GLuint texture, GLsizei width, GLsizei height);
    ~zvt_rendertarget();
    zvt_rendertarget(const zvt_rendertarget&) = delete;
    zvt_rendertarget& operator=(const zvt_rendertarget&) = delete;

    // Drawing goes through the framebuffer into the texture (colour
    // attachment 0), within the box from (x, y) of width by height pixels.
    // Called on its own, outside a render target's life, the caller's
    // render target puts the window back.
    static void draw_into(const FramebufferObject& framebuffer, GLuint texture, GLint x, GLint y,
                          GLsizei width, GLsizei height);
    // Multiplies the projection matrix by an orthographic one (depth -1 to
    // 1); the model-view matrix is current afterwards.
    static void project(double left, double right, double bottom, double top);

private:
    GLint draw_buffer = GL_BACK;
    GLint read_buffer = GL_BACK;
};
