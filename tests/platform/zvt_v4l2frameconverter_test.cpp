// Capture frames of known colours through the converter, from YUYV and from
// Motion JPEG, and frames a device may deliver broken.
#include "platform/zvt_v4l2frameconverter.h"

#include "zvt_v4l2frametest.h"

#include <linux/videodev2.h>

#include <gtest/gtest.h>

namespace {

using namespace zvt_v4l2frametest;

// A converted frame is width × height × 4 bytes of ARGB, 12288 bytes at 64 × 48.
constexpr int width = 64;
constexpr int height = 48;

// Each row holds the two colours of one test frame: the first is sampled at (8, 10) and the second
// at (56, 40). Greys and a mixed colour are checked beside the pure primaries.
const rgb colours[][2] = {
    {{255, 0, 0}, {0, 0, 255}}, {{0, 255, 0}, {255, 255, 255}}, {{128, 128, 128}, {200, 120, 40}}};

void expect_argb(const std::vector<uint8_t>& argb, int x, int y, const rgb& c, int tolerance) {
    // Pixel (x, y) starts at byte (y × width + x) × 4, so (8, 10) starts at byte 2592. Bytes run
    // alpha, red, green, blue, and alpha must be exactly 255.
    const uint8_t* p = &argb[(std::size_t(y) * width + x) * 4];
    EXPECT_EQ(p[0], 255) << "alpha at " << x << "," << y;
    EXPECT_NEAR(p[1], c.r, tolerance) << "red at " << x << "," << y;
    EXPECT_NEAR(p[2], c.g, tolerance) << "green at " << x << "," << y;
    EXPECT_NEAR(p[3], c.b, tolerance) << "blue at " << x << "," << y;
}

TEST(v4l2frameconverter, YuyvFramesBecomeTheirColoursInArgbByteOrder) {
    zvt_v4l2frameconverter converter(V4L2_PIX_FMT_YUYV, width, height);
    ASSERT_TRUE(converter.is_ready());
    for (const auto& pair : colours) {
        const std::vector<uint8_t> frame = yuyv_frame(width, height, pair[0], pair[1]);
        std::vector<uint8_t> argb(std::size_t(width) * height * 4);
        ASSERT_TRUE(converter.convert(frame.data(), frame.size(), argb.data()));
        // A tolerance of 3 allows for rounding through YUV; Motion JPEG below gets 6 for its lossy
        // coding.
        expect_argb(argb, 8, 10, pair[0], 3);
        expect_argb(argb, 56, 40, pair[1], 3);
    }
}

TEST(v4l2frameconverter, MotionJpegFramesBecomeTheirColoursInArgbByteOrder) {
    zvt_v4l2frameconverter converter(V4L2_PIX_FMT_MJPEG, width, height);
    ASSERT_TRUE(converter.is_ready());
    for (const auto& pair : colours) {
        const std::vector<uint8_t> frame = mjpeg_frame(width, height, pair[0], pair[1]);
        ASSERT_FALSE(frame.empty()) << "the test's encoder";
        std::vector<uint8_t> argb(std::size_t(width) * height * 4);
        ASSERT_TRUE(converter.convert(frame.data(), frame.size(), argb.data()));
        expect_argb(argb, 8, 10, pair[0], 6);
        expect_argb(argb, 56, 40, pair[1], 6);
    }
}

TEST(v4l2frameconverter, BrokenFramesAreRefusedAndLeaveTheDestinationAlone) {
    // The destination is filled with 7, so any write made by a refused frame shows in the final
    // comparison.
    const std::vector<uint8_t> untouched(std::size_t(width) * height * 4, 7);
    std::vector<uint8_t> argb = untouched;

    zvt_v4l2frameconverter yuyv(V4L2_PIX_FMT_YUYV, width, height);
    // This frame is one row short: YUYV takes 2 bytes per pixel, so it has 64 × 47 × 2 = 6016
    // bytes against the 6144 a full frame needs.
    const std::vector<uint8_t> short_frame = yuyv_frame(width, height - 1, {1, 2, 3}, {4, 5, 6});
    EXPECT_FALSE(yuyv.convert(short_frame.data(), short_frame.size(), argb.data()));

    zvt_v4l2frameconverter mjpeg(V4L2_PIX_FMT_MJPEG, width, height);
    const std::vector<uint8_t> jpeg = mjpeg_frame(width, height, {255, 0, 0}, {0, 0, 255});
    const std::vector<uint8_t> garbage(500, 0x5a);
    EXPECT_FALSE(mjpeg.convert(garbage.data(), garbage.size(), argb.data()));
    // Also refused: a valid JPEG passed with size 0, and a well-formed 32 × 24 JPEG that does not
    // match the converter's 64 × 48.
    EXPECT_FALSE(mjpeg.convert(jpeg.data(), 0, argb.data()));
    const std::vector<uint8_t> other_size = mjpeg_frame(32, 24, {255, 0, 0}, {0, 0, 255});
    EXPECT_FALSE(mjpeg.convert(other_size.data(), other_size.size(), argb.data()));
    EXPECT_EQ(argb, untouched);
    EXPECT_TRUE(mjpeg.convert(jpeg.data(), jpeg.size(), argb.data()))
        << "the decoder goes on after bad frames";

    // The converter must not be ready for RGB24, for a width of 0 or for a width of 1 << 20.
    EXPECT_FALSE(zvt_v4l2frameconverter(V4L2_PIX_FMT_RGB24, width, height).is_ready());
    EXPECT_FALSE(zvt_v4l2frameconverter(V4L2_PIX_FMT_YUYV, 0, height).is_ready());
    EXPECT_FALSE(zvt_v4l2frameconverter(V4L2_PIX_FMT_YUYV, 1 << 20, height).is_ready());
}

} // namespace
