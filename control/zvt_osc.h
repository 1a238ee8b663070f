#pragma once
// The OSC manager: receives OSC datagrams on its own thread, queues them in
// arrival order, and dispatches them once per paint to the widgets their
// addresses name; sends the live sign, sync answers, state messages and time
// signals, and carries the replies of other parts to their peers.
// One instance, kept in global_osc; it is the reply peer of the code below
// it while it exists.

#include "control/zvt_oschostfilter.h"
#include "control/zvt_oscsender.h"
#include "core/zvt_cachedsetting.h"
#include "core/zvt_peeranswerer.h"
#include "core/zvt_replypeer.h"

#include <oscpack/ip/IpEndpointName.h>
#include <tinyxml.h>
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace osc {
class ReceivedMessage;
class ReceivedBundle;
class OutboundPacketStream;
} // namespace osc

class zvt_oschost;
class zvt_oscstate;
class zvt_oscthread;

class zvt_osc : public zvt_replypeer {
public:
    // Packets waiting beyond this are dropped and counted.
    static constexpr std::size_t max_queued = 8192;
    // Every packet sent is built in a buffer of this size.
    static constexpr std::size_t packet_capacity = 8192;
    // The most a state message unpacks to.
    static constexpr std::size_t max_state_bytes = 32768;
    // A values bundle takes no further message once it is longer than this.
    static constexpr std::size_t values_packet_limit = 1399;
    static constexpr int livesign_interval_ms = 1000;

    struct packet {
        std::vector<char> data;
        // Host byte order.
        std::uint32_t sender_address = 0;
        int sender_port = 0;
    };

    // With "/osc/" "receive" on, starts the receive thread on "/osc/receiving/"
    // "port" and "address" without waiting for its socket. The host is the
    // canvas (clock, stopwatch, live-sign figures), the state the track side;
    // either may be missing, and what needs it is then left out.
    explicit zvt_osc(zvt_oschost* host = nullptr, zvt_oscstate* state = nullptr);
    // Stops and joins the receive thread before anything it uses goes.
    ~zvt_osc();
    zvt_osc(const zvt_osc&) = delete;
    zvt_osc& operator=(const zvt_osc&) = delete;

    // Receive thread: queues a copy of the datagram when its sender is
    // allowed and the queue has room.
    void queue_packet(const char* data, int size, const IpEndpointName& sender);

    // GUI thread, first in every paint: dispatches the packets queued before
    // it, in arrival order, then sends the live sign, the state messages and
    // the time signal, each under its setting.
    void process_received();

    // Replies to "/osc/sendingreply/", state to "/osc/sending/". Any thread.
    void send_to_reply_peer(const osc::OutboundPacketStream& packet) override;
    void send_to_sending_peer(const osc::OutboundPacketStream& packet);
    void sendCore(const char* data, std::size_t size, int port, std::uint32_t address);

    bool is_listening() const;
    std::size_t get_queued_packets();
    // Packets dropped unparsed: malformed, refused senders, queue full.
    long get_dropped_packets() const { return dropped_packets.load(); }
    // Messages dropped for an argument of the wrong type or a bad state blob.
    long get_dropped_messages() const { return dropped_messages; }

    // A layer changed: the next paint sends the patch message.
    std::atomic<bool> state_pending{false};

private:
    // The settings each pass reads once.
    struct t_pass {
        bool receive = false;
        bool dump = false;
        bool timesync = false;
    };
    struct t_message_id;

    void dispatch_packet(const packet& received, const t_pass& pass);
    void dispatch_bundle(const osc::ReceivedBundle& bundle, const IpEndpointName& sender, const t_pass& pass);
    void dispatch_message(const osc::ReceivedMessage& message, const IpEndpointName& sender,
                          const t_pass& pass);
    void apply_dmx(const osc::ReceivedMessage& message, const wxString& address);
    void apply_time_signal(const osc::ReceivedMessage& message, const IpEndpointName& sender);
    void apply_midi(const osc::ReceivedMessage& message);
    void apply_sync(const osc::ReceivedMessage& message, const wxString& message_id);
    void apply_to_widget(const osc::ReceivedMessage& message, const wxString& address,
                         const wxString& message_id);
    bool load_state_blob(const void* data, std::size_t size);
    std::uint32_t local_address_towards(std::uint32_t sender);

    void send_livesign();
    void send_state();
    void send_patch();
    void send_values();
    void broadcast_time_signal();

    zvt_oschost* host;
    zvt_oscstate* state;
    std::map<wxString, float> last_sent_values;
    zvt_oscsender sender;
    // The host's running time at the last live sign.
    std::int64_t last_livesign_runtime_ms = 0;
    zvt_oschostfilter allowed;
    std::uint32_t bind_address = 0;
    std::mutex queue_lock;
    std::vector<packet> queue;
    std::map<std::uint32_t, std::uint32_t> timesync_peers;
    TiXmlDocument state_document;
    std::atomic<long> dropped_packets{0};
    long dropped_messages = 0;
    // Answers the questions a peer's request raises, while it is handled.
    zvt_peeranswerer peer_answers;
    // What every paint's pass reads, looked up by text only after a change.
    zvt_cachedsetting<bool> receive_setting{"/osc/", "receive", false};
    zvt_cachedsetting<bool> dump_setting{"/osc/", "dump_received", false};
    zvt_cachedsetting<bool> timesync_setting{"/osc/broadcast/", "timesync", false};
    zvt_cachedsetting<bool> sendingreply_setting{"/osc/", "sendingreply", false};
    zvt_cachedsetting<bool> send_setting{"/osc/", "send", false};
    // Last, so it stops before anything it queues into goes.
    std::unique_ptr<zvt_oscthread> thread;
};
