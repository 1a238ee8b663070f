/*
 * Packets enter through queue_packet into a bounded queue guarded by queue_lock. process_received
 * swaps that queue out under the lock and dispatches each packet with settings read once for the
 * pass. After a well-formedness check, bundles are flattened and each message is routed by address
 * to DMX, MIDI, time following, clock sync or a resolved widget. After dispatch the same call
 * sends the live sign, the state and the time signal as each setting allows. Peer addresses and
 * ports are read from zvt_config at every send. The constructor enters the reply-peer registry
 * first and starts the listening thread only when receiving is enabled.
 */
#include "control/zvt_osc.h"

#include "control/zvt_iodmx.h"
#include "control/zvt_iomidi.h"
#include "control/zvt_oschost.h"
#include "control/zvt_oscpacketcheck.h"
#include "control/zvt_oscstate.h"
#include "control/zvt_oscthread.h"
#include "core/zvt_canvasclock.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "core/zvt_xmlfile.h"
#include "media/zvt_framecache.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetresolver.h"

#include <lzf.h>
#include <oscpack/ip/UdpSocket.h>
#include <oscpack/osc/OscOutboundPacketStream.h>
#include <oscpack/osc/OscReceivedElements.h>
#include <wx/log.h>

#include <climits>
#include <cstring>
#include <thread>

namespace {

// Used for any peer whose address the configuration does not give.
const char* const default_peer = "192.168.1.2";

// "MSGID" followed by a decimal integer, optionally signed, and nothing else.
bool is_message_id(const char* text) {
    // "MSGID42" and "MSGID-7" pass; "MSGID", "MSGID+" and "MSGID4a" do not.
    if (std::strncmp(text, "MSGID", 5) != 0)
        return false;
    const char* digits = text + 5;
    if (*digits == '+' || *digits == '-')
        ++digits;
    if (*digits == '\0')
        return false;
    for (; *digits; ++digits)
        if (*digits < '0' || *digits > '9')
            return false;
    return true;
}

int clamp_to_int(std::int64_t value) {
    // For example 3000000000 becomes INT_MAX. This keeps wide counters and differences within an
    // int32 argument.
    return int(std::max<std::int64_t>(INT_MIN, std::min<std::int64_t>(INT_MAX, value)));
}

// An argument of the wrong type where a typed one is read ends that message.
struct t_argument_error {};

// Moves the iterator past the argument it reads. Callers check the argument count first, so the
// iterator never passes the end.
std::int32_t int32_argument(osc::ReceivedMessageArgumentIterator& arg) {
    if (!arg->IsInt32())
        throw t_argument_error();
    return (arg++)->AsInt32Unchecked();
}

} // namespace

zvt_osc::zvt_osc(zvt_oschost* host, zvt_oscstate* state) : host(host), state(state) {
    zvt_replypeer::enter(this);
    Singleton<zvt_config>::scoped store;
    // Entries the filter rejects are reported one at a time and left out; the rest still apply.
    allowed = zvt_oschostfilter(store->get_string("/osc/receiving/", "allowhosts", "").ToStdString());
    for (const std::string& entry : allowed.rejected())
        report_error("OSC: ignored allowhosts entry " + entry);
    // With receiving off no thread exists, and is_listening stays false.
    if (!store->get_bool("/osc/", "receive", false))
        return;
    const int port = store->get_int("/osc/receiving/", "port", 7000);
    // The default -1 becomes 0xFFFFFFFF in the cast. The same value binds the probe in
    // local_address_towards.
    bind_address = std::uint32_t(store->get_int("/osc/receiving/", "address", -1));
    thread = std::make_unique<zvt_oscthread>(*this, IpEndpointName(bind_address, port));
}

zvt_osc::~zvt_osc() {
    zvt_replypeer::withdraw(this);
    // Withdrawn from the registry first, then the listening thread is destroyed.
    thread.reset();
}

bool zvt_osc::is_listening() const {
    return thread && thread->is_listening();
}

std::size_t zvt_osc::get_queued_packets() {
    std::lock_guard<std::mutex> guard(queue_lock);
    return queue.size();
}

// ---- receiving ----

void zvt_osc::queue_packet(const char* data, int size, const IpEndpointName& sender) {
    // Empty packets and packets from senders the filter refuses are counted and dropped before the
    // lock is taken.
    if (size <= 0 || !allowed.allows(std::uint32_t(sender.address))) {
        ++dropped_packets;
        return;
    }
    packet received;
    received.data.assign(data, data + size);
    received.sender_address = std::uint32_t(sender.address);
    received.sender_port = sender.port;
    std::lock_guard<std::mutex> guard(queue_lock);
    // Once max_queued packets wait, each newer one is counted and dropped.
    if (queue.size() >= max_queued) {
        ++dropped_packets;
        return;
    }
    queue.push_back(std::move(received));
}

void zvt_osc::process_received() {
    std::vector<packet> taken;
    {
        std::lock_guard<std::mutex> guard(queue_lock);
        // The lock is held only for the swap. Packets that arrive during dispatch wait for the
        // next call.
        taken.swap(queue);
    }
    t_pass pass;
    // Each packet of one pass sees the same settings, even if they change meanwhile.
    pass.receive = receive_setting.get();
    pass.dump = dump_setting.get();
    pass.timesync = timesync_setting.get();
    for (const packet& received : taken)
        dispatch_packet(received, pass);
    // During shutdown packets are still drained, but dispatch_message ignores their messages and
    // nothing is sent.
    if (shutting_down)
        return;
    if (sendingreply_setting.get())
        send_livesign();
    if (send_setting.get())
        send_state();
    // With a host, the time signal goes out only while its clock hold count is 0.
    if (pass.timesync && (!host || host->get_clock_hold() == 0))
        broadcast_time_signal();
}

void zvt_osc::dispatch_packet(const packet& received, const t_pass& pass) {
    // Malformed packets count as dropped packets; errors inside a single message count as dropped
    // messages.
    if (!zvt_oscpacketcheck::is_well_formed(received.data.data(), received.data.size())) {
        ++dropped_packets;
        return;
    }
    const IpEndpointName sender(received.sender_address, received.sender_port);
    // A peer's request must not wait for someone at the screen.
    const zvt_questions::scoped_answerer answering(peer_answers);
    try {
        osc::ReceivedPacket parsed(received.data.data(),
                                   osc::osc_bundle_element_size_t(received.data.size()));
        if (parsed.IsBundle())
            dispatch_bundle(osc::ReceivedBundle(parsed), sender, pass);
        else
            dispatch_message(osc::ReceivedMessage(parsed), sender, pass);
    } catch (const osc::Exception&) {
        ++dropped_packets;
    }
}

// Time tags are not honoured: everything a bundle holds applies now, nested
// bundles in place, depth first.
void zvt_osc::dispatch_bundle(const osc::ReceivedBundle& bundle, const IpEndpointName& sender,
                              const t_pass& pass) {
    for (auto element = bundle.ElementsBegin(); element != bundle.ElementsEnd(); ++element) {
        if (element->IsBundle())
            dispatch_bundle(osc::ReceivedBundle(*element), sender, pass);
        else
            dispatch_message(osc::ReceivedMessage(*element), sender, pass);
    }
}

void zvt_osc::dispatch_message(const osc::ReceivedMessage& message, const IpEndpointName& sender,
                               const t_pass& pass) {
    if (shutting_down || !pass.receive)
        return;
    const wxString address = wxString::FromUTF8(message.AddressPattern());
    if (pass.dump)
        log_status("OSC received " + address);
    try {
        // Matched anywhere in the address, e.g. "/a/zvt/io/dmx"; apply_dmx then checks the last
        // segment.
        if (address.Contains("/zvt/io/"))
            apply_dmx(message, address);
        else if (address == "/zvt/broadcast") {
            if (pass.timesync)
                apply_time_signal(message, sender);
        } else if (address == "/zvt/midi")
            apply_midi(message);
        else {
            wxString message_id;
            auto first = message.ArgumentsBegin();
            // Only a first string argument in the MSGID form counts as an id. Otherwise it stays
            // an ordinary argument.
            if (first != message.ArgumentsEnd() && first->IsString() &&
                is_message_id(first->AsStringUnchecked()))
                message_id = first->AsStringUnchecked();
            if (address == "/zvt/sync")
                apply_sync(message, message_id);
            else
                apply_to_widget(message, address, message_id);
        }
    } catch (const t_argument_error&) {
        ++dropped_messages;
    } catch (const osc::Exception&) {
        ++dropped_messages;
    } catch (...) {
        // Any other exception is only logged and not counted.
        wxLogDebug("exception while dispatching OSC to %s", address);
    }
}

void zvt_osc::apply_dmx(const osc::ReceivedMessage& message, const wxString& address) {
    // Exactly int32 universe, int32 channel and float value. A wrong count is ignored without
    // counting; a wrong type throws and counts as a dropped message.
    if (message.ArgumentCount() != 3)
        return;
    auto arg = message.ArgumentsBegin();
    const std::int32_t universe = int32_argument(arg);
    const std::int32_t channel = int32_argument(arg);
    if (!arg->IsFloat())
        throw t_argument_error();
    const float value = arg->AsFloatUnchecked();
    // Compared case-insensitively, so "/zvt/io/DMX" is sent as well.
    if (address.AfterLast('/').Lower() == "dmx" && global_iodmx)
        global_iodmx->send(universe, channel, value);
}

// Of machines that send each other time signals, each follows the one with
// the lowest address; its own broadcasts come back with an equal one.
void zvt_osc::apply_time_signal(const osc::ReceivedMessage& message, const IpEndpointName& sender) {
    if (message.ArgumentCount() != 2)
        return;
    auto arg = message.ArgumentsBegin();
    if (!arg->IsString() || std::strcmp(arg->AsStringUnchecked(), "time_signal") != 0)
        return;
    ++arg;
    if (!arg->IsInt64())
        return;
    const std::int64_t time = arg->AsInt64Unchecked();
    const std::uint32_t from = std::uint32_t(sender.address);
    auto peer = timesync_peers.find(from);
    // The local address toward each sender is probed once and cached.
    if (peer == timesync_peers.end())
        peer = timesync_peers.emplace(from, local_address_towards(from)).first;
    // A time past what the clock counts is held at its end, not wrapped.
    if (peer->second > from && host)
        host->set_clock(zvt_canvasclock::outside_ms(double(time)));
}

// Asked on a socket of its own, bound where the receiver listens, so the
// listening socket is never connected away from its peers. The probe is
// bound on every setting, every interface too: oscpack asserts, and so ends
// the program, when an unbound socket is asked for its local endpoint.
std::uint32_t zvt_osc::local_address_towards(std::uint32_t peer) {
    try {
        UdpSocket probe;
        probe.Bind(IpEndpointName(bind_address, IpEndpointName::ANY_PORT));
        // Port 9 only selects the route; resolving a UDP endpoint this way sends nothing.
        return std::uint32_t(probe.LocalEndpointFor(IpEndpointName(peer, 9)).address);
    } catch (const std::exception&) {
        // Without a route nobody is followed.
        return 0;
    }
}

// Only whole int32 words are time code; another type is no MIDI message.
void zvt_osc::apply_midi(const osc::ReceivedMessage& message) {
    // Exactly four int32 arguments. A wrong count is ignored; a wrong type counts as a dropped
    // message.
    if (message.ArgumentCount() != 4)
        return;
    auto arg = message.ArgumentsBegin();
    int words[4];
    for (int& word : words)
        word = int32_argument(arg);
    if (global_iomidi)
        global_iomidi->inject_message(words[0], words[1], words[2], words[3]);
}

void zvt_osc::apply_sync(const osc::ReceivedMessage& message, const wxString& message_id) {
    auto arg = message.ArgumentsBegin();
    // The id is skipped to reach the requested time.
    if (!message_id.empty())
        ++arg;
    double asked = 0.0;
    // A missing argument, or one that is neither float nor int32, asks for 0.
    if (arg != message.ArgumentsEnd()) {
        if (arg->IsFloat())
            asked = arg->AsFloatUnchecked();
        else if (arg->IsInt32())
            asked = arg->AsInt32Unchecked();
    }
    const int request = zvt_canvasclock::outside_ms(asked);
    if (host)
        host->set_clock(request);
    const std::int64_t runtime = host ? host->get_runtime_ms() : 0;
    char buffer[packet_capacity];
    osc::OutboundPacketStream answer(buffer, sizeof buffer);
    answer << osc::BeginBundle(1) << osc::BeginMessage("/zvt/reply");
    if (!message_id.empty())
        answer << message_id.utf8_str().data();
    // The reply carries runtime minus the requested time, e.g. 50000 - 2000 = 48000, clamped to
    // int32.
    answer << "/zvt/sync" << osc::TimeTag(1) << osc::int32(clamp_to_int(runtime - request)) << osc::EndMessage
           << osc::EndBundle;
    send_to_reply_peer(answer);
}

void zvt_osc::apply_to_widget(const osc::ReceivedMessage& message, const wxString& address,
                              const wxString& message_id) {
    Singleton<zvt_widgetresolver>::scoped resolver;
    zvt_widget* widget = resolver->resolve(address).get();
    if (!widget) {
        report_error("could not resolve " + address);
        return;
    }
    // The widget gets the message first. Only when it declines is a blob taken as a compressed
    // track state.
    if (widget->receive_osc(message, message_id))
        return;
    auto arg = message.ArgumentsBegin();
    if (!message_id.empty())
        ++arg;
    if (arg == message.ArgumentsEnd())
        return;
    if (arg->IsBlob()) {
        const void* data = nullptr;
        osc::osc_bundle_element_size_t size = 0;
        arg->AsBlobUnchecked(data, size);
        if (!load_state_blob(data, std::size_t(size)))
            ++dropped_messages;
        return;
    }
    report_error("could not handle unknown command to " + address);
}

bool zvt_osc::load_state_blob(const void* data, std::size_t size) {
    // The buffer has room for max_state_bytes plus a terminating zero. A result of 0 covers both
    // corrupt input and output that does not fit.
    std::vector<char> text(max_state_bytes + 1, '\0');
    const unsigned int length = lzf_decompress(data, unsigned(size), text.data(), max_state_bytes);
    if (length == 0)
        return false;
    // A peer's bytes get the same guards as a document from disk: nesting,
    // NUL bytes, encoding.
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::parse(std::string(text.data(), length), document, error))
        return false;
    // A document without this root or a Track in it still counts as loaded, with nothing applied.
    const TiXmlElement* patch = document.FirstChildElement("ZentravisPatch_V2_0");
    const TiXmlElement* track = patch ? patch->FirstChildElement("Track") : nullptr;
    if (track && state)
        state->load_active_track_xml(*track);
    return true;
}

// ---- sending ----

void zvt_osc::send_to_reply_peer(const osc::OutboundPacketStream& packet) {
    Singleton<zvt_config>::scoped store;
    const int port = store->get_int("/osc/sendingreply/", "port", 7003);
    // Read at each send, so a change in the configuration applies to the next packet.
    const std::uint32_t address =
        sender.peer_address(store->get_string("/osc/sendingreply/", "address", default_peer));
    sendCore(packet.Data(), packet.Size(), port, address);
}

void zvt_osc::send_to_sending_peer(const osc::OutboundPacketStream& packet) {
    Singleton<zvt_config>::scoped store;
    const int port = store->get_int("/osc/sending/", "port", 7001);
    const std::uint32_t address =
        sender.peer_address(store->get_string("/osc/sending/", "address", default_peer));
    sendCore(packet.Data(), packet.Size(), port, address);
}

void zvt_osc::sendCore(const char* data, std::size_t size, int port, std::uint32_t address) {
    sender.send(data, size, address, port);
}

// Timed by the program's running, not by the clock: a peer that sets the
// clock ahead or back must not silence the live signs meanwhile.
void zvt_osc::send_livesign() {
    if (!host)
        return;
    const std::int64_t running = host->get_runtime_ms();
    // A sign goes out only when strictly more than livesign_interval_ms of running time has passed
    // since the last one.
    if (running - last_livesign_runtime_ms <= livesign_interval_ms)
        return;
    last_livesign_runtime_ms = running;
    const int now = frame_time_ms;
    int width = 0, height = 0;
    host->get_output_size(width, height);
    char buffer[packet_capacity];
    osc::OutboundPacketStream sign(buffer, sizeof buffer);
    // Fields in order: frame time, frame counter, cache bytes clamped to int32, a fixed 0.0,
    // hardware thread count, output width and output height.
    sign << osc::BeginBundle(1) << osc::BeginMessage("/zvt/reply") << "livesign" << osc::int32(now)
         << osc::int32(frame_counter) << osc::int32(clamp_to_int(zvt_framecache::bytes())) << 0.0f
         << osc::int32(std::thread::hardware_concurrency()) << osc::int32(width) << osc::int32(height)
         << osc::EndMessage << osc::EndBundle;
    send_to_reply_peer(sign);
}

// A building error ends this paint's state sending; the patch, whose flag
// is already cleared, waits for the next change.
void zvt_osc::send_state() {
    try {
        // The flag is cleared before sending, so a patch whose sending fails is not retried until
        // the state changes again.
        if (state_pending.exchange(false))
            send_patch();
        send_values();
    } catch (const std::exception& error) {
        wxLogDebug("zvt_osc::send_state: %s", error.what());
    }
}

void zvt_osc::send_patch() {
    TiXmlElement track("Track");
    if (state)
        state->save_active_track_layers(track);
    state_document.Clear();
    TiXmlElement root("ZentravisPatch_V2_0");
    root.InsertEndChild(track);
    state_document.InsertEndChild(root);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    state_document.Accept(&printer);
    const std::string text = printer.Str();
    // Sized at twice the text plus 16. lzf_compress returns 0 when the output does not fit, which
    // throws below, and send_state catches it.
    std::vector<char> packed(text.size() * 2 + 16);
    const unsigned int packed_size =
        lzf_compress(text.data(), unsigned(text.size()), packed.data(), unsigned(packed.size()));
    if (packed_size == 0)
        throw std::runtime_error("the patch does not compress");
    char buffer[packet_capacity];
    osc::OutboundPacketStream message(buffer, sizeof buffer);
    message << osc::BeginBundle(1) << osc::BeginMessage("/zvt/trackmanager")
            << osc::Blob(packed.data(), osc::osc_bundle_element_size_t(packed_size)) << osc::EndMessage
            << osc::EndBundle;
    send_to_sending_peer(message);
}

// Sent values are remembered, so a control goes out again only when it
// changed; what does not fit this paint goes out in the next ones.
void zvt_osc::send_values() {
    std::map<wxString, float> values;
    if (state)
        state->collect_values("/zvt/", values);
    char buffer[packet_capacity];
    osc::OutboundPacketStream bundle(buffer, sizeof buffer);
    bundle << osc::BeginBundle(1);
    bool any = false;
    for (const auto& entry : values) {
        // Checked before each message, so the bundle can pass the limit by one message. The map
        // runs in address order, so earlier addresses go first in every paint.
        if (bundle.Size() > values_packet_limit)
            break;
        auto last = last_sent_values.find(entry.first);
        if (last != last_sent_values.end() && last->second == entry.second)
            continue;
        // Values skipped by the size check were never recorded, so they still differ from
        // last_sent_values and go out in a later paint.
        last_sent_values[entry.first] = entry.second;
        bundle << osc::BeginMessage(entry.first.utf8_str().data()) << entry.second << osc::EndMessage;
        any = true;
    }
    bundle << osc::EndBundle;
    if (any)
        send_to_sending_peer(bundle);
}

void zvt_osc::broadcast_time_signal() {
    Singleton<zvt_config>::scoped store;
    const int rate = std::max(1, store->get_int("/performance/", "framerate", 25));
    // One frame ahead of the current frame time, e.g. 25 fps adds 40 ms. A configured rate below 1
    // counts as 1.
    const std::int64_t value = std::int64_t(frame_time_ms.load()) + 1000 / rate;
    // Sent to the port of /osc/sending/, at the address configured under /osc/broadcast/.
    const int port = store->get_int("/osc/sending/", "port", 7001);
    const std::uint32_t address =
        sender.peer_address(store->get_string("/osc/broadcast/", "address", default_peer));
    char buffer[packet_capacity];
    osc::OutboundPacketStream signal(buffer, sizeof buffer);
    signal << osc::BeginBundle(1) << osc::BeginMessage("/zvt/broadcast") << "time_signal" << osc::int64(value)
           << osc::EndMessage << osc::EndBundle;
    sendCore(signal.Data(), signal.Size(), port, address);
}
