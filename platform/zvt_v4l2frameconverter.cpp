#include "platform/zvt_v4l2frameconverter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <linux/videodev2.h>

#include <climits>
#include <cstring>

namespace {

// Sides beyond this are no capture frame; they would overflow the sizes.
constexpr int largest_side = 16384;

} // namespace

void zvt_v4l2frameconverter::codec_deleter::operator()(AVCodecContext* c) const {
    avcodec_free_context(&c);
}
void zvt_v4l2frameconverter::frame_deleter::operator()(AVFrame* f) const {
    av_frame_free(&f);
}
void zvt_v4l2frameconverter::packet_deleter::operator()(AVPacket* p) const {
    av_packet_free(&p);
}
void zvt_v4l2frameconverter::scaler_deleter::operator()(SwsContext* s) const {
    sws_freeContext(s);
}

bool zvt_v4l2frameconverter::handles(uint32_t fourcc) {
    return fourcc == V4L2_PIX_FMT_YUYV || fourcc == V4L2_PIX_FMT_MJPEG;
}

zvt_v4l2frameconverter::zvt_v4l2frameconverter(uint32_t fourcc, int width, int height)
    : fourcc(fourcc), width(width), height(height) {
    if (!handles(fourcc) || width < 2 || height < 1 || width > largest_side || height > largest_side)
        return;
    if (fourcc == V4L2_PIX_FMT_MJPEG) {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        if (!codec)
            return;
        decoder.reset(avcodec_alloc_context3(codec));
        frame.reset(av_frame_alloc());
        packet.reset(av_packet_alloc());
        if (!decoder || !frame || !packet || avcodec_open2(decoder.get(), codec, nullptr) < 0)
            return;
    }
    ready = true;
}

zvt_v4l2frameconverter::~zvt_v4l2frameconverter() = default;

bool zvt_v4l2frameconverter::convert(const unsigned char* data, std::size_t bytes, unsigned char* argb) {
    if (!ready || !data || !argb)
        return false;
    return fourcc == V4L2_PIX_FMT_YUYV ? convert_yuyv(data, bytes, argb) : convert_mjpeg(data, bytes, argb);
}

bool zvt_v4l2frameconverter::convert_yuyv(const unsigned char* data, std::size_t bytes, unsigned char* argb) {
    const std::size_t stride = std::size_t(width) * 2;
    if (bytes < stride * std::size_t(height))
        return false;
    const uint8_t* const planes[4] = {padded_copy(data, stride * std::size_t(height)), nullptr, nullptr,
                                      nullptr};
    const int strides[4] = {int(stride), 0, 0, 0};
    return scale(AV_PIX_FMT_YUYV422, planes, strides, argb);
}

// A device's JPEG may be cut short or damaged; the decoder says so, and a
// picture of another size than the one negotiated is no frame of this
// stream.
bool zvt_v4l2frameconverter::convert_mjpeg(const unsigned char* data, std::size_t bytes,
                                           unsigned char* argb) {
    if (bytes == 0 || bytes > std::size_t(INT_MAX))
        return false;
    packet->data = padded_copy(data, bytes);
    packet->size = int(bytes);
    const int sent = avcodec_send_packet(decoder.get(), packet.get());
    packet->data = nullptr;
    packet->size = 0;
    if (sent < 0 || avcodec_receive_frame(decoder.get(), frame.get()) < 0)
        return false;
    bool converted = false;
    if (frame->width == width && frame->height == height)
        converted = scale(frame->format, frame->data, frame->linesize, argb);
    av_frame_unref(frame.get());
    return converted;
}

// A device's buffer may end right after the frame, at the end of a page,
// while swscale reads rows in whole vectors (up to 30 bytes past a row that
// is not a multiple of 32 bytes) and the JPEG decoder reads ahead of its
// input: both get a copy with zeroed room behind it.
unsigned char* zvt_v4l2frameconverter::padded_copy(const unsigned char* data, std::size_t bytes) {
    padded.resize(bytes + AV_INPUT_BUFFER_PADDING_SIZE);
    std::memcpy(padded.data(), data, bytes);
    std::memset(padded.data() + bytes, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    return padded.data();
}

bool zvt_v4l2frameconverter::scale(int source_format, const uint8_t* const planes[], const int strides[],
                                   unsigned char* argb) {
    if (source_format != scaler_format || !scaler) {
        scaler.reset(sws_getContext(width, height, AVPixelFormat(source_format), width, height,
                                    AV_PIX_FMT_ARGB, SWS_POINT, nullptr, nullptr, nullptr));
        scaler_format = source_format;
    }
    if (!scaler)
        return false;
    uint8_t* const out[4] = {argb, nullptr, nullptr, nullptr};
    const int out_strides[4] = {width * 4, 0, 0, 0};
    return sws_scale(scaler.get(), planes, strides, 0, height, out, out_strides) == height;
}
