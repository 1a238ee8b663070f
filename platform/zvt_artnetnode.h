#pragma once
// An Art-Net node receiving one universe: a UDP socket on the Art-Net port
// (SO_REUSEADDR, SO_BROADCAST, bound to every address so broadcasts reach
// it) and a thread that reads it, hands the data of ArtDmx packets for the
// node's universe (Net 0, SubUni = subnet × 16 + port) on and answers
// ArtPoll to the poller's address and port. Datagrams from senders the check
// refuses, and malformed ones, are dropped and counted.
//
// The thread waits at most 10 ms at a time, so stopping it takes no longer.

#include "platform/zvt_artnetpacket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class zvt_artnetnode {
public:
    // Called on the node's thread.
    using t_dmx_handler = std::function<void(const unsigned char* data, std::size_t length)>;
    // The sender's address in host byte order.
    using t_sender_check = std::function<bool(std::uint32_t address)>;

    struct t_setup {
        // A local IPv4 address; the node tells pollers this one.
        std::string interface_address;
        zvt_artnetpacket::t_identity identity;
        int udp_port = zvt_artnetpacket::udp_port;
        t_dmx_handler on_dmx;
        t_sender_check accepts;
    };

    explicit zvt_artnetnode(t_setup setup) : setup(std::move(setup)) {}
    // Stops the thread and closes the socket.
    ~zvt_artnetnode();
    zvt_artnetnode(const zvt_artnetnode&) = delete;
    zvt_artnetnode& operator=(const zvt_artnetnode&) = delete;

    // Empty when the interface address is an IPv4 address of this machine;
    // otherwise why not.
    std::string check_interface();
    // Binds the socket and starts the thread; false when it cannot bind.
    bool start();
    void stop();

    std::uint64_t get_dropped() const { return dropped; }
    // The port bound, also when the setup asked for any (0).
    int get_bound_port() const { return bound_port; }

private:
    bool bind_socket();
    void run();
    void read_waiting();
    void take(const unsigned char* datagram, std::size_t size, const struct sockaddr_in& sender);

    t_setup setup;
    int fd = -1;
    int bound_port = 0;
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<bool> stopping{false};
    std::thread reader;
};
