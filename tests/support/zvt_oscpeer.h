#pragma once
// A UDP peer on the loopback network for the OSC tests: bound to a local
// address of its choosing (127.0.0.x), it sends datagrams to the program's
// port and receives what the program sends back, with a time bound.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <oscpack/osc/OscOutboundPacketStream.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

class zvt_oscpeer {
public:
    explicit zvt_oscpeer(const char* address = "127.0.0.1", int port = 0) {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = endpoint(address, port);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            throw std::runtime_error(std::string("cannot bind test peer to ") + address);
        socklen_t length = sizeof local;
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
        bound_port = ntohs(local.sin_port);
    }
    ~zvt_oscpeer() { close(fd); }
    zvt_oscpeer(const zvt_oscpeer&) = delete;
    zvt_oscpeer& operator=(const zvt_oscpeer&) = delete;

    int port() const { return bound_port; }

    // Room for a burst of large datagrams, as far as the system allows
    // (net.core.rmem_max); a full buffer drops what comes.
    void widen_receive_buffer(int bytes) const {
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }

    void send(int port, const std::string& bytes, const char* address = "127.0.0.1") const {
        sockaddr_in to = endpoint(address, port);
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

    // False when nothing came within the bound.
    bool receive(std::string& bytes, int timeout_ms = 2000) const {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, timeout_ms) <= 0)
            return false;
        char buffer[65536];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got < 0)
            return false;
        bytes.assign(buffer, std::size_t(got));
        return true;
    }

    // Reads and drops whatever has arrived.
    void drain() const {
        std::string ignored;
        while (receive(ignored, 0)) {
        }
    }

    // A port nobody listens on at the moment.
    static int free_port() { return zvt_oscpeer().port(); }
    // Two such ports, told apart: the second is taken while the first is
    // still bound, since a port let go may be the next one handed out.
    static std::pair<int, int> two_free_ports() {
        const zvt_oscpeer first;
        return {first.port(), free_port()};
    }

private:
    static sockaddr_in endpoint(const char* address, int port) {
        sockaddr_in name{};
        name.sin_family = AF_INET;
        name.sin_port = htons(std::uint16_t(port));
        inet_pton(AF_INET, address, &name.sin_addr);
        return name;
    }

    int fd = -1;
    int bound_port = 0;
};

// One packet built with oscpack.
inline std::string zvt_oscpacket(const std::function<void(osc::OutboundPacketStream&)>& build) {
    static char buffer[65536];
    osc::OutboundPacketStream stream(buffer, sizeof buffer);
    build(stream);
    return std::string(stream.Data(), stream.Size());
}

// One message to the address with the arguments given.
inline std::string zvt_oscmsg(const char* address,
                              const std::function<void(osc::OutboundPacketStream&)>& arguments = {}) {
    return zvt_oscpacket([&](osc::OutboundPacketStream& s) {
        s << osc::BeginMessage(address);
        if (arguments)
            arguments(s);
        s << osc::EndMessage;
    });
}
