/*
 * Checks that the jitter media class refuses any file while leaving no error text, reports its
 * kind and system effect, and fills any texture it is asked to load with opaque black.
 */
#include "media/zvt_mediaclassjitter.h"
#include "zvt_mediatest.h"

namespace {

class jitter_test : public zvt_mediatest {};

TEST_F(jitter_test, opens_nothing_and_draws_black) {
    zvt_testenv::write_file(folder + "patch.jit", "anything");
    zvt_mediaclassjitter media;
    EXPECT_FALSE(media.open(folder + "patch.jit"));
    EXPECT_TRUE(media.get_error_text().empty());
    EXPECT_EQ(media.get_type(), zvt_mediakind::jitter);
    EXPECT_EQ(media.get_system_effect(), "sys_jitter");
    // The texture starts at an arbitrary number, so the check sees the call overwrite it with the
    // shared black texture.
    GLuint texture = 12345;
    media.loadFrameIntoTexture(texture, zvt_wptr<zvt_widget>());
    EXPECT_EQ(texture, zvt_texturepool::black_texture());
    EXPECT_EQ(texel(texture, 0, 0), (zvt_rgba{0, 0, 0, 255}));
}

} // namespace
