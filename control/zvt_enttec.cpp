/*
 * Links to an Enttec interface over a serial port used by two threads. The GUI thread opens the
 * port, runs the start-up exchange, sends output and stops, each under port_lock. The reader
 * thread takes the same lock for each bounded read, then decodes outside it, applies
 * change-of-state packets to its universe and calls the receiver. exchange_pending keeps the
 * reader from taking bytes while the GUI thread waits for replies. stop_lock and stop_signal wake
 * an idle reader at once when stop is called.
 */
#include "control/zvt_enttec.h"

#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_singleton.h"
#include "platform/zvt_threadpriority.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

const int reply_bound_ms = 500;
const int read_bound_ms = 100;
const int idle_ms = 100;
const int reader_priority = 30;
// The one-byte payload sent with every receive_on_change request.
const unsigned char on_change = 1;

using t_clock = std::chrono::steady_clock;

} // namespace

zvt_enttec::zvt_enttec(t_receiver receiver) : receiver(std::move(receiver)) {}

zvt_enttec::~zvt_enttec() {
    stop();
}

bool zvt_enttec::open_port() {
    std::lock_guard<std::mutex> hold(port_lock);
    return port.is_open() || open_port_locked();
}

bool zvt_enttec::open_port_locked() {
    Singleton<zvt_config>::scoped store;
    std::string path = store->get_string("/io/dmx/", "serialdevice", "").ToStdString();
    // An empty "serialdevice" setting falls back to the first interface the system shows.
    if (path.empty())
        path = zvt_serialport::find_interface();
    // The path is recorded even when it is empty, so get_port_path shows what the last opening
    // tried.
    port_path = path;
    if (path.empty()) {
        std::printf("No modem port found.\n");
        failure = "no serial device found";
        return false;
    }
    // port.open fills failure with the system's reason when it fails.
    return port.open(path, failure);
}

void zvt_enttec::close_port() {
    std::lock_guard<std::mutex> hold(port_lock);
    port.close();
}

bool zvt_enttec::has_port() {
    std::lock_guard<std::mutex> hold(port_lock);
    return port.is_open();
}

bool zvt_enttec::connect(bool receive) {
    // The flag is set before port_lock is taken. A reader that checks it next idles in 1 ms steps
    // and does not read bytes meant as replies.
    exchange_pending = true;
    {
        std::lock_guard<std::mutex> hold(port_lock);
        if ((port.is_open() || open_port_locked()) && exchange())
            set_running(true);
    }
    exchange_pending = false;
    if (receive)
        start_reader();
    return running;
}

bool zvt_enttec::exchange() {
    // Earlier decoder state and queued answers are cleared, so a stale reply cannot answer this
    // exchange.
    parameters.fill(0);
    replies.reset();
    answers.clear();
    const unsigned char request[2] = {0, 0};
    write_packet(zvt_enttecpacket::parameters, request, sizeof request);
    if (!await_reply(zvt_enttecpacket::parameters, parameters.data(), parameters.size())) {
        failure = "no Enttec interface answered on it";
        return false;
    }
    // The first two parameter bytes carry the firmware version. A zero in either one rejects the
    // interface.
    if (parameters[0] == 0 || parameters[1] == 0) {
        failure = "the interface gave no firmware version";
        return false;
    }
    std::array<unsigned char, 4> serial_number{};
    write_packet(zvt_enttecpacket::serial_number, nullptr, 0);
    // The serial number's answer is awaited, but its result does not decide whether the interface
    // is accepted.
    await_reply(zvt_enttecpacket::serial_number, serial_number.data(), serial_number.size());
    // Acceptance depends only on this request being written.
    if (write_packet(zvt_enttecpacket::receive_on_change, &on_change, 1))
        return true;
    failure = "the line refused a request";
    return false;
}

bool zvt_enttec::write_packet(unsigned char label, const unsigned char* payload, std::size_t length) {
    const std::vector<unsigned char> packet = zvt_enttecpacket::encode(label, payload, length);
    return port.write_all(packet.data(), packet.size());
}

bool zvt_enttec::await_reply(unsigned char label, unsigned char* reply, std::size_t length) {
    const t_clock::time_point deadline = t_clock::now() + std::chrono::milliseconds(reply_bound_ms);
    std::optional<bool> answered;
    while (!(answered = take_reply(label, reply, length))) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - t_clock::now());
        unsigned char bytes[256];
        // Each read waits at most the time left. For example, with 300 ms to the deadline it waits
        // up to 300 ms. Once no time is left, got is -1 and the wait ends with false.
        const int got = left.count() > 0 ? port.read_some(bytes, sizeof bytes, int(left.count())) : -1;
        if (got < 0)
            return false;
        // One read may complete several packets. All of them are queued, so a later request in the
        // same exchange can find its answer already waiting.
        replies.feed(bytes, std::size_t(got),
                     [this](unsigned char which, const unsigned char* payload, std::size_t size) {
                         answers.emplace_back(which, std::vector<unsigned char>(payload, payload + size));
                     });
    }
    return *answered;
}

// The first answer of the label decides; answers of other labels are passed
// over.
std::optional<bool> zvt_enttec::take_reply(unsigned char label, unsigned char* reply, std::size_t length) {
    while (!answers.empty()) {
        const auto [which, payload] = answers.front();
        answers.pop_front();
        if (which != label)
            continue;
        if (payload.size() == length)
            std::copy(payload.begin(), payload.end(), reply);
        return payload.size() == length;
    }
    return std::nullopt;
}

void zvt_enttec::send_output(const zvt_enttecuniverse::t_channels& channels) {
    // 513 bytes: byte 0 stays 0 and the channels follow it.
    unsigned char payload[1 + 512] = {0};
    std::copy(channels.begin(), channels.end(), payload + 1);
    std::lock_guard<std::mutex> hold(port_lock);
    // With no reader to notice it, a refused write is how an unplugged
    // interface shows in send mode.
    if (!write_packet(zvt_enttecpacket::dmx_output, payload, sizeof payload))
        line_lost();
}

void zvt_enttec::stop() {
    {
        // stopping is set under stop_lock, so a reader that is about to wait in idle cannot miss
        // the change.
        std::lock_guard<std::mutex> hold(stop_lock);
        stopping = true;
    }
    stop_signal.notify_all();
    // The reader is joined before the port is touched, so no read is running while the port
    // closes.
    if (reader.joinable())
        reader.join();
    receiving = false;
    set_running(false);
    std::lock_guard<std::mutex> hold(port_lock);
    if (port.is_open())
        write_packet(zvt_enttecpacket::receive_on_change, &on_change, 1);
    port.close();
}

// ---- the reader thread ----

void zvt_enttec::start_reader() {
    // A second start while a reader exists does nothing.
    if (reader.joinable())
        return;
    // Reset so that a reader started after stop runs again.
    stopping = false;
    receiving = true;
    reader = std::thread([this] { read_loop(); });
}

void zvt_enttec::read_loop() {
    zvt_threadpriority::set_current(reader_priority);
    {
        std::lock_guard<std::mutex> hold(port_lock);
        write_packet(zvt_enttecpacket::receive_on_change, &on_change, 1);
    }
    while (!stopping) {
        // Reads only while an interface is accepted and no exchange is pending. During an exchange
        // it idles 1 ms at a time so it resumes quickly, otherwise 100 ms at a time. idle
        // returning false means stop was called.
        if (running && !exchange_pending)
            read_once();
        else if (!idle(exchange_pending ? 1 : idle_ms))
            return;
    }
}

void zvt_enttec::read_once() {
    unsigned char bytes[4096];
    int got = 0;
    {
        std::lock_guard<std::mutex> hold(port_lock);
        // Each read is bounded to 100 ms, so the GUI thread waits at most that long for port_lock.
        got = port.read_some(bytes, sizeof bytes, read_bound_ms);
        if (got < 0) {
            line_lost();
            return;
        }
    }
    // Decoding happens outside the lock, since decoder and universe belong to the reader thread
    // alone.
    decoder.feed(bytes, std::size_t(got),
                 [this](unsigned char label, const unsigned char* payload, std::size_t length) {
                     deliver(label, payload, length);
                 });
}

void zvt_enttec::deliver(unsigned char label, const unsigned char* payload, std::size_t length) {
    // Other labels are dropped here. Only change-of-state packets update the universe.
    if (label != zvt_enttecpacket::change_of_state)
        return;
    universe.apply_change(payload, length);
    receiver(universe.channels());
}

// Under port_lock, on the reader thread or, in send mode, the GUI thread.
void zvt_enttec::line_lost() {
    set_running(false);
    port.close();
    decoder.reset();
    // The count is raised before the text is made. The first loss reads without a count; the third
    // ends in " (3 times now)".
    report_error(went_away_text(++lines_lost));
}

// Each loss after a Connect is news, not a repeat of the one before: the
// count keeps the error report from damping it as one.
wxString zvt_enttec::went_away_text(int losses) {
    const wxString how_often = losses > 1 ? wxString::Format(" (%d times now)", losses) : wxString();
    return "DMX IO via Enttec: the interface went away" + how_often + "; plug it in again and press Connect";
}

void zvt_enttec::set_running(bool now) {
    // exchange returns the old value, so only a real flip is counted. Setting true while already
    // true adds nothing.
    if (running.exchange(now) != now)
        ++running_changes;
}

bool zvt_enttec::idle(int ms) {
    std::unique_lock<std::mutex> hold(stop_lock);
    // wait_for with a predicate checks stopping again after every wakeup and returns true once it
    // is set. idle returns the opposite.
    return !stop_signal.wait_for(hold, std::chrono::milliseconds(ms), [this] { return stopping.load(); });
}
