// Frames a capture device delivers, YUYV or Motion JPEG, whatever their
// bytes: a refused frame leaves the destination alone, a converted one fills
// it with opaque pixels, and nothing reads past the frame. The first byte
// picks the format and the size the stream was negotiated at; the rest is
// the frame.
#include "zvt_fuzzsupport.h"

#include "platform/zvt_v4l2frameconverter.h"

#include <linux/videodev2.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// The frame as a device's buffer may hold it: ending at the end of a page
// with nothing mapped after it, so a read past the frame faults, also
// inside the libraries the sanitizers do not see.
class page_end_frame {
public:
    page_end_frame(const uint8_t* data, std::size_t size) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        mapped = (size + page - 1) / page * page + page;
        void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        zvt_fuzz::require(memory != MAP_FAILED, "the test maps its frame");
        base = static_cast<unsigned char*>(memory);
        zvt_fuzz::require(mprotect(base + mapped - page, page, PROT_NONE) == 0, "the test guards its frame");
        frame = base + mapped - page - size;
        if (size > 0)
            std::memcpy(frame, data, size);
    }
    ~page_end_frame() { munmap(base, mapped); }
    page_end_frame(const page_end_frame&) = delete;
    page_end_frame& operator=(const page_end_frame&) = delete;

    const unsigned char* bytes() const { return frame; }

private:
    std::size_t mapped = 0;
    unsigned char* base = nullptr;
    unsigned char* frame = nullptr;
};

constexpr unsigned char untouched = 0x5a;

struct stream {
    uint32_t fourcc;
    int width;
    int height;
};

const stream streams[] = {{V4L2_PIX_FMT_MJPEG, 16, 8},    {V4L2_PIX_FMT_MJPEG, 64, 48},
                          {V4L2_PIX_FMT_YUYV, 16, 8},     {V4L2_PIX_FMT_YUYV, 2, 1},
                          {V4L2_PIX_FMT_MJPEG, 8, 8},     {V4L2_PIX_FMT_YUYV, 64, 48},
                          {V4L2_PIX_FMT_MJPEG, 320, 240}, {V4L2_PIX_FMT_YUYV, 3, 3}};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const stream& s = streams[data[0] % (sizeof(streams) / sizeof(streams[0]))];
    zvt_v4l2frameconverter converter(s.fourcc, s.width, s.height);
    zvt_fuzz::require(converter.is_ready(), "every negotiated stream of the table converts");
    std::vector<unsigned char> argb(std::size_t(s.width) * s.height * 4, untouched);
    const page_end_frame frame(data + 1, size - 1);
    const bool converted = converter.convert(frame.bytes(), size - 1, argb.data());
    for (std::size_t i = 0; i < argb.size(); ++i) {
        if (!converted) {
            zvt_fuzz::require(argb[i] == untouched, "a refused frame leaves the destination alone");
        } else if (i % 4 == 0) {
            zvt_fuzz::require(argb[i] == 255, "converted pixels are opaque");
        }
    }
    return 0;
}
