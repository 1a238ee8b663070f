#pragma once
// A pseudo-terminal standing in for a serial DMX interface: the program
// opens its slave path as the port; the test reads what the program writes
// and writes what the interface would answer on the master side. The test
// keeps the slave open in raw mode too, so bytes written before the program
// opens it wait unchanged, and closing the master hangs the line up. Neither
// side is inherited by a program the test starts: a master held open there
// would keep the line up after the test closed its own.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

class zvt_ptyinterface {
public:
    zvt_ptyinterface() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slave_path = ptsname(master);
        slave = open(slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
    }
    ~zvt_ptyinterface() {
        close_master();
        if (slave >= 0)
            close(slave);
    }
    zvt_ptyinterface(const zvt_ptyinterface&) = delete;
    zvt_ptyinterface& operator=(const zvt_ptyinterface&) = delete;

    const std::string& path() const { return slave_path; }

    void write_bytes(const std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = write(master, bytes.data() + done, bytes.size() - done);
            if (written <= 0)
                throw std::runtime_error("pseudo-terminal refused bytes");
            done += std::size_t(written);
        }
    }

    // Up to count bytes, as many as came within the bound.
    std::string read_bytes(std::size_t count, int timeout_ms = 2000) const {
        std::string bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (bytes.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{master, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0)
                break;
            char buffer[4096];
            const ssize_t got = read(master, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (got <= 0)
                break;
            bytes.append(buffer, std::size_t(got));
        }
        return bytes;
    }

    void close_master() {
        if (master >= 0)
            close(master);
        master = -1;
    }

private:
    int master = -1;
    int slave = -1;
    std::string slave_path;
};
