/*
 * Opens a serial DMX interface as a raw 115200-baud line and moves bytes over it without blocking,
 * waiting in poll with a time bound instead. open hands the descriptor to make_raw, which records
 * the line's earlier termios in saved so that close can write them back. fail and close both leave
 * fd at -1. find_interface picks a device from sorted directory listings.
 */
#include "platform/zvt_serialport.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(listing);
    }
    // Sorting makes the same devices give the same choice on every call, whatever order readdir
    // returns.
    std::sort(names.begin(), names.end());
    return names;
}

bool names_dmx_interface(const std::string& name) {
    for (const char* maker : {"ENTTEC", "DMX_USB_PRO", "FTDI"})
        if (name.find(maker) != std::string::npos)
            return true;
    return false;
}

std::string first_device(const char* prefix) {
    for (const std::string& name : folder_entries("/dev"))
        if (name.rfind(prefix, 0) == 0)
            return "/dev/" + name;
    return "";
}

std::string system_error_text() {
    return std::error_code(errno, std::generic_category()).message();
}

} // namespace

bool zvt_serialport::open(const std::string& path, std::string& reason) {
    close();
    // O_NOCTTY keeps the port from becoming the controlling terminal. O_NONBLOCK makes write_all
    // and read_some rely on poll for their waiting.
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        reason = system_error_text();
        return false;
    }
    std::printf("Opened serial port %s.\n", path.c_str());
    return make_raw(reason);
}

// The line stays non-blocking: every read waits in poll with a bound, so a
// silent interface never holds a thread.
bool zvt_serialport::make_raw(std::string& reason) {
    if (tcgetattr(fd, &saved) != 0)
        return fail("cannot read its line settings", reason);
    // Fully raw, not only without echo and flow control: a line left to
    // translate carriage returns or strip the eighth bit would change DMX
    // values on their way.
    termios raw = saved;
    cfmakeraw(&raw);
    raw.c_iflag &= ~tcflag_t(IXANY);
    // CREAD enables the receiver, CLOCAL ignores the modem control lines and CRTSCTS turns on
    // hardware flow control.
    raw.c_cflag |= CREAD | CLOCAL | CRTSCTS;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    cfsetispeed(&raw, B115200);
    cfsetospeed(&raw, B115200);
    if (tcsetattr(fd, TCSANOW, &raw) != 0)
        return fail("cannot set its line raw", reason);
    return true;
}

bool zvt_serialport::fail(const char* what, std::string& reason) {
    // The reason pairs what failed with the system's words. The descriptor is closed directly
    // rather than through close, so no restore of saved is tried on a line whose settings were not
    // read or not applied.
    reason = std::string(what) + " (" + system_error_text() + ")";
    ::close(fd);
    fd = -1;
    return false;
}

void zvt_serialport::close() {
    if (fd < 0)
        return;
    // Puts back the settings make_raw recorded; a failure is only reported, and the descriptor is
    // closed anyway.
    if (tcsetattr(fd, TCSANOW, &saved) != 0)
        std::printf("Error resetting tty attributes - %s(%d).\n", std::strerror(errno), errno);
    ::close(fd);
    fd = -1;
}

bool zvt_serialport::write_all(const unsigned char* data, std::size_t size) {
    while (fd >= 0 && size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= std::size_t(written);
            continue;
        }
        // EAGAIN means the output buffer is full and EINTR means a signal arrived; both fall
        // through to poll and the write is tried again.
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd ready{fd, POLLOUT, 0};
        // Half a second without room, or an error or hang-up on the line, ends the write as
        // failed; bytes already written stay sent.
        if (poll(&ready, 1, 500) <= 0 || (ready.revents & (POLLERR | POLLHUP)))
            return false;
    }
    return fd >= 0;
}

int zvt_serialport::read_some(unsigned char* buffer, std::size_t capacity, int timeout_ms) {
    if (fd < 0)
        return -1;
    pollfd ready{fd, POLLIN, 0};
    const int woke = poll(&ready, 1, timeout_ms);
    // A timeout, or a signal during the wait, counts as no bytes rather than as a lost line.
    if (woke == 0 || (woke < 0 && errno == EINTR))
        return 0;
    // A read of 0 after poll woke is the end of the file, so it falls through to -1 below.
    const ssize_t got = woke > 0 ? ::read(fd, buffer, capacity) : -1;
    if (got > 0)
        return int(got);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return -1;
}

std::string zvt_serialport::find_interface() {
    const std::string by_id = "/dev/serial/by-id/";
    for (const std::string& name : folder_entries(by_id))
        if (names_dmx_interface(name))
            return by_id + name;
    for (const char* prefix : {"ttyUSB", "ttyACM"}) {
        const std::string device = first_device(prefix);
        if (!device.empty())
            return device;
    }
    return "";
}
