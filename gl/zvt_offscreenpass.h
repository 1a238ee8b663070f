#pragma once
// One drawing pass into a texture through a framebuffer object, from the
// middle of a paint: while it lives, every attribute and the projection and
// model-view matrices are saved and set to identity (the texture matrix is
// set to identity, not saved), with the model-view matrix current. When it
// goes, drawing returns to the window and the saved draw and read buffers,
// matrices and attributes come back. GUI thread, canvas context current.

#include <GL/glew.h>

class zvt_offscreenpass {
public:
    zvt_offscreenpass();
    ~zvt_offscreenpass();
    zvt_offscreenpass(const zvt_offscreenpass&) = delete;
    zvt_offscreenpass& operator=(const zvt_offscreenpass&) = delete;

private:
    GLint draw_buffer = GL_BACK;
    GLint read_buffer = GL_BACK;
};
