/*
 * Runs oscpack's receive loop on its own std::thread and feeds datagrams through an OscListener to
 * the owning manager. The destructor and the loop share stopping and receiver under one lock. The
 * loop publishes its multiplexer only after it has checked stopping, and clears it before the
 * multiplexer is destroyed, so the destructor breaks either a live loop or none.
 */
#include "control/zvt_oscthread.h"

#include "control/OscListener.h"
#include "core/zvt_errorreport.h"

#include <oscpack/ip/TimerListener.h>
#include <oscpack/ip/UdpSocket.h>

#include <stdexcept>

namespace {

// oscpack forgets an asynchronous break that comes before its loop has
// started; a periodic look at the stop flag ends the loop in any case.
class t_stopwatcher : public TimerListener {
public:
    t_stopwatcher(SocketReceiveMultiplexer& receiver, std::mutex& lock, const bool& stopping)
        : receiver(receiver), lock(lock), stopping(stopping) {}
    void TimerExpired() override {
        std::lock_guard<std::mutex> guard(lock);
        if (stopping)
            receiver.Break();
    }

private:
    SocketReceiveMultiplexer& receiver;
    std::mutex& lock;
    const bool& stopping;
};

constexpr int stop_check_ms = 100;

} // namespace

zvt_oscthread::zvt_oscthread(zvt_osc& owner, const IpEndpointName& endpoint)
    : owner(owner), endpoint(endpoint), thread([this] { Entry(); }) {}

zvt_oscthread::~zvt_oscthread() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        if (receiver)
            receiver->AsynchronousBreak();
    }
    thread.join();
}

void zvt_oscthread::Entry() {
    try {
        run_socket();
    } catch (const std::runtime_error& error) {
        report_error(wxString("OSC init error: ") + wxString(error.what()).Strip(wxString::both) +
                     " (Port already in use?)");
    } catch (...) {
        report_error("severe exception at zvt_osc");
    }
    // Cleared on every way out: a broken loop, a failed bind, or a loop that threw.
    listening = false;
}

void zvt_oscthread::run_socket() {
    UdpSocket socket;
    OscListener listener(owner);
    SocketReceiveMultiplexer multiplexer;
    t_stopwatcher watcher(multiplexer, lock, stopping);
    {
        std::lock_guard<std::mutex> guard(lock);
        if (stopping)
            return;
        socket.Bind(endpoint);
        receiver = &multiplexer;
    }
    multiplexer.AttachSocketListener(&socket, &listener);
    // A break requested after receiver was set but before Run started is caught by this timer
    // within about 100 ms.
    multiplexer.AttachPeriodicTimerListener(stop_check_ms, &watcher);
    listening = true;
    try {
        multiplexer.Run();
    } catch (...) {
        std::lock_guard<std::mutex> guard(lock);
        receiver = nullptr;
        throw;
    }
    std::lock_guard<std::mutex> guard(lock);
    receiver = nullptr;
    multiplexer.DetachPeriodicTimerListener(&watcher);
    multiplexer.DetachSocketListener(&socket, &listener);
}
