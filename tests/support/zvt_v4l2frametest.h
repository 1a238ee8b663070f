/*
 * Header-only helpers that build one test frame in memory per call. to_yuv converts a colour with
 * BT.601 weights, and yuyv_frame and mjpeg_frame each fill a whole frame from it, choosing each
 * pixel's colour by its column.
 */
#pragma once
// Capture frames of known colours, as a device would deliver them: packed
// YUYV in video range, and Motion JPEG encoded by libavcodec in full range.
// The left half of a frame is one colour, the right half another.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>
#include <cstdint>
#include <vector>

namespace zvt_v4l2frametest {

struct rgb {
    int r, g, b;
};

// Clamps to 0..255 before rounding to nearest, so sums from the formulas below that fall out of
// range saturate rather than wrap.
inline uint8_t clamp_byte(double v) {
    return uint8_t(std::lround(v < 0 ? 0 : v > 255 ? 255 : v));
}

// BT.601; video range for YUYV, full range for JPEG.
inline void to_yuv(const rgb& c, bool full_range, uint8_t& y, uint8_t& u, uint8_t& v) {
    const double r = c.r, g = c.g, b = c.b;
    if (full_range) {
        // In full range, white (255, 255, 255) gives Y 255 with U and V at 128.
        y = clamp_byte(0.299 * r + 0.587 * g + 0.114 * b);
        u = clamp_byte(128 - 0.168736 * r - 0.331264 * g + 0.5 * b);
        v = clamp_byte(128 + 0.5 * r - 0.418688 * g - 0.081312 * b);
        return;
    }
    // In video range the luma weights add up to 219, so white gives 16 + 219 = 235 and black gives
    // 16. The chroma weights add up to zero, so any grey gives U and V of 128.
    y = clamp_byte(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
    u = clamp_byte(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
    v = clamp_byte(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
}

inline std::vector<uint8_t> yuyv_frame(int width, int height, rgb left, rgb right) {
    std::vector<uint8_t> frame(std::size_t(width) * height * 2);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; x += 2) {
            uint8_t y, u, v;
            to_yuv(x < width / 2 ? left : right, false, y, u, v);
            uint8_t* p = &frame[(std::size_t(row) * width + x) * 2];
            p[0] = y;
            p[1] = u;
            p[2] = y;
            p[3] = v;
        }
    return frame;
}

// Empty when the encoder is missing.
inline std::vector<uint8_t> mjpeg_frame(int width, int height, rgb left, rgb right) {
    std::vector<uint8_t> bytes;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return bytes;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = width;
    c->height = height;
    // These are 4:2:2 planes: chroma is half width and full height, so below U and V are written
    // once per even x in every row.
    c->pix_fmt = AV_PIX_FMT_YUVJ422P;
    c->time_base = AVRational{1, 25};
    c->flags |= AV_CODEC_FLAG_QSCALE;
    // With AV_CODEC_FLAG_QSCALE the encoder takes a fixed quantiser from the frame's quality. Here
    // that is 2 in lambda units, and the frame copies the value below.
    c->global_quality = FF_QP2LAMBDA * 2;
    AVFrame* f = av_frame_alloc();
    AVPacket* p = av_packet_alloc();
    if (avcodec_open2(c, codec, nullptr) == 0) {
        f->format = c->pix_fmt;
        f->width = width;
        f->height = height;
        f->quality = c->global_quality;
        av_frame_get_buffer(f, 0);
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                uint8_t y, u, v;
                to_yuv(x < width / 2 ? left : right, true, y, u, v);
                // Rows are addressed through linesize, which may be larger than the width because
                // of padding.
                f->data[0][row * f->linesize[0] + x] = y;
                if (x % 2 == 0) {
                    f->data[1][row * f->linesize[1] + x / 2] = u;
                    f->data[2][row * f->linesize[2] + x / 2] = v;
                }
            }
        // One frame goes in and one packet comes out. If either call fails, bytes stays empty,
        // just as it does when avcodec_open2 fails.
        if (avcodec_send_frame(c, f) == 0 && avcodec_receive_packet(c, p) == 0)
            bytes.assign(p->data, p->data + p->size);
    }
    // These are freed whether or not the encoder opened.
    av_packet_free(&p);
    av_frame_free(&f);
    avcodec_free_context(&c);
    return bytes;
}

} // namespace zvt_v4l2frametest
