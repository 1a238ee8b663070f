/*
 * Tests how pooled media turns frame records into textures: raw BGRA frames, and LZF-packed DXT1
 * chunks from the frame cache. It also covers a widget's own texture against per-paint textures,
 * returning textures to the pool, and freeing frames in memory once all are compressed to disk.
 * The fixture opens a 10 x 8 test media of 4 frames. Teardown drops the frame cache and clears
 * every frame's data before the base teardown.
 */
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_framecache.h"
#include "media/zvt_memcachefile.h"
#include "platform/zvt_dxt1compressor.h"
#include "widgets/zvt_button.h"
#include "zvt_mediatest.h"
#include "zvt_registryscope.h"
#include "zvt_testmedia.h"

#include <lzf.h>

#include <cstring>
#include <vector>

namespace {

class pooledmedia_test : public zvt_mediatest {
protected:
    void SetUp() override {
        zvt_mediatest::SetUp();
        if (HasFatalFailure())
            return;
        // A width of 10 is not a multiple of 4, which the DXT1 test relies on.
        media.next_width = 10;
        media.next_height = 8;
        media.next_frames = 4;
        ASSERT_TRUE(media.open(folder + "frames.mov"));
    }
    void TearDown() override {
        zvt_framecache::drop_all();
        for (unsigned i = 0; i < media.get_frame_count(); ++i)
            media.get_frame(i)->setData(nullptr, 0, 0);
        zvt_mediatest::TearDown();
    }

    // Frame pixels as frame records keep them: alpha, red, green, blue; one
    // colour per column band: red 0-3, green 4-7, blue from 8.
    std::vector<unsigned char> banded_argb() const {
        // 10 x 8 pixels of 4 bytes give 320 bytes, the same as rgba_frame_bytes.
        std::vector<unsigned char> pixels;
        for (unsigned y = 0; y < media.get_height(); ++y)
            for (unsigned x = 0; x < media.get_width(); ++x) {
                const unsigned char r = x < 4 ? 255 : 0, g = x >= 4 && x < 8 ? 255 : 0, b = x >= 8 ? 255 : 0;
                pixels.insert(pixels.end(), {255, r, g, b});
            }
        return pixels;
    }

    // The texture starts as the frame number and is replaced by the call. A null user becomes an
    // empty weak pointer.
    GLuint frame_texture(unsigned frame, zvt_widget* user) {
        GLuint texture = frame;
        media.loadFrameIntoTexture(texture, user ? zvt_wptr<zvt_widget>(user) : zvt_wptr<zvt_widget>());
        return texture;
    }

    zvt_registryscope registry;
    zvt_testpooledmedia media;
};

TEST_F(pooledmedia_test, raw_frames_go_up_in_their_colours) {
    const std::vector<unsigned char> pixels = banded_argb();
    media.get_frame(0)->setData(pixels.data(), media.rgba_frame_bytes(), GL_BGRA);
    const GLuint texture = frame_texture(0, nullptr);
    // Column 0 lies in the red band, column 5 in the green band and column 9 in the blue band.
    EXPECT_EQ(texel(texture, 0, 0), (zvt_rgba{255, 0, 0, 255}));
    EXPECT_EQ(texel(texture, 5, 7), (zvt_rgba{0, 255, 0, 255}));
    EXPECT_EQ(texel(texture, 9, 3), (zvt_rgba{0, 0, 255, 255}));
}

// DXT1 blocks encoded for the width rounded up to 4 (12 here) go up at that
// width; at the width rounded down (8) every block row after the first would
// start one block late and the bands would shear.
TEST_F(pooledmedia_test, dxt1_frames_go_up_at_their_encoded_extent) {
    const std::vector<unsigned char> pixels = banded_argb();
    const int w = static_cast<int>(media.get_width()), h = static_cast<int>(media.get_height());
    // A 10 x 8 frame encodes as 3 x 2 blocks of 8 bytes, 48 bytes, which must match the media's
    // own DXT1 size.
    std::vector<unsigned char> blocks(zvt_dxt1compressor::encoded_bytes(w, h));
    ASSERT_EQ(blocks.size(), media.get_dxt1_bytes());
    ASSERT_TRUE(zvt_dxt1compressor::compress(pixels.data(), w, h, zvt_dxt1compressor::source_layout::argb,
                                             blocks.data()));
    // Spare room is given because lzf_compress returns 0 when its output does not fit.
    std::vector<unsigned char> packed(blocks.size() + 64);
    const unsigned n = lzf_compress(blocks.data(), blocks.size(), packed.data(), packed.size());
    ASSERT_GT(n, 0u);
    // The packed bytes are copied into memory from the fixture's heap and wrapped as a chunk with
    // frame 0 registered in it, which is then put in the frame cache.
    auto* buffer = static_cast<unsigned char*>(heap->alloc(static_cast<int>(n)));
    std::memcpy(buffer, packed.data(), n);
    auto chunk = std::make_unique<zvt_memcachefile>(&media, buffer, static_cast<int>(n));
    ASSERT_TRUE(chunk->add_frame(0, 0, static_cast<int>(n)));
    zvt_framecache::register_chunk(std::move(chunk));

    const long long before = zvt_texturepool::texture_memory();
    const GLuint texture = frame_texture(0, nullptr);
    // 64 bytes is 4 x 2 blocks of 8 bytes, the texture the test expects the frame to take.
    EXPECT_EQ(zvt_texturepool::texture_memory() - before, 64) << "a 16 x 8 DXT1 texture";
    // Rows 0, 4 and 7 span both block rows, so a shear would show from row 4.
    for (int y : {0, 4, 7}) {
        EXPECT_EQ(texel(texture, 1, y), (zvt_rgba{255, 0, 0, 255})) << y;
        EXPECT_EQ(texel(texture, 6, y), (zvt_rgba{0, 255, 0, 255})) << y;
        EXPECT_EQ(texel(texture, 9, y), (zvt_rgba{0, 0, 255, 255})) << y;
    }
}

// A widget's first picture goes into a texture it owns, and later frames go into a per-paint
// texture. An empty frame shows the widget's own picture. Detaching the widget returns its texture
// to the pool, where the next acquire of the same size finds it.
TEST_F(pooledmedia_test, a_widget_keeps_its_first_picture_and_later_frames_use_per_paint_textures) {
    const std::vector<unsigned char> pixels = banded_argb();
    zvt_button clip;
    // With no frame loaded the widget gets the black texture, yet the load attempt still marks the
    // media as touched.
    EXPECT_EQ(frame_texture(0, &clip), zvt_texturepool::black_texture()) << "nothing loaded, nothing owned";
    EXPECT_TRUE(media.is_untouched() == false);

    media.get_frame(0)->setData(pixels.data(), media.rgba_frame_bytes(), GL_BGRA);
    media.get_frame(1)->setData(pixels.data(), media.rgba_frame_bytes(), GL_BGRA);
    const GLuint own = frame_texture(0, &clip);
    const GLuint per_paint = frame_texture(1, &clip);
    EXPECT_NE(own, per_paint);
    EXPECT_NE(own, zvt_texturepool::black_texture());
    EXPECT_EQ(frame_texture(2, &clip), own) << "an empty frame shows the widget's own picture";

    // An update marks a new paint, after which the same per-paint texture is handed out again.
    cache->update();
    EXPECT_EQ(frame_texture(1, &clip), per_paint) << "the next paint takes the same per-paint texture again";

    zvt_button other;
    const GLuint others = frame_texture(0, &other);
    EXPECT_NE(others, own) << "each widget has its own texture";
    media.set_user(true, zvt_wptr<zvt_widget>(&clip));
    media.set_user(false, zvt_wptr<zvt_widget>(&clip));
    EXPECT_EQ(zvt_texturepool::acquire_texture(10, 8, 2, zvt_texturepool::mode_plain, GL_BGRA), own)
        << "the detached clip's texture went back to the pool";
    EXPECT_EQ(frame_texture(2, &other), others) << "the other widget keeps its own";
}

// Once the flag is first set, the frames of a movie kind are freed and the frame cache count falls
// to 0. Setting it again frees nothing.
TEST_F(pooledmedia_test, all_frames_on_disk_frees_the_frames_in_memory) {
    const std::vector<unsigned char> pixels = banded_argb();
    for (unsigned i = 0; i < 4; ++i)
        media.get_frame(i)->setData(pixels.data(), media.rgba_frame_bytes(), GL_BGRA);
    media.set_compressed(true);
    EXPECT_TRUE(media.is_compressed());
    EXPECT_EQ(zvt_framecache::bytes(), 0);
    media.get_frame(0)->setData(pixels.data(), media.rgba_frame_bytes(), GL_BGRA);
    media.set_compressed(true);
    EXPECT_EQ(media.get_frame(0)->get_format(), GLenum(GL_BGRA)) << "only the first report frees";

    // For a live capture media, the flag is recorded but its frame keeps its data.
    zvt_testpooledmedia live(zvt_mediakind::live_capture, zvt_mediakind::live_capture);
    live.next_width = 10;
    live.next_height = 8;
    live.open(folder + "device");
    live.get_frame(0)->setData(pixels.data(), live.rgba_frame_bytes(), GL_BGRA);
    live.set_compressed(true);
    EXPECT_TRUE(live.is_compressed());
    EXPECT_EQ(live.get_frame(0)->get_format(), GLenum(GL_BGRA)) << "kinds above 3 only store the flag";
    // The live frame's data is cleared here, since the fixture's teardown clears only the
    // fixture's own media.
    live.get_frame(0)->setData(nullptr, 0, 0);
}

TEST_F(pooledmedia_test, sizes_of_a_frame) {
    EXPECT_EQ(media.rgb_frame_bytes(), 10 * 8 * 3);
    EXPECT_EQ(media.rgba_frame_bytes(), 10 * 8 * 4);
    // 642 x 481 rounds up to 161 x 121 blocks, 19481 blocks of 8 bytes, which is 155848.
    // Compressing from null pointers fails.
    EXPECT_EQ(zvt_dxt1compressor::encoded_bytes(642, 481), 155848);
    EXPECT_FALSE(
        zvt_dxt1compressor::compress(nullptr, 4, 4, zvt_dxt1compressor::source_layout::rgb, nullptr));
}

} // namespace
