/*
 * Checks that a FramebufferObject renders into textures. Making one and attaching a texture leave
 * the framebuffer binding alone, and binding it sends clears into the attached texture. Attaching
 * again to the same point replaces the texture there, and destruction deletes the framebuffer
 * name. Results are read with glGetTexImage after unbinding, so the checks see the texture itself
 * and not the window.
 */
#include "gl/FramebufferObject.h"
#include "gl/zvt_texturepool.h"

#include "zvt_gltestcontext.h"
#include "zvt_tempresources.h"

#include <vector>

namespace {

class framebuffer_test : public zvt_gltest {
protected:
    // TearDown runs after failed expectations too, so the next test starts on the default
    // framebuffer with an empty texture pool even if this one stopped mid-pass.
    void TearDown() override {
        FramebufferObject::unbind();
        zvt_texturepool::clear_textures();
    }

    static GLint bound() {
        // Starts at -1, which is not a valid binding, so a query that writes nothing fails every
        // comparison instead of passing by chance.
        GLint framebuffer = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
        return framebuffer;
    }

    zvt_tempresources resources{"framebuffer"};
};

TEST_F(framebuffer_test, a_pass_draws_into_a_pool_texture) {
    const GLuint texture = zvt_texturepool::acquire_texture(64, 64, 1, zvt_texturepool::mode_plain, GL_RGBA);
    FramebufferObject fbo;
    EXPECT_EQ(bound(), 0) << "making one leaves the binding alone";
    fbo.attach_texture(GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture);
    EXPECT_EQ(bound(), 0) << "attaching leaves the binding alone";
    EXPECT_TRUE(fbo.is_complete());

    fbo.bind();
    EXPECT_EQ(bound(), GLint(fbo.get_id()));
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glViewport(0, 0, 64, 64);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    FramebufferObject::unbind();
    EXPECT_EQ(bound(), 0);
    glDrawBuffer(GL_BACK);

    std::vector<GLubyte> pixels(64 * 64 * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The clear colour (0, 1, 0, 1) gives the bytes 0, 255, 0, 255 per texel. Index 1 is the green
    // of the first texel, and 64 * 64 * 4 - 3 is the green of the last texel, whose bytes start at
    // 64 * 64 * 4 - 4.
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(pixels[64 * 64 * 4 - 3], 255);
}

TEST_F(framebuffer_test, attaching_restores_a_bound_framebuffer_and_the_name_goes_with_the_object) {
    const GLuint first = zvt_texturepool::acquire_texture(16, 16, 1, zvt_texturepool::mode_plain, GL_RGBA);
    const GLuint second = zvt_texturepool::acquire_texture(32, 32, 1, zvt_texturepool::mode_plain, GL_RGBA);
    GLuint name = 0;
    {
        FramebufferObject outer, inner;
        name = inner.get_id();
        outer.bind();
        inner.attach_texture(GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, first);
        // Attaching to a point already in use replaces the first texture, so the query below reads
        // back the second.
        inner.attach_texture(GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, second);
        EXPECT_EQ(bound(), GLint(outer.get_id()));
        inner.bind();
        GLint attached = 0;
        glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &attached);
        EXPECT_EQ(GLuint(attached), second);
        FramebufferObject::unbind();
        EXPECT_TRUE(glIsFramebufferEXT(name));
    }
    // Both destructors have run at the closing brace, so the name no longer names a framebuffer.
    EXPECT_FALSE(glIsFramebufferEXT(name));
}

// Attaching another layer of the texture attached must not be taken for
// attaching it again.
TEST_F(framebuffer_test, each_layer_of_a_3d_texture_is_drawn_into_on_its_own) {
    zvt_gltexture texture = zvt_gltexture::create();
    glBindTexture(GL_TEXTURE_3D, texture.get());
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, 2, 2, 3, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_3D, 0);
    FramebufferObject fbo;
    fbo.bind();
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glViewport(0, 0, 2, 2);
    for (int layer = 0; layer < 3; ++layer) {
        fbo.attach_texture(GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_3D, texture.get(), 0, layer);
        // Red is layer / 2, giving 0, 0.5 and 1, which the test expects as the bytes 0, 128 and
        // 255.
        glClearColor(float(layer) / 2.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    FramebufferObject::unbind();
    glDrawBuffer(GL_BACK);

    std::vector<GLubyte> pixels(2 * 2 * 3 * 4);
    glBindTexture(GL_TEXTURE_3D, texture.get());
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_3D, 0);
    // Each layer holds 2 * 2 texels of 4 bytes, 16 bytes in all, so indices 0, 16 and 32 are the
    // red bytes of the first texel of layers 0, 1 and 2.
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[16], 128);
    EXPECT_EQ(pixels[32], 255);
}

} // namespace
