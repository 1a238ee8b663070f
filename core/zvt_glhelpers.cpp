/*
 * Draws one full-viewport quad with the same texture coordinates on several texture units, and
 * applies the stored vsync setting to the current context.
 */
#include <GL/glew.h>

#include "core/zvt_glhelpers.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "platform/zvt_swapinterval.h"

namespace {

void corner(int n, float s, float t, float x, float y) {
    for (int unit = 0; unit < n; ++unit)
        glMultiTexCoord2f(GL_TEXTURE0 + unit, s, t);
    glVertex2f(x, y);
}

} // namespace

void draw_multitexture_quad(int n, float s, float t) {
    glBegin(GL_QUADS);
    // Corners run bottom-left, top-left, top-right, bottom-right; t follows y, so t lands on the
    // top edge.
    corner(n, 0.0f, 0.0f, -1.0f, -1.0f);
    corner(n, 0.0f, t, -1.0f, 1.0f);
    corner(n, s, t, 1.0f, 1.0f);
    corner(n, s, 0.0f, 1.0f, -1.0f);
    glEnd();
}

void set_vsync() {
    Singleton<zvt_config>::scoped config;
    zvt_swapinterval::set(config->get_bool("/performance/", "vsync", false) ? 1 : 0);
}
