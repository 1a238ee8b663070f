/*
 * Tests zvt_rendertarget, a scoped render pass. Constructing it binds the given framebuffer to a
 * texture and selects colour attachment 0; draw_into narrows drawing to a box of a texture, and
 * project sets the projection. Destruction returns the framebuffer binding, draw buffer, viewport,
 * both matrices and current colour to what they were. Texels are read after the pass ends, and
 * TearDown empties the texture pool.
 */
#include "gl/zvt_rendertarget.h"

#include "gl/FramebufferObject.h"
#include "gl/zvt_texturepool.h"

#include "zvt_gltestcontext.h"
#include "zvt_tempresources.h"

#include <array>

namespace {

using matrix = std::array<GLfloat, 16>;

class rendertarget_test : public zvt_gltest {
protected:
    void TearDown() override { zvt_texturepool::clear_textures(); }

    static GLint integer(GLenum which) {
        GLint value = -1;
        glGetIntegerv(which, &value);
        return value;
    }
    static std::array<GLint, 4> viewport() {
        std::array<GLint, 4> box{};
        glGetIntegerv(GL_VIEWPORT, box.data());
        return box;
    }
    static matrix current(GLenum which) {
        matrix m{};
        glGetFloatv(which, m.data());
        return m;
    }

    zvt_tempresources resources{"rendertarget"};
};

// The pass draws into the box of the texture it names, under the projection
// it sets; when it ends, the window, its viewport and draw buffer, the
// matrices and the colour come back.
TEST_F(rendertarget_test, a_pass_draws_into_its_box_and_gives_the_window_back) {
    const GLuint texture = zvt_texturepool::acquire_texture(64, 64, 2, zvt_texturepool::mode_plain, GL_RGBA);
    FramebufferObject framebuffer;
    // Window state is set to values other than the defaults before the pass, so the checks after
    // it show that each piece was restored.
    glViewport(1, 2, 30, 40);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0.0, 2.0, 0.0, 2.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0.25f, 0.0f, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    const matrix projection = current(GL_PROJECTION_MATRIX);
    const matrix modelview = current(GL_MODELVIEW_MATRIX);
    const GLint draw_buffer = integer(GL_DRAW_BUFFER);
    {
        const zvt_rendertarget target(framebuffer, texture, 64, 64);
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), GLint(framebuffer.get_id()));
        EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_COLOR_ATTACHMENT0_EXT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Narrows drawing to the box starting at x 32, 32 texels wide and 64 high. Under
        // project(0, 2, 0, 1), the unit rectangle below covers the left half of that box, which
        // texels 40 and 60 check.
        zvt_rendertarget::draw_into(framebuffer, texture, 32, 0, 32, 64);
        zvt_rendertarget::project(0.0, 2.0, 0.0, 1.0);
        glColor3f(1.0f, 0.0f, 0.0f);
        glRectf(0.0f, 0.0f, 1.0f, 1.0f);
    }
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(integer(GL_DRAW_BUFFER), draw_buffer);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{1, 2, 30, 40}));
    EXPECT_EQ(current(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(current(GL_MODELVIEW_MATRIX), modelview);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The blue set before the pass is back, even though the pass set red.
    EXPECT_EQ(colour[2], 1.0f);

    EXPECT_EQ(texel(texture, 20, 10), (zvt_rgba{0, 0, 0, 255})) << "left of the box: cleared only";
    EXPECT_EQ(texel(texture, 40, 10), (zvt_rgba{255, 0, 0, 255})) << "the left half of the box";
    EXPECT_EQ(texel(texture, 60, 10), (zvt_rgba{0, 0, 0, 255})) << "the right half of the box";
}

} // namespace
