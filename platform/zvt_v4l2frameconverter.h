#pragma once
// Turns the frames a Video4Linux2 device delivers (packed YUYV 4:2:2 or
// Motion JPEG) into 4-byte pixels in the byte order A, R, G, B (the order
// of the program's other live sources, which the "sys_jitter" effect puts
// back in place), rows top first, no padding. A frame whose bytes do not make a whole picture of the
// converter's size is refused and leaves the destination alone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class zvt_v4l2frameconverter {
public:
    // fourcc is V4L2_PIX_FMT_YUYV or V4L2_PIX_FMT_MJPEG.
    zvt_v4l2frameconverter(uint32_t fourcc, int width, int height);
    ~zvt_v4l2frameconverter();
    zvt_v4l2frameconverter(const zvt_v4l2frameconverter&) = delete;
    zvt_v4l2frameconverter& operator=(const zvt_v4l2frameconverter&) = delete;

    // The format and size are ones this converter handles.
    bool is_ready() const { return ready; }
    // argb holds width x height x 4 bytes.
    bool convert(const unsigned char* data, std::size_t bytes, unsigned char* argb);

    static bool handles(uint32_t fourcc);

private:
    bool convert_yuyv(const unsigned char* data, std::size_t bytes, unsigned char* argb);
    bool convert_mjpeg(const unsigned char* data, std::size_t bytes, unsigned char* argb);
    // Scales from the source format, remade when the decoder's format
    // changes between frames.
    bool scale(int source_format, const uint8_t* const planes[], const int strides[], unsigned char* argb);
    // The frame's bytes followed by zeroed padding; valid until the next call.
    unsigned char* padded_copy(const unsigned char* data, std::size_t bytes);

    struct codec_deleter {
        void operator()(AVCodecContext* c) const;
    };
    struct frame_deleter {
        void operator()(AVFrame* f) const;
    };
    struct packet_deleter {
        void operator()(AVPacket* p) const;
    };
    struct scaler_deleter {
        void operator()(SwsContext* s) const;
    };

    uint32_t fourcc;
    int width;
    int height;
    bool ready = false;
    int scaler_format = -1;
    std::unique_ptr<AVCodecContext, codec_deleter> decoder;
    std::unique_ptr<AVFrame, frame_deleter> frame;
    std::unique_ptr<AVPacket, packet_deleter> packet;
    std::unique_ptr<SwsContext, scaler_deleter> scaler;
    std::vector<unsigned char> padded;
};
