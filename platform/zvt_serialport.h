#pragma once
// A serial port in raw mode (115200 baud, 8 bits as the line had them,
// RTS/CTS) over termios, as the DMX interfaces on USB appear. The settings
// the line had before are restored when it is closed. Why a port did not
// open goes back to the caller, who tells the operator; other diagnostics
// go to the standard output.
//
// One thread may read while another writes; opening and closing belong to
// whoever owns the port and must not race either.

#include <termios.h>

#include <cstddef>
#include <string>

class zvt_serialport {
public:
    zvt_serialport() = default;
    ~zvt_serialport() { close(); }
    zvt_serialport(const zvt_serialport&) = delete;
    zvt_serialport& operator=(const zvt_serialport&) = delete;

    // Closes a port held before. False with the reason (the system's words,
    // "No such file or directory") when the path cannot be opened or made
    // raw.
    bool open(const std::string& path, std::string& reason);
    void close();
    bool is_open() const { return fd >= 0; }

    // Loops until every byte is out; false when the line refused one.
    bool write_all(const unsigned char* data, std::size_t size);
    // Waits at most timeout_ms for bytes and returns how many came (0: none
    // in time). -1 when the line is gone: an error, a hang-up or the end of
    // the file.
    int read_some(unsigned char* buffer, std::size_t capacity, int timeout_ms);

    // The first DMX interface the system shows: an entry of /dev/serial/by-id
    // naming ENTTEC, DMX_USB_PRO or FTDI, else the first /dev/ttyUSB* and
    // /dev/ttyACM* device. Empty when there is none.
    static std::string find_interface();

private:
    bool make_raw(std::string& reason);
    bool fail(const char* what, std::string& reason);

    int fd = -1;
    termios saved{};
};
