/*
 * Lists capture devices and streams one of them into ARGB frames. list_devices scans /dev for
 * videoN nodes, keeps those that report capture and streaming, and gives them unique card names.
 * open finds the node by that name, then chooses a format, maps buffers, queues them and starts
 * the stream. poll_frame takes one filled buffer, converts it through the converter and queues it
 * again. close undoes all of this in reverse order, and open and the destructor both call it, so
 * fd, streaming, buffers and converter always match one device or none.
 */
#include "platform/zvt_v4l2capture.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// This is only a request: map_buffers maps as many buffers as the driver grants.
constexpr unsigned buffer_count = 4;

// Retries a call a signal interrupted.
int xioctl(int fd, unsigned long request, void* arg) {
    int result;
    do
        result = ioctl(fd, request, arg);
    while (result == -1 && errno == EINTR);
    return result;
}

// The numbers n of the /dev/videoN nodes, in order.
std::vector<int> video_node_numbers() {
    std::vector<int> numbers;
    DIR* dir = opendir("/dev");
    if (!dir)
        return numbers;
    while (const dirent* entry = readdir(dir)) {
        int n = 0;
        char rest = 0;
        // The result is 1 only when nothing follows the digits: "video0" counts, "video0p" reads
        // rest and returns 2, and "video" or "videox" return 0.
        if (std::sscanf(entry->d_name, "video%d%c", &n, &rest) == 1 && n >= 0)
            numbers.push_back(n);
    }
    closedir(dir);
    // readdir gives no order, and sorting as numbers puts video10 after video2.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The card name of a node that captures and streams; empty otherwise.
std::string capture_card(const std::string& path) {
    // Non-blocking, so that querying a busy node does not wait.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    v4l2_capability cap{};
    std::string card;
    if (xioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
        // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node alone, while
        // capabilities covers the whole physical device.
        const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING))
            card.assign(reinterpret_cast<const char*>(cap.card),
                        strnlen(reinterpret_cast<const char*>(cap.card), sizeof(cap.card)));
    }
    ::close(fd);
    return card;
}

// A memory-mapped capture buffer, as every request about one names it.
v4l2_buffer mapped_buffer(unsigned index) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return buffer;
}

} // namespace

std::vector<wxString> zvt_v4l2capture::unique_names(const std::vector<std::string>& cards) {
    std::vector<wxString> names;
    std::map<std::string, int> seen;
    for (const std::string& card : cards) {
        // The first time a card is seen its count is 1. {"Cam","Cam","X"} gives "Cam", "Cam #2",
        // "X".
        const int n = ++seen[card];
        wxString name = wxString::FromUTF8(card.c_str());
        if (n > 1)
            name += wxString::Format(" #%d", n);
        names.push_back(name);
    }
    return names;
}

std::vector<zvt_v4l2capture::device> zvt_v4l2capture::list_devices() {
    std::vector<std::string> cards;
    std::vector<std::string> paths;
    // cards and paths are filled in step, so names[i] belongs to paths[i].
    for (int n : video_node_numbers()) {
        const std::string path = "/dev/video" + std::to_string(n);
        const std::string card = capture_card(path);
        if (card.empty())
            continue;
        cards.push_back(card);
        paths.push_back(path);
    }
    const std::vector<wxString> names = unique_names(cards);
    std::vector<device> devices;
    for (std::size_t i = 0; i < names.size(); ++i)
        devices.push_back({names[i], paths[i]});
    return devices;
}

zvt_v4l2capture::~zvt_v4l2capture() {
    close();
}

bool zvt_v4l2capture::failed(const char* call) {
    std::printf("%s err=%d\n", call, errno);
    std::fflush(stdout);
    return false;
}

// The name is looked up in a fresh listing, so "#2" means the second such card present now.
bool zvt_v4l2capture::open(const wxString& name) {
    close();
    std::string path;
    for (const device& d : list_devices())
        if (d.name == name) {
            path = d.path;
            break;
        }
    if (path.empty()) {
        std::printf("Error setting device. (1)\n");
        std::fflush(stdout);
        return false;
    }
    fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed("open");
    // The order is required: buffer sizes follow the format, and buffers must be queued before
    // STREAMON. On a failure, close unmaps whatever was already mapped.
    if (!choose_format() || !map_buffers() || !start_streaming()) {
        close();
        return false;
    }
    // A failure here is printed but does not fail the open.
    read_frame_interval();
    return true;
}

bool zvt_v4l2capture::choose_format() {
    bool yuyv = false;
    bool mjpeg = false;
    v4l2_fmtdesc desc{};
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Enumeration ends at the first index the driver rejects.
    for (desc.index = 0; xioctl(fd, VIDIOC_ENUM_FMT, &desc) == 0; ++desc.index) {
        yuyv = yuyv || desc.pixelformat == V4L2_PIX_FMT_YUYV;
        mjpeg = mjpeg || desc.pixelformat == V4L2_PIX_FMT_MJPEG;
    }
    if (!yuyv && !mjpeg) {
        std::printf("VIDIOC_ENUM_FMT: neither YUYV nor MJPEG\n");
        return false;
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Reading the current format first means S_FMT keeps the device's present size.
    if (xioctl(fd, VIDIOC_G_FMT, &format) < 0)
        return failed("VIDIOC_G_FMT");
    format.fmt.pix.pixelformat = yuyv ? V4L2_PIX_FMT_YUYV : V4L2_PIX_FMT_MJPEG;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    if (xioctl(fd, VIDIOC_S_FMT, &format) < 0)
        return failed("VIDIOC_S_FMT");
    // The driver may adjust what was set, so the size is read back from its answer.
    width = int(format.fmt.pix.width);
    height = int(format.fmt.pix.height);
    converter = std::make_unique<zvt_v4l2frameconverter>(format.fmt.pix.pixelformat, width, height);
    if (!converter->is_ready()) {
        std::printf("VIDIOC_S_FMT: unusable format %ux%u\n", format.fmt.pix.width, format.fmt.pix.height);
        return false;
    }
    return true;
}

void zvt_v4l2capture::read_frame_interval() {
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(fd, VIDIOC_G_PARM, &parm) < 0) {
        failed("VIDIOC_G_PARM");
        return;
    }
    const v4l2_fract& interval = parm.parm.capture.timeperframe;
    // 1/30 gives 1000*1/30 = 33 ms. The 64-bit product keeps large numerators from overflowing.
    frame_ms = interval.denominator ? int(1000ull * interval.numerator / interval.denominator) : 0;
}

bool zvt_v4l2capture::map_buffers() {
    v4l2_requestbuffers request{};
    request.count = buffer_count;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (xioctl(fd, VIDIOC_REQBUFS, &request) < 0)
        return failed("VIDIOC_REQBUFS");
    // request.count now holds what the driver granted. Zero makes the result false.
    for (unsigned i = 0; i < request.count; ++i) {
        v4l2_buffer buffer = mapped_buffer(i);
        if (xioctl(fd, VIDIOC_QUERYBUF, &buffer) < 0)
            return failed("VIDIOC_QUERYBUF");
        // The offset from QUERYBUF tells mmap which buffer to map.
        void* start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, buffer.m.offset);
        if (start == MAP_FAILED)
            return failed("mmap");
        // Each buffer is recorded as soon as it is mapped, so close can unmap it if a later step
        // fails.
        buffers.push_back({start, buffer.length});
    }
    return !buffers.empty();
}

bool zvt_v4l2capture::start_streaming() {
    for (unsigned i = 0; i < buffers.size(); ++i) {
        v4l2_buffer buffer = mapped_buffer(i);
        if (xioctl(fd, VIDIOC_QBUF, &buffer) < 0)
            return failed("VIDIOC_QBUF");
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(fd, VIDIOC_STREAMON, &type) < 0)
        return failed("VIDIOC_STREAMON");
    // This flag tells close that STREAMOFF is needed.
    streaming = true;
    return true;
}

// The driver fills the buffers meanwhile; one is taken out, converted and
// handed back at once.
bool zvt_v4l2capture::poll_frame(unsigned char* argb, int wait_ms) {
    if (fd < 0 || !streaming)
        return false;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, wait_ms);
    if (ready < 0 && errno != EINTR)
        return failed("poll");
    // Zero means the wait timed out, and EINTR also lands here: no frame, and nothing printed.
    if (ready <= 0)
        return false;
    // Index 0 is a placeholder: DQBUF writes in the index of the filled buffer.
    v4l2_buffer buffer = mapped_buffer(0);
    if (xioctl(fd, VIDIOC_DQBUF, &buffer) < 0)
        return errno == EAGAIN ? false : failed("VIDIOC_DQBUF");
    bool converted = false;
    if (buffer.index < buffers.size()) {
        // bytesused is capped at the mapped length so the converter never reads past the mapping.
        const std::size_t used = std::min<std::size_t>(buffer.bytesused, buffers[buffer.index].length);
        converted =
            converter->convert(static_cast<const unsigned char*>(buffers[buffer.index].start), used, argb);
    }
    // The buffer is queued again whether or not it converted, so the driver keeps every buffer to
    // fill.
    if (xioctl(fd, VIDIOC_QBUF, &buffer) < 0)
        failed("VIDIOC_QBUF");
    return converted;
}

void zvt_v4l2capture::close() {
    if (fd < 0)
        return;
    // The stream stops before unmapping, so the driver no longer writes into the buffers.
    if (streaming) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(fd, VIDIOC_STREAMOFF, &type) < 0)
            failed("VIDIOC_STREAMOFF");
        streaming = false;
    }
    for (const mapping& m : buffers)
        munmap(m.start, m.length);
    buffers.clear();
    ::close(fd);
    fd = -1;
    // After this the object is as a default-constructed one, except for width, height and
    // frame_ms.
    converter.reset();
}
