/*
 * Checks the preview that a previewable owner keeps. render_into_preview draws a source texture
 * into the owner's square preview texture. The preview keeps the same texture while its size stays
 * the same and takes a new one when the size changes. All previewables share one framebuffer,
 * which exists from the first render until the last previewable is gone. Sources are one-colour
 * pool textures that TearDown releases, and results are checked by reading single texels back.
 */
#include "composition/zvt_previewable.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "gl/zvt_texturepool.h"
#include "zvt_gltestcontext.h"
#include "zvt_tempresources.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An owner whose output is a texture the test fills.
class zvt_testpreviewable : public zvt_previewable {
public:
    void update_preview() override {
        if (output)
            render_into_preview(output, size, size);
    }
    // Zero means there is no source, so update_preview does nothing.
    GLuint output = 0;
    int size = preview_size;
};

class previewable_test : public zvt_gltest {
protected:
    void TearDown() override {
        // Each texture made by coloured goes back to the pool.
        for (GLuint& texture : textures)
            zvt_texturepool::release_texture(texture);
    }
    // A w x h pool texture of one colour.
    GLuint coloured(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
        const GLuint texture = zvt_texturepool::acquire_texture(unsigned(w), unsigned(h), 2,
                                                                zvt_texturepool::mode_plain, GL_RGBA, false);
        // Four bytes per texel in RGBA order, with alpha always 255; e.g. 16 x 16 needs 1024
        // bytes.
        std::vector<unsigned char> pixels(std::size_t(w) * std::size_t(h) * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = r;
            pixels[i + 1] = g;
            pixels[i + 2] = b;
            pixels[i + 3] = 255;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Unbinding leaves no texture bound when the code under test runs.
        glBindTexture(GL_TEXTURE_2D, 0);
        textures.push_back(texture);
        return texture;
    }

    // The pool reads its filter settings.
    zvt_tempresources resources{"previewable"};
    Singleton<zvt_config>::scoped store;
    std::vector<GLuint> textures;
};

TEST_F(previewable_test, a_new_preview_has_no_size_and_no_texture) {
    zvt_testpreviewable preview;
    EXPECT_EQ(preview.get_preview_width(), 0);
    EXPECT_EQ(preview.get_preview_texture(), 0u);
    EXPECT_FALSE(preview.has_preview_texture());
}

TEST_F(previewable_test, the_source_fills_the_preview_and_stand_ins_leave_it_as_it_was) {
    zvt_testpreviewable preview;
    // Sources of the preview's size map texel onto texel, edges included.
    preview.render_into_preview(coloured(128, 128, 250, 100, 0), 128, 128);
    const GLuint first = preview.get_preview_texture();
    ASSERT_TRUE(preview.has_preview_texture());
    EXPECT_EQ(texel(first, 0, 0), (zvt_rgba{250, 100, 0, 255}));
    EXPECT_EQ(texel(first, 127, 127), (zvt_rgba{250, 100, 0, 255}));

    // A smaller source at an unchanged preview size reuses the same texture and reaches its centre
    // texel (64, 64).
    preview.render_into_preview(coloured(16, 16, 0, 80, 160), 128, 128);
    EXPECT_EQ(preview.get_preview_texture(), first) << "the same size keeps its texture";
    EXPECT_EQ(texel(first, 64, 64), (zvt_rgba{0, 80, 160, 255}));

    // Zero, the pool's black texture and GLuint(-33), which wraps to a large unsigned value, each
    // leave the last colour in place.
    preview.render_into_preview(0, 128, 128);
    preview.render_into_preview(zvt_texturepool::black_texture(), 128, 128);
    preview.render_into_preview(GLuint(-33), 128, 128);
    EXPECT_EQ(texel(first, 64, 64), (zvt_rgba{0, 80, 160, 255}));

    // A new size of 64 gives the preview a 64-wide texture whose last texel is (63, 63).
    preview.render_into_preview(coloured(64, 64, 10, 10, 10), 64, 64);
    EXPECT_EQ(preview.get_preview_width(), 64);
    EXPECT_EQ(texel(preview.get_preview_texture(), 63, 63), (zvt_rgba{10, 10, 10, 255}));
}

TEST_F(previewable_test, the_shared_framebuffer_lives_while_previews_do) {
    {
        auto one = std::make_unique<zvt_testpreviewable>();
        auto two = std::make_unique<zvt_testpreviewable>();
        EXPECT_FALSE(zvt_previewable::has_shared_framebuffer()) << "made by the first render";
        one->render_into_preview(coloured(8, 8, 1, 2, 3), 128, 128);
        EXPECT_TRUE(zvt_previewable::has_shared_framebuffer());
        one.reset();
        // two has never rendered, yet the framebuffer lives on until it is destroyed as well.
        EXPECT_TRUE(zvt_previewable::has_shared_framebuffer());
        two.reset();
        EXPECT_FALSE(zvt_previewable::has_shared_framebuffer());
    }
    // Once the last previewable is gone, a new render makes the framebuffer again and still draws
    // correctly.
    zvt_testpreviewable again;
    again.render_into_preview(coloured(8, 8, 7, 8, 9), 128, 128);
    EXPECT_TRUE(zvt_previewable::has_shared_framebuffer());
    EXPECT_EQ(texel(again.get_preview_texture(), 64, 64), (zvt_rgba{7, 8, 9, 255}));
}

} // namespace
