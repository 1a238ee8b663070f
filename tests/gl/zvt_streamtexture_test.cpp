/*
 * Checks a streamed texture that takes frames from a producer and shows them when it is converted
 * to a GLuint. Before init it converts to 0. After init it converts to the pool's black texture
 * until a frame is uploaded, and from then to one pool texture whose contents each conversion
 * replaces with the newest waiting frame. Frames go in through upload_frame, which copies
 * get_frame_bytes bytes, or through upload_data with a length. The fixture's helpers read a
 * texture back as BGRA so single texels can be compared. Other cases cover a second upload that
 * blocks, a producer on another thread, YUV 4:2:0 sizing, three-byte texels and the texture's
 * return to zvt_texturepool.
 */
#include "gl/zvt_streamtexture.h"
#include "zvt_mediatest.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

using pool = zvt_texturepool;

class streamtexture_test : public zvt_mediatest {
protected:
    // A frame of 4-byte texels all holding the bytes (b, g, r, a).
    static std::vector<unsigned char> flat_frame(int bytes, unsigned char b, unsigned char g,
                                                 unsigned char r) {
        std::vector<unsigned char> frame;
        // Writes bytes / 4 texels, so a byte count that is not a multiple of 4 loses its
        // remainder; a 64 x 32 stream at four bytes a texel gives 8192 bytes, or 2048 texels.
        for (int i = 0; i < bytes / 4; ++i)
            frame.insert(frame.end(), {b, g, r, 255});
        return frame;
    }

    // The texture's level 0 as BGRA bytes, rows of the texture's full width.
    static std::vector<unsigned char> read_bgra(GLuint texture, int& texture_width) {
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint h = 0;
        // The width is passed back because the pool may make the texture wider than the stream;
        // texel and the row checks below step rows by this width, not by the stream's.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texture_width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<unsigned char> pixels(size_t(texture_width) * h * 4);
        // GL_BGRA puts blue first in each group of four, so texel swaps bytes 0 and 2 back into
        // red, green, blue, alpha order.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static zvt_rgba texel(GLuint texture, int x, int y) {
        int w = 0;
        const std::vector<unsigned char> pixels = read_bgra(texture, w);
        // Row-major offset into the read-back: for x 63, y 31 in a 64-wide texture, (31 * 64 + 63)
        // * 4 = 8188.
        const unsigned char* p = &pixels[(size_t(y) * w + x) * 4];
        return zvt_rgba{p[2], p[1], p[0], p[3]};
    }
};

TEST_F(streamtexture_test, unsized_gives_zero_then_black_until_a_frame_arrives) {
    zvt_streamtexture stream;
    // With no size there is no texture and no buffer, so the conversion gives 0 and upload_data
    // refuses even before it looks at the pointer.
    EXPECT_EQ(static_cast<GLuint>(stream), 0u);
    EXPECT_FALSE(stream.upload_data(nullptr, 16)) << "nothing to copy into before init";
    stream.init(64, 32, true, false);
    EXPECT_EQ(static_cast<GLuint>(stream), pool::black_texture());
    // A second conversion with still no frame keeps black rather than handing out an empty pool
    // texture.
    EXPECT_EQ(static_cast<GLuint>(stream), pool::black_texture());

    zvt_streamtexture empty;
    // A zero-sized stream never gets a frame buffer, yet it still draws black instead of 0.
    empty.init(0, 0, true, false);
    EXPECT_EQ(static_cast<GLuint>(empty), pool::black_texture()) << "a stream without pictures draws black";
}

TEST_F(streamtexture_test, each_frame_shows_at_the_next_request_and_stays_without_a_new_one) {
    zvt_streamtexture stream;
    stream.init(64, 32, true, false);
    // flat_frame takes blue, green, red, so (0, 0, 255) is red and (255, 0, 0) is blue.
    const std::vector<unsigned char> red = flat_frame(stream.get_frame_bytes(), 0, 0, 255);
    const std::vector<unsigned char> blue = flat_frame(stream.get_frame_bytes(), 255, 0, 0);

    ASSERT_TRUE(stream.upload_frame(red.data()));
    // This conversion takes the red frame into a pool texture; the later conversions must return
    // the same name.
    const GLuint texture = stream;
    EXPECT_NE(texture, pool::black_texture());
    EXPECT_EQ(texel(texture, 0, 0), (zvt_rgba{255, 0, 0, 255}));
    EXPECT_EQ(texel(texture, 63, 31), (zvt_rgba{255, 0, 0, 255}));

    ASSERT_TRUE(stream.upload_frame(blue.data()));
    // A new frame replaces the contents of the texture already handed out instead of acquiring
    // another one.
    EXPECT_EQ(static_cast<GLuint>(stream), texture);
    EXPECT_EQ(texel(texture, 10, 20), (zvt_rgba{0, 0, 255, 255}));
    EXPECT_EQ(static_cast<GLuint>(stream), texture);
    EXPECT_EQ(texel(texture, 10, 20), (zvt_rgba{0, 0, 255, 255})) << "no new frame keeps the last one";
}

TEST_F(streamtexture_test, a_second_frame_without_a_request_is_dropped_after_the_wait) {
    zvt_streamtexture stream;
    stream.init(16, 16, true, false);
    const std::vector<unsigned char> green = flat_frame(stream.get_frame_bytes(), 0, 255, 0);
    const std::vector<unsigned char> white = flat_frame(stream.get_frame_bytes(), 255, 255, 255);
    ASSERT_TRUE(stream.upload_frame(green.data()));
    const auto start = std::chrono::steady_clock::now();
    // Green is still waiting, since nothing has converted the stream yet, so this upload blocks,
    // then gives up; the test asks for at least 40 ms waited and a false result.
    EXPECT_FALSE(stream.upload_frame(white.data()));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    // Passing stream converts it, which takes the waiting green frame; the dropped white one must
    // not show.
    EXPECT_EQ(texel(stream, 5, 5), (zvt_rgba{0, 255, 0, 255}));
}

TEST_F(streamtexture_test, a_producer_thread_delivers_while_the_gui_requests) {
    zvt_streamtexture stream;
    stream.init(32, 32, true, false);
    std::vector<std::vector<unsigned char>> frames;
    for (int i = 0; i < 20; ++i)
        frames.push_back(flat_frame(stream.get_frame_bytes(), 0, static_cast<unsigned char>(10 * i), 0));
    std::thread producer([&] {
        for (const auto& frame : frames)
            while (!stream.upload_frame(frame.data())) {
            }
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    GLuint texture = 0;
    // Plays the GUI: it converts once a millisecond for up to 10 s and stops as soon as the last
    // frame's green shows.
    while (std::chrono::steady_clock::now() < until) {
        texture = stream;
        if (texture != pool::black_texture() && texel(texture, 0, 0).g == 190)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    producer.join();
    // After the producer has finished, one more conversion takes any frame that was still waiting.
    texture = stream;
    // The far corner holds green 190 only if the last frame was copied in whole, not read while
    // half written.
    EXPECT_EQ(texel(texture, 31, 31), (zvt_rgba{0, 190, 0, 255})) << "the last frame arrives whole";
}

TEST_F(streamtexture_test, yuv420_streams_pack_three_planes_into_about_half_the_height) {
    struct rows_case {
        int width, height, rows;
    };
    for (rows_case c : {rows_case{720, 480, 240},
                        {720, 486, 240},
                        {720, 490, 248},
                        {1920, 1080, 544},
                        {720, 576, 288},
                        {16, 4, 2},
                        {4, 2, 1}}) {
        zvt_streamtexture stream;
        stream.init(c.width, c.height, true, true);
        EXPECT_EQ(stream.get_width(), c.width);
        // get_height reports rows of four-byte texels; the table fixes the rounding, e.g. 486
        // gives 240 and 490 gives 248.
        EXPECT_EQ(stream.get_height(), c.rows) << c.height;
        const int plane = c.width * c.height;
        // For 720 x 480 the luma plane is 345600 bytes and the planes total 518400; 720 * 240 * 4
        // = 691200 bytes covers them.
        EXPECT_GE(stream.get_frame_bytes(), plane + 2 * (plane / 4)) << "the planes fit: " << c.height;
    }
    zvt_streamtexture plain;
    plain.init(720, 576, true, false);
    EXPECT_EQ(plain.get_height(), 576);
    // Without the last flag the height stays as given and each texel takes four bytes.
    EXPECT_EQ(plain.get_frame_bytes(), 720 * 576 * 4);
}

TEST_F(streamtexture_test, oversized_frames_are_cut_to_the_frame_size) {
    zvt_streamtexture stream;
    stream.init(8, 4, true, true);
    // An 8 x 4 YUV stream is two rows of eight four-byte texels, 64 bytes, while the planes below
    // are 8 * 4 * 3 = 96 bytes.
    ASSERT_EQ(stream.get_frame_bytes(), 8 * 2 * 4);
    std::vector<unsigned char> planes(8 * 4 * 3, 0);
    for (size_t i = 0; i < planes.size(); ++i)
        planes[i] = static_cast<unsigned char>(i);
    // upload_data is given 96 bytes and must copy only the 64 that fit and still succeed.
    ASSERT_TRUE(stream.upload_data(planes.data(), static_cast<int>(planes.size())));
    int w = 0;
    const std::vector<unsigned char> pixels = read_bgra(stream, w);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ(pixels[size_t(row) * w * 4 + i], planes[size_t(row) * 32 + i]) << row << " " << i;
}

TEST_F(streamtexture_test, three_byte_frames_of_odd_width_arrive_unpadded) {
    zvt_streamtexture stream;
    stream.init(5, 3, false, false);
    // Without the third flag each texel is three bytes: 5 * 3 * 3 = 45, no padding to four-byte
    // rows.
    ASSERT_EQ(stream.get_frame_bytes(), 45);
    std::vector<unsigned char> frame;
    for (int i = 0; i < 15; ++i)
        frame.insert(frame.end(), {static_cast<unsigned char>(i), 100, 200});
    ASSERT_TRUE(stream.upload_frame(frame.data()));
    const GLuint texture = stream;
    // Texel (4, 2) is texel 2 * 5 + 4 = 14, bytes (14, 100, 200) taken as blue, green, red, so red
    // 200 and blue 14.
    EXPECT_EQ(texel(texture, 4, 2), (zvt_rgba{200, 100, 14, 255}));
    EXPECT_EQ(texel(texture, 0, 1), (zvt_rgba{200, 100, 5, 255}));
}

TEST_F(streamtexture_test, textures_go_back_to_the_pool) {
    const long long before = pool::texture_memory();
    GLuint texture = 0;
    {
        zvt_streamtexture stream;
        stream.init(100, 50, true, false);
        const std::vector<unsigned char> frame = flat_frame(stream.get_frame_bytes(), 1, 2, 3);
        stream.upload_frame(frame.data());
        texture = stream;
        // The conversion has acquired a texture, so the pool's byte count must have risen.
        EXPECT_GT(pool::texture_memory(), before);
    }
    // 100 x 50 lies in a 128 x 64 pool texture; asking for the same size, tag 2, plain mode and
    // BGRA returns the name the stream gave back.
    EXPECT_EQ(pool::acquire_texture(100, 50, 2, pool::mode_plain, GL_BGRA), texture) << "released for reuse";
}

} // namespace
