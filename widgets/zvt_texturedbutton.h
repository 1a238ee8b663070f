#pragma once
// A button that its owner shows as a texture in a white outline (playlist
// element previews). Its own draw paints and records nothing, so the painted
// texture does not catch the mouse.

#include "widgets/zvt_button.h"

#include <GL/glew.h>

class zvt_texturedbutton : public zvt_button {
public:
    void draw() override {}

    // The outline of the box and, 0.1 units inside it, the part (0..s, 0..t)
    // of the texture.
    void draw_texture(GLuint texture, double s, double t);
};
