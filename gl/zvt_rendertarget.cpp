/*
 * Wraps one OpenGL drawing pass into a texture as a scoped object. The constructor records the
 * draw and read buffers, pushes every attribute and the projection and model-view matrices, and
 * loads identity into those and the texture matrix. The destructor restores them in reverse order.
 * Between the two, draw_into aims drawing at a framebuffer's texture and project sets an
 * orthographic view.
 */
#include "gl/zvt_rendertarget.h"

#include "gl/FramebufferObject.h"

zvt_rendertarget::zvt_rendertarget() {
    glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

zvt_rendertarget::zvt_rendertarget(const FramebufferObject& framebuffer, GLuint texture, GLsizei width,
                                   GLsizei height)
    : zvt_rendertarget() {
    draw_into(framebuffer, texture, 0, 0, width, height);
}

zvt_rendertarget::~zvt_rendertarget() {
    // The framebuffer is unbound first because glDrawBuffer and glReadBuffer act on whichever
    // framebuffer is bound, and the saved window buffers are only valid for the window.
    FramebufferObject::unbind();
    glDrawBuffer(GLenum(draw_buffer));
    glReadBuffer(GLenum(read_buffer));
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void zvt_rendertarget::draw_into(const FramebufferObject& framebuffer, GLuint texture, GLint x, GLint y,
                                 GLsizei width, GLsizei height) {
    framebuffer.bind();
    framebuffer.attach_texture(GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glViewport(x, y, width, height);
}

void zvt_rendertarget::project(double left, double right, double bottom, double top) {
    glMatrixMode(GL_PROJECTION);
    glOrtho(left, right, bottom, top, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
}
