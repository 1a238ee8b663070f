#pragma once
// Video4Linux2 capture devices in place of the sequence grabber: the list of
// device nodes that capture and stream, named by their card names, and one
// opened device streaming through memory-mapped buffers, its frames turned
// into A, R, G, B bytes.
//
// Failures of device calls are printed on standard output as the call's name
// followed by " err=%d" (the errno), as the capture code always did.
// Threads: open and close on one thread; poll_frame on the grabbing thread
// in between.

#include "platform/zvt_v4l2frameconverter.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class zvt_v4l2capture {
public:
    struct device {
        wxString name;
        std::string path;
    };

    zvt_v4l2capture() = default;
    // Stops streaming, unmaps and closes.
    ~zvt_v4l2capture();
    zvt_v4l2capture(const zvt_v4l2capture&) = delete;
    zvt_v4l2capture& operator=(const zvt_v4l2capture&) = delete;

    // The nodes /dev/video0, /dev/video1, ... in number order that answer
    // VIDIOC_QUERYCAP with video capture and streaming.
    static std::vector<device> list_devices();
    // Card names made unique in order: the second "Cam" is "Cam #2", the
    // third "Cam #3".
    static std::vector<wxString> unique_names(const std::vector<std::string>& cards);

    // Opens the listed device of that name, YUYV preferred over MJPEG at the
    // size the device has, and starts streaming. An unknown name prints
    // "Error setting device. (1)".
    bool open(const wxString& name);
    void close();
    bool is_open() const { return fd >= 0; }

    // Waits up to wait_ms for a frame; true when one was converted into argb
    // (width x height x 4 bytes).
    bool poll_frame(unsigned char* argb, int wait_ms);

    int get_width() const { return width; }
    int get_height() const { return height; }
    // From the device's frame interval; 0 when it tells none.
    int get_frame_ms() const { return frame_ms; }

private:
    struct mapping {
        void* start = nullptr;
        std::size_t length = 0;
    };

    bool choose_format();
    void read_frame_interval();
    bool map_buffers();
    bool start_streaming();
    // Prints the failure; always false.
    static bool failed(const char* call);

    int fd = -1;
    int width = 0;
    int height = 0;
    int frame_ms = 0;
    bool streaming = false;
    std::vector<mapping> buffers;
    std::unique_ptr<zvt_v4l2frameconverter> converter;
};
