/*
 * The constructor records the draw and read buffers and pushes attributes and matrices; the
 * destructor undoes that in reverse.
 */
#include "gl/zvt_offscreenpass.h"

#include "gl/FramebufferObject.h"

zvt_offscreenpass::zvt_offscreenpass() {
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

zvt_offscreenpass::~zvt_offscreenpass() {
    // Unbinding first makes the restored draw and read buffers apply to the window's framebuffer.
    FramebufferObject::unbind();
    glDrawBuffer(GLenum(draw_buffer));
    glReadBuffer(GLenum(read_buffer));
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
