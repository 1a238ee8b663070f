#pragma once
// The OSC receive thread: binds a UDP socket to its endpoint and hands every
// datagram (read into oscpack's 4098-byte buffer, longer ones cut) to the
// manager's queue until it is stopped. A socket that cannot be made is
// reported and the thread ends; the program goes on without OSC input.

#include <oscpack/ip/IpEndpointName.h>

#include <atomic>
#include <mutex>
#include <thread>

class zvt_osc;
class SocketReceiveMultiplexer;

class zvt_oscthread {
public:
    zvt_oscthread(zvt_osc& owner, const IpEndpointName& endpoint);
    // Stops the receive loop and joins the thread.
    ~zvt_oscthread();
    zvt_oscthread(const zvt_oscthread&) = delete;
    zvt_oscthread& operator=(const zvt_oscthread&) = delete;

    // True once the socket is bound and listening.
    bool is_listening() const { return listening.load(); }

private:
    void Entry();
    void run_socket();

    zvt_osc& owner;
    const IpEndpointName endpoint;
    // Guards stopping and receiver together, so a stop that comes before
    // the socket exists still ends the thread.
    std::mutex lock;
    bool stopping = false;
    SocketReceiveMultiplexer* receiver = nullptr;
    std::atomic<bool> listening{false};
    std::thread thread;
};
