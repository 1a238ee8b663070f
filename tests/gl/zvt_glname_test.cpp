/*
 * Tests the owning wrappers for GL names. Each create gives a live texture, pixel buffer, program,
 * framebuffer or display list name, and each owner deletes its name when destroyed. A move hands
 * the name over and leaves the source at 0, move assignment deletes the name held before, and a
 * default-constructed wrapper tests false.
 */
#include "gl/zvt_glname.h"

#include "zvt_gltestcontext.h"

#include <utility>

namespace {

using glname_test = zvt_gltest;

TEST_F(glname_test, owners_delete_their_names_and_moves_pass_them_on) {
    GLuint texture = 0, buffer = 0, program = 0, framebuffer = 0, list = 0;
    {
        zvt_gltexture owned_texture = zvt_gltexture::create();
        texture = owned_texture.get();
        // glIsTexture, glIsBuffer and glIsFramebufferEXT report true only for names bound at least
        // once, so each name is bound and unbound before the checks.
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindTexture(GL_TEXTURE_2D, 0);
        zvt_glpixelbuffer owned_buffer = zvt_glpixelbuffer::create();
        buffer = owned_buffer.get();
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        zvt_glprogram owned_program = zvt_glprogram::create();
        program = owned_program.get();
        zvt_glframebuffer owned_framebuffer = zvt_glframebuffer::create();
        framebuffer = owned_framebuffer.get();
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        zvt_gldisplaylist owned_list = zvt_gldisplaylist::create();
        list = owned_list.get();
        EXPECT_TRUE(glIsTexture(texture));
        EXPECT_TRUE(glIsList(list));
        EXPECT_TRUE(glIsBuffer(buffer));
        EXPECT_TRUE(glIsProgram(program));
        EXPECT_TRUE(glIsFramebufferEXT(framebuffer));

        zvt_gltexture moved = std::move(owned_texture);
        EXPECT_EQ(owned_texture.get(), 0u);
        EXPECT_EQ(moved.get(), texture);
        EXPECT_TRUE(glIsTexture(texture)) << "a move hands the name over, it does not delete it";
    }
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsList(list));
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_FALSE(glIsFramebufferEXT(framebuffer));

    zvt_gltexture first = zvt_gltexture::create();
    zvt_gltexture second = zvt_gltexture::create();
    const GLuint replaced = first.get();
    // Bound so that glIsTexture would still report true if the assignment kept the name alive.
    glBindTexture(GL_TEXTURE_2D, replaced);
    glBindTexture(GL_TEXTURE_2D, 0);
    first = std::move(second);
    EXPECT_FALSE(glIsTexture(replaced)) << "assigning deletes the name held before";
    zvt_gltexture empty;
    EXPECT_FALSE(empty);
}

} // namespace
