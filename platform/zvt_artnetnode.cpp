/*
 * Runs an Art-Net receiver. start binds a non-blocking UDP socket on the configured port for every
 * local address, then a reader thread polls it and drains every waiting datagram each time it
 * wakes. zvt_artnetpacket parses each datagram: ArtPoll is answered from the same socket, and
 * ArtDmx for the node's universe goes to the handler on the reader thread. check_interface fills
 * the identity address that poll replies carry, so it belongs before start. stop joins the thread
 * before closing the socket.
 */
#include "platform/zvt_artnetnode.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int wait_ms = 10;
const std::size_t largest_datagram = 65536;

// Looks for an IPv4 interface address equal to the given host-order one; a failing getifaddrs
// counts as not local.
bool is_local_address(std::uint32_t address) {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* entry = interfaces; entry && !found; entry = entry->ifa_next)
        found = entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET &&
                ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr) == address;
    freeifaddrs(interfaces);
    return found;
}

} // namespace

zvt_artnetnode::~zvt_artnetnode() {
    stop();
}

std::string zvt_artnetnode::check_interface() {
    in_addr parsed{};
    if (inet_pton(AF_INET, setup.interface_address.c_str(), &parsed) != 1)
        return "not an IPv4 address: " + setup.interface_address;
    // The identity keeps the address in host byte order, and poll_reply writes it most significant
    // byte first.
    setup.identity.address = ntohl(parsed.s_addr);
    if (!is_local_address(setup.identity.address))
        return "no local IPv4 address " + setup.interface_address;
    return "";
}

bool zvt_artnetnode::start() {
    if (!bind_socket())
        return false;
    // The flag is cleared before the thread starts, so a stopped node can run again.
    stopping = false;
    reader = std::thread([this] { run(); });
    return true;
}

bool zvt_artnetnode::bind_socket() {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // With port 0 the system picks a port, and getsockname reads the bound one back.
    local.sin_port = htons(std::uint16_t(setup.udp_port));
    socklen_t length = sizeof local;
    // Any failing step closes the socket, leaves fd at -1 and returns false.
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        if (fd >= 0)
            close(fd);
        fd = -1;
        return false;
    }
    bound_port = ntohs(local.sin_port);
    return true;
}

void zvt_artnetnode::stop() {
    // The destructor calls this too; a second call finds nothing to join and fd already at -1.
    stopping = true;
    if (reader.joinable())
        reader.join();
    if (fd >= 0)
        close(fd);
    fd = -1;
}

void zvt_artnetnode::run() {
    pollfd waiting{fd, POLLIN, 0};
    while (!stopping) {
        // poll waits at most wait_ms, so the stopping flag is seen within 10 ms.
        if (poll(&waiting, 1, wait_ms) > 0)
            read_waiting();
    }
}

void zvt_artnetnode::read_waiting() {
    // Each thread gets one buffer large enough for any UDP datagram, held static so its 64 KiB
    // does not sit on the stack.
    static thread_local unsigned char datagram[largest_datagram];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    ssize_t got;
    // The socket is non-blocking, so recvfrom returns -1 once the queue is empty, which ends the
    // loop.
    while ((got = recvfrom(fd, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&sender),
                           &length)) >= 0) {
        take(datagram, std::size_t(got), sender);
        // recvfrom may shrink length to the address size it wrote, so it is reset before the next
        // call.
        length = sizeof sender;
    }
}

void zvt_artnetnode::take(const unsigned char* datagram, std::size_t size, const sockaddr_in& sender) {
    zvt_artnetpacket::t_dmx dmx;
    const zvt_artnetpacket::t_kind kind = zvt_artnetpacket::read(datagram, size, dmx);
    // With no sender check set, every sender is accepted.
    if (kind == zvt_artnetpacket::t_kind::malformed ||
        (setup.accepts && !setup.accepts(ntohl(sender.sin_addr.s_addr)))) {
        ++dropped;
        return;
    }
    if (kind == zvt_artnetpacket::t_kind::poll) {
        const auto reply = zvt_artnetpacket::poll_reply(setup.identity);
        // The reply goes back to the poller's address and port; the result of sendto is ignored.
        sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&sender), sizeof sender);
        return;
    }
    // The universe must match subnet × 16 + port, so subnet 1 and port 2 need SubUni 18. Only Net
    // 0 is taken, and without a handler the data is dropped uncounted.
    if (dmx.net == 0 && dmx.sub_uni == setup.identity.subnet * 16 + setup.identity.port && setup.on_dmx)
        setup.on_dmx(dmx.data, dmx.length);
}
