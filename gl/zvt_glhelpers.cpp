/*
 * Thin immediate-mode wrappers: primitives begun with the current colour taken into the vertices,
 * a clamp of window coordinates, the vsync setting and a texture read-back.
 */
#include <GL/glew.h>

#include "gl/zvt_glhelpers.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "platform/zvt_swapinterval.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives each of the n units the same coordinate before the vertex, which takes them all.
void corner(int n, float s, float t, float x, float y) {
    for (int unit = 0; unit < n; ++unit)
        glMultiTexCoord2f(GL_TEXTURE0 + unit, s, t);
    glVertex2f(x, y);
}

} // namespace

GLint window_pixel(double pixels) {
    if (std::isnan(pixels))
        return 0;
    // Large values are clamped before the cast: 1e30 becomes 16777216, -1e30 becomes -16777216,
    // and 3.7 truncates to 3.
    return GLint(std::clamp(pixels, -double(window_pixel_limit), double(window_pixel_limit)));
}

void begin_in_current_colour(GLenum mode) {
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glBegin(mode);
    // Set after glBegin, so it travels as a vertex colour rather than a constant set outside the
    // primitive.
    glColor4fv(colour);
}

void draw_multitexture_quad(int n, float s, float t) {
    glBegin(GL_QUADS);
    // Texture (0, 0) sits at the corner (-1, -1) and (s, t) at (1, 1).
    corner(n, 0.0f, 0.0f, -1.0f, -1.0f);
    corner(n, 0.0f, t, -1.0f, 1.0f);
    corner(n, s, t, 1.0f, 1.0f);
    corner(n, s, 0.0f, 1.0f, -1.0f);
    glEnd();
}

void set_vsync() {
    Singleton<zvt_config>::scoped config;
    // The setting is read under the singleton's scoped access; when it is absent the default false
    // selects interval 0.
    zvt_swapinterval::set(config->get_bool("/performance/", "vsync", false) ? 1 : 0);
}

void draw_line(float x1, float y1, float x2, float y2) {
    begin_in_current_colour(GL_LINES);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
    glEnd();
}

void draw_rect(GLenum mode, float x1, float y1, float x2, float y2) {
    begin_in_current_colour(mode);
    glVertex2f(x1, y1);
    glVertex2f(x1, y2);
    glVertex2f(x2, y2);
    glVertex2f(x2, y1);
    glEnd();
}

void fill_rect(float x1, float y1, float x2, float y2) {
    begin_in_current_colour(GL_POLYGON);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glVertex2f(x1, y2);
    glEnd();
}

void set_shaded_colour(const float colour[4], float shade, float alpha) {
    glColor4f(colour[0] + shade, colour[1] + shade, colour[2] + shade, alpha);
}

void draw_textured_rect(GLuint texture, float x1, float y1, float x2, float y2, double s, double t) {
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

std::vector<unsigned char> read_texture_pixels(GLuint texture, GLenum format, int& width, int& height) {
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // Three bytes a pixel, matching GL_RGB or GL_BGR; a width or height of 0 gives an empty vector
    // and skips the read.
    std::vector<unsigned char> pixels(std::size_t(w) * std::size_t(h) * 3);
    if (!pixels.empty()) {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        // Rows are packed without padding: width 5 gives 15-byte rows, not the 16 the default
        // alignment of 4 would make.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
        glPopClientAttrib();
    }
    glPopAttrib();
    width = w;
    height = h;
    return pixels;
}
