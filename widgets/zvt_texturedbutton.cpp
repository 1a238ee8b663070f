#include "widgets/zvt_texturedbutton.h"

namespace {

constexpr float texture_inset = 0.1f;

} // namespace

void zvt_texturedbutton::draw_texture(GLuint texture, double s, double t) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    zvt_widget::draw_frame();

    const float x1 = bbox.x1 + texture_inset, y1 = bbox.y1 + texture_inset;
    const float x2 = bbox.x2 - texture_inset, y2 = bbox.y2 - texture_inset;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2d(0.0, 0.0);
    glVertex2f(x1, y1);
    glTexCoord2d(0.0, t);
    glVertex2f(x1, y2);
    glTexCoord2d(s, t);
    glVertex2f(x2, y2);
    glTexCoord2d(s, 0.0);
    glVertex2f(x2, y1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}
