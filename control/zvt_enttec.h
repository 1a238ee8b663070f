#pragma once
// The link to an Enttec USB DMX Pro on a serial port. The port is the one
// "/io/dmx/" "serialdevice" names, else the first DMX interface the system
// shows. Connecting asks the interface for its parameters and accepts it
// when both firmware bytes are non-zero; then it is told to report changed
// channels. In receive mode a reader thread decodes the change-of-state
// packets and hands each resulting universe on; in send mode the owner sends
// whole universes instead.
//
// Every wait for the interface is bounded (500 ms for a reply, 100 ms per
// read of the reader), so a silent or unplugged interface never holds a
// thread. A line that goes away is reported once, with how often it went in
// this run when not for the first time, and the port is closed;
// connecting again looks for a port anew, so a replugged interface comes back.

#include "control/zvt_enttecdecoder.h"
#include "control/zvt_enttecuniverse.h"
#include "platform/zvt_serialport.h"

#include <wx/string.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class zvt_enttec {
public:
    // Called on the reader thread with every universe decoded.
    using t_receiver = std::function<void(const zvt_enttecuniverse::t_channels&)>;

    explicit zvt_enttec(t_receiver receiver);
    // Stops the link.
    ~zvt_enttec();
    zvt_enttec(const zvt_enttec&) = delete;
    zvt_enttec& operator=(const zvt_enttec&) = delete;

    // Opens the port when none is held; prints "No modem port found." when
    // there is none. GUI thread.
    bool open_port();
    void close_port();
    bool has_port();
    // The start-up exchange (opening a port when none is held), then, in
    // receive mode, the reader is started when it is not running yet, even
    // for an interface not accepted. True while an interface is accepted.
    // GUI thread.
    bool connect(bool receive);
    // The serial device the last opening tried; empty when none was found.
    // GUI thread.
    const std::string& get_port_path() const { return port_path; }
    // Why the last opening or connect accepted no interface: the system's
    // reason when the port did not open ("No such file or directory"), or
    // what the interface failed to answer. GUI thread.
    const std::string& get_failure() const { return failure; }
    bool is_running() const { return running; }
    // Changes of the running flag so far, so that the owner can tell one
    // spell without an interface from the next. Any thread.
    unsigned get_running_changes() const { return running_changes; }
    // The reader runs. Any thread.
    bool is_receiving() const { return receiving; }
    // One DMX output packet: a 0 byte, then the 512 channels. A write that
    // fails is the line going away. GUI thread, in send mode.
    void send_output(const zvt_enttecuniverse::t_channels& channels);
    // Stops the reader, tells the interface once more to report changes and
    // closes the port, restoring the line. GUI thread.
    void stop();

private:
    bool open_port_locked();
    bool exchange();
    bool write_packet(unsigned char label, const unsigned char* payload, std::size_t length);
    // The first packet of the label within 500 ms, when its length is the one
    // expected; packets of other labels are passed over.
    bool await_reply(unsigned char label, unsigned char* reply, std::size_t length);
    // None until an answer of the label has come; then whether its length
    // was the one expected.
    std::optional<bool> take_reply(unsigned char label, unsigned char* reply, std::size_t length);
    void start_reader();
    void read_loop();
    void read_once();
    void deliver(unsigned char label, const unsigned char* payload, std::size_t length);
    void line_lost();
    static wxString went_away_text(int losses);
    void set_running(bool now);
    // False when asked to stop meanwhile.
    bool idle(int ms);

    t_receiver receiver;
    zvt_serialport port;
    std::string port_path;
    std::string failure;
    // The port itself: opening, closing, writing and the reader's reads.
    std::mutex port_lock;
    std::atomic<bool> running{false};
    std::atomic<unsigned> running_changes{0};
    std::atomic<bool> receiving{false};
    // Set while the GUI thread talks to the interface, so the reader keeps
    // its hands off the replies.
    std::atomic<bool> exchange_pending{false};
    std::array<unsigned char, 5> parameters{};
    // Lines that went away so far; under port_lock.
    int lines_lost = 0;
    // The GUI thread's, during an exchange: what one read brought may answer
    // the next request too.
    zvt_enttecdecoder replies;
    std::deque<std::pair<unsigned char, std::vector<unsigned char>>> answers;

    // The reader thread's own.
    zvt_enttecdecoder decoder;
    zvt_enttecuniverse universe;

    std::mutex stop_lock;
    std::condition_variable stop_signal;
    std::atomic<bool> stopping{false};
    std::thread reader;
};
