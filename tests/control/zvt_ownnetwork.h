#pragma once
// A network of the test's own: while it lives, the thread that made it, and
// every thread that thread starts, are in a new network namespace whose only
// interface is the loopback, brought up. A test that needs a fixed port
// (Art-Net's 6454) then has it whatever else runs on the machine, and takes
// it from nobody. Other threads of the test program stay where they were,
// so the display connection is not touched.
//
// Making a namespace needs the right to (root, as the test command runs in
// CI); without it ready() is false, why() says so, and the thread stays in
// the host's network.

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

class zvt_ownnetwork {
public:
    zvt_ownnetwork() {
        home = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (home < 0) {
            reason = failed("cannot note the thread's network namespace");
            return;
        }
        if (unshare(CLONE_NEWNET) != 0) {
            reason = failed("cannot make a network namespace (it needs root)");
            return;
        }
        entered = true;
        if (!loopback_up()) {
            reason = failed("cannot bring the loopback interface up");
            // Back home, so the test may still use the host's network.
            entered = setns(home, CLONE_NEWNET) != 0;
        }
    }
    ~zvt_ownnetwork() {
        if (entered)
            setns(home, CLONE_NEWNET);
        if (home >= 0)
            close(home);
    }
    zvt_ownnetwork(const zvt_ownnetwork&) = delete;
    zvt_ownnetwork& operator=(const zvt_ownnetwork&) = delete;

    bool ready() const { return reason.empty(); }
    const std::string& why() const { return reason; }

private:
    static std::string failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

    static bool loopback_up() {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
        request.ifr_flags |= IFF_UP;
        up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
        const int code = errno;
        close(fd);
        errno = code;
        return up;
    }

    int home = -1;
    bool entered = false;
    std::string reason;
};
