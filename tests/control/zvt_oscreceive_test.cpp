/*
 * Tests the OSC receiver end to end: each test sets options in the fixture's store, calls start(),
 * sends datagrams from a peer socket to the receiver's port and then paints, so that queued
 * packets are dispatched to widgets such as zvt_oscslider or to the clock, DMX, MIDI and track
 * manager hooks. The helpers build raw packets (single-float messages, hand-built bundles,
 * messages carrying an LZF-packed blob) and decode the first message of a reply into "tag:value"
 * text for comparison. Globals swapped in by a test are restored before it returns. The
 * dropped-packet and dropped-message counters and the error log show which failures are silently
 * counted and which are reported.
 */
#include "zvt_fakemidiports.h"
#include "zvt_oscfixture.h"
#include "control/zvt_receiveraddresses.h"
#include "zvt_resolverworld.h"
#include "zvt_testenv.h"

#include "composition/zvt_set.h"

#include "composition/zvt_trackmanager.h"
#include "control/zvt_iodmx.h"
#include "control/zvt_iomidi.h"

#include <lzf.h>

#include <chrono>
#include <climits>
#include <cmath>

namespace {

using zvt_osc_receive = zvt_oscfixture;

// Builds a message to the address with exactly one float argument.
std::string float_to(const char* address, float value) {
    return zvt_oscmsg(address, [&](osc::OutboundPacketStream& s) { s << value; });
}

std::string bundle_of(const std::vector<std::string>& elements) {
    // The header is "#bundle" padded with NUL to 8 bytes, then an 8-byte time tag whose value is
    // 1, the OSC "immediately" tag, so 16 bytes in all.
    std::string bundle = std::string("#bundle\0", 8) + std::string(7, '\0') + "\1";
    for (const std::string& element : elements) {
        const std::uint32_t size = std::uint32_t(element.size());
        // Each element is prefixed by its size as 4 big-endian bytes (a 20-byte message gets 00 00
        // 00 14). An element may itself be a bundle, which is how nested bundles are built.
        bundle += std::string{char(size >> 24), char(size >> 16), char(size >> 8), char(size)} + element;
    }
    return bundle;
}

// The first message of a bundle (or the message) received, with its arguments
// as text: "s:livesign i:40 f:0 ...".
struct t_reply {
    std::string address;
    std::vector<std::string> arguments;
};
// Only the first element of a bundle is read, and it is taken to be a message. Argument types not
// handled below (a blob, for one) keep an empty value and come out as "b:".
t_reply first_message(const std::string& bytes) {
    osc::ReceivedPacket packet(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
    const osc::ReceivedMessage message =
        packet.IsBundle() ? osc::ReceivedMessage(*osc::ReceivedBundle(packet).ElementsBegin())
                          : osc::ReceivedMessage(packet);
    t_reply reply;
    reply.address = message.AddressPattern();
    for (auto arg = message.ArgumentsBegin(); arg != message.ArgumentsEnd(); ++arg) {
        const char tag = arg->TypeTag();
        std::string value;
        if (arg->IsString())
            value = arg->AsString();
        else if (arg->IsInt32())
            value = std::to_string(arg->AsInt32());
        else if (arg->IsFloat())
            value = std::to_string(arg->AsFloat());
        else if (arg->IsInt64())
            value = std::to_string(arg->AsInt64());
        else if (arg->IsTimeTag())
            value = std::to_string(arg->AsTimeTag());
        // The type tag is kept even when the value is empty, so an unhandled type still shows in
        // the comparison.
        reply.arguments.push_back(std::string(1, tag) + ":" + value);
    }
    return reply;
}

// The buffer of twice the input plus 64 bytes leaves lzf_compress room even for text that does not
// shrink; if the output still does not fit, lzf_compress returns 0 and the result is empty.
std::string packed(const std::string& text) {
    std::vector<char> out(text.size() * 2 + 64);
    const unsigned size = lzf_compress(text.data(), unsigned(text.size()), out.data(), unsigned(out.size()));
    return std::string(out.data(), size);
}

// Wraps the bytes as the single blob argument of a message, the form in which state is received.
std::string blob_to(const char* address, const std::string& blob) {
    return zvt_oscmsg(address, [&](osc::OutboundPacketStream& s) {
        s << osc::Blob(blob.data(), osc::osc_bundle_element_size_t(blob.size()));
    });
}

// Within one paint, two floats to the same address both apply in turn, so the later one is what
// remains.
TEST_F(zvt_osc_receive, PacketsOfOnePaintApplyInArrivalOrder) {
    start();
    zvt_oscslider slider("/zvt/slider");
    send_and_paint({float_to("/zvt/slider", 0.2f), float_to("/zvt/slider", 0.8f)});
    EXPECT_FLOAT_EQ(slider.get_value(), 0.8f);

    std::vector<std::string> log;
    zvt_oscslider a("/zvt/a", &log), b("/zvt/b", &log), c("/zvt/c", &log), d("/zvt/d", &log);
    // The inner bundle holds a message and a further bundle, giving three levels for the
    // flattening check.
    const std::string nested = bundle_of({float_to("/zvt/b", 0.5f), bundle_of({float_to("/zvt/c", 0.25f)})});
    send_and_paint({bundle_of({float_to("/zvt/a", 0.1f), nested, float_to("/zvt/d", 0.3f)}),
                    float_to("/zvt/a", 0.9f), zvt_oscmsg("/zvt/b")});
    // Bundle elements are applied depth first in their written order (a, then b and c from the
    // nested bundles, then d), before the later packets. The message to /zvt/b with no argument
    // shows up as 1.0.
    EXPECT_EQ(log, (std::vector<std::string>{"/zvt/a=0.100000", "/zvt/b=0.500000", "/zvt/c=0.250000",
                                             "/zvt/d=0.300000", "/zvt/a=0.900000", "/zvt/b=1.000000"}));
}

// Each answer is /zvt/reply carrying an echoed MSGID id when one was given, then "/zvt/sync", time
// tag 1 and 60000 less the adopted time: 1234.9 truncates to 1234 and gives 58766, 5000 gives
// 55000. Negative, text, missing or NaN arguments adopt 0. An id is MSGID followed by digits,
// which may be signed and as many as 30; a bare MSGID or trailing letters are no id.
TEST_F(zvt_osc_receive, SyncSetsTheClockAndAnswersWithTheStopwatchLessTheRequest) {
    start();
    struct t_case {
        const char* label;
        std::function<void(osc::OutboundPacketStream&)> arguments;
        int clock;
        std::vector<std::string> answer;
    };
    const std::vector<t_case> cases = {
        {"float truncated", [](auto& s) { s << 1234.9f; }, 1234, {"s:/zvt/sync", "t:1", "i:58766"}},
        {"negative", [](auto& s) { s << -5; }, 0, {"s:/zvt/sync", "t:1", "i:60000"}},
        {"string", [](auto& s) { s << "soon"; }, 0, {"s:/zvt/sync", "t:1", "i:60000"}},
        {"no argument", [](auto&) {}, 0, {"s:/zvt/sync", "t:1", "i:60000"}},
        {"with id",
         [](auto& s) { s << "MSGID17" << 5000; },
         5000,
         {"s:MSGID17", "s:/zvt/sync", "t:1", "i:55000"}},
        {"signed id",
         [](auto& s) { s << "MSGID-3" << 7; },
         7,
         {"s:MSGID-3", "s:/zvt/sync", "t:1", "i:59993"}},
        {"30-digit id",
         [](auto& s) { s << "MSGID123456789012345678901234567890" << 9; },
         9,
         {"s:MSGID123456789012345678901234567890", "s:/zvt/sync", "t:1", "i:59991"}},
        {"bare MSGID is no id", [](auto& s) { s << "MSGID" << 5000; }, 0, {"s:/zvt/sync", "t:1", "i:60000"}},
        {"MSGID and a letter", [](auto& s) { s << "MSGID1a" << 5000; }, 0, {"s:/zvt/sync", "t:1", "i:60000"}},
        {"huge float clamped",
         [](auto& s) { s << 1e20f; },
         zvt_canvasclock::max_outside_ms,
         {"s:/zvt/sync", "t:1",
          "i:" + std::to_string(60000 - std::int64_t(zvt_canvasclock::max_outside_ms))}},
        {"int32 max clamped",
         [](auto& s) { s << INT_MAX; },
         zvt_canvasclock::max_outside_ms,
         {"s:/zvt/sync", "t:1",
          "i:" + std::to_string(60000 - std::int64_t(zvt_canvasclock::max_outside_ms))}},
        {"NaN", [](auto& s) { s << std::nanf(""); }, 0, {"s:/zvt/sync", "t:1", "i:60000"}},
    };
    for (const t_case& c : cases) {
        // Setting a clock unlike any expected value means a case expecting 0 proves the sync wrote
        // 0 rather than leaving the clock alone.
        host.clock.set(1234567);
        send_and_paint(zvt_oscmsg("/zvt/sync", c.arguments));
        EXPECT_EQ(host.clock.get(), c.clock) << c.label;
        // Every sync, even one that adopts 0, holds the clock for hold_ticks.
        EXPECT_EQ(host.clock.get_hold(), zvt_canvasclock::hold_ticks) << c.label;
        std::string bytes;
        ASSERT_TRUE(reply.receive(bytes)) << c.label;
        const t_reply answer = first_message(bytes);
        EXPECT_EQ(answer.address, "/zvt/reply") << c.label;
        EXPECT_EQ(answer.arguments, c.answer) << c.label;
    }
}

// A timecode of four int32 words adopts 3723400 ms, which is 1 h 2 min 3 s 400 ms.
TEST_F(zvt_osc_receive, MidiTimeCodeOfFourInt32WordsSetsTheClock) {
    auto midi_state = std::make_shared<zvt_fakemidiports::t_state>();
    // The MIDI layer is built on the fixture's clock with fake ports and installed as
    // global_iomidi before start(), so the receiver reaches it.
    zvt_iomidi midi(&host.clock, std::make_unique<zvt_fakemidiports>(midi_state));
    zvt_iomidi* saved = global_iomidi;
    global_iomidi = &midi;
    start();
    send_and_paint(zvt_oscmsg("/zvt/midi", [](auto& s) { s << 2560 << 768 << 512 << 33554688; }));
    EXPECT_EQ(host.clock.get(), 3723400);
    // Setting the clock to 1 makes any timecode adopted from the malformed messages below visible.
    host.clock.set(1);
    const long dropped = osc->get_dropped_messages();
    // A float word, a string word and only three words: none of these moves the clock, and only
    // two of the three are counted as dropped messages.
    send_and_paint({zvt_oscmsg("/zvt/midi", [](auto& s) { s << 2560.0f << 768 << 512 << 33554688; }),
                    zvt_oscmsg("/zvt/midi", [](auto& s) { s << 2560 << "768" << 512 << 33554688; }),
                    zvt_oscmsg("/zvt/midi", [](auto& s) { s << 2560 << 768 << 512; })});
    EXPECT_EQ(host.clock.get(), 1);
    EXPECT_EQ(osc->get_dropped_messages(), dropped + 2);
    // Restored so that later tests do not reach this local MIDI object after it is destroyed.
    global_iomidi = saved;
}

// Records each DMX send as "universe/channel=value" and always reports success, so the test sees
// exactly which messages got through.
class zvt_recordingdmx : public zvt_iodmx {
public:
    bool send(int universe, int channel, float value) override {
        sent.push_back(std::to_string(universe) + "/" + std::to_string(channel) + "=" +
                       std::to_string(value));
        return true;
    }
    std::vector<std::string> sent;
};

// Only the lowercase /zvt/io/dmx with int, int and float arguments sends. Of the four other
// messages, two are counted as dropped messages and none is logged as an error.
TEST_F(zvt_osc_receive, DmxAddressesSendOnlyThreeTypedArguments) {
    zvt_recordingdmx dmx;
    zvt_iodmx* saved = global_iodmx;
    global_iodmx = &dmx;
    start();
    send_and_paint({zvt_oscmsg("/zvt/io/DMX", [](auto& s) { s << 0 << 5 << 0.5f; }),
                    zvt_oscmsg("/zvt/io/dmx", [](auto& s) { s << 0 << 5; }),
                    zvt_oscmsg("/zvt/io/dmx", [](auto& s) { s << 0 << 5.0f << 0.5f; }),
                    zvt_oscmsg("/zvt/io/dmx", [](auto& s) { s << 0 << 5 << 1; }),
                    zvt_oscmsg("/zvt/io/midi", [](auto& s) { s << 0 << 6 << 0.5f; })});
    EXPECT_EQ(dmx.sent, (std::vector<std::string>{"0/5=0.500000"}));
    EXPECT_EQ(osc->get_dropped_messages(), 2);
    EXPECT_EQ(error_count(), 0);
    global_iodmx = saved;
}

TEST_F(zvt_osc_receive, TimeSignalsAreAdoptedOnlyFromLowerAddresses) {
    store->set_int("/osc/receiving/", "address", int(0x7f000005));
    store->set_bool("/osc/broadcast/", "timesync", true);
    start();
    const std::string signal =
        zvt_oscmsg("/zvt/broadcast", [](auto& s) { s << "time_signal" << osc::int64(777); });
    struct t_case {
        const char* from;
        int clock;
    };
    for (const t_case& c : {t_case{"127.0.0.6", 0}, t_case{"127.0.0.5", 0}, t_case{"127.0.0.4", 777}}) {
        host.clock.set(0);
        // The peer sends from the given source address to the receiver's port on 127.0.0.5.
        zvt_oscpeer peer(c.from);
        peer.send(port, signal, "127.0.0.5");
        // Waits until the packet is queued, since the paint dispatches only what has already
        // arrived.
        wait_queued(1);
        paint();
        EXPECT_EQ(host.clock.get(), c.clock) << c.from;
    }
    // A time the clock cannot count is held at its ends, not wrapped.
    struct t_far {
        std::int64_t time;
        int clock;
    };
    for (const t_far far :
         {t_far{(std::int64_t(1) << 32) + 777, zvt_canvasclock::max_outside_ms}, t_far{-5, 0}}) {
        // Starting from 1 shows that the negative time really set the clock to 0.
        host.clock.set(1);
        zvt_oscpeer lower("127.0.0.4");
        lower.send(port,
                   zvt_oscmsg("/zvt/broadcast", [&](auto& s) { s << "time_signal" << osc::int64(far.time); }),
                   "127.0.0.5");
        wait_queued(1);
        paint();
        EXPECT_EQ(host.clock.get(), far.clock) << far.time;
    }
    // With timesync off, even a signal from the lower address is ignored.
    store->set_bool("/osc/broadcast/", "timesync", false);
    host.clock.set(0);
    zvt_oscpeer peer("127.0.0.4");
    peer.send(port, signal, "127.0.0.5");
    wait_queued(1);
    paint();
    EXPECT_EQ(host.clock.get(), 0) << "timesync off";
}

// Bound to every interface, as a fresh settings file has it, or to one
// address: the manager's own time signals, which come back through the
// sending port, and a peer's from the same address are ignored; it listens on.
TEST_F(zvt_osc_receive, TimeSignalsOfAnEqualAddressAreIgnoredOnEveryBindSetting) {
    store->set_bool("/osc/broadcast/", "timesync", true);
    // The sending port is the receiver's own port, so the manager's time signals loop back to it.
    store->set_int("/osc/sending/", "port", port);
    for (const std::uint32_t bind :
         {std::uint32_t(IpEndpointName::ANY_ADDRESS), std::uint32_t(INADDR_LOOPBACK)}) {
        SCOPED_TRACE(bind);
        store->set_int("/osc/receiving/", "address", int(bind));
        // Each bind setting gets a fresh receiver; the reset at the end of the loop ends it before
        // the next start.
        start();
        // The first paint sends a time signal, which must then arrive as a queued packet.
        paint();
        ASSERT_TRUE(wait_queued(1)) << "its own time signal did not come back";
        paint();
        std::vector<std::string> signals;
        for (const std::int64_t time : {std::int64_t(5000), INT64_MAX, INT64_MIN})
            signals.push_back(
                zvt_oscmsg("/zvt/broadcast", [&](auto& s) { s << "time_signal" << osc::int64(time); }));
        send_and_paint(signals);
        // A hold still at 0 shows that neither the looped-back signal nor 5000, INT64_MAX or
        // INT64_MIN from the same address was followed.
        EXPECT_EQ(host.clock.get_hold(), 0) << "a time signal was followed";
        EXPECT_TRUE(osc->is_listening());
        osc.reset();
    }
}

TEST_F(zvt_osc_receive, TheBindAddressIsHonoured) {
    store->set_int("/osc/receiving/", "address", int(0x7f000005));
    start();
    zvt_oscslider slider("/zvt/slider");
    zvt_oscpeer peer;
    peer.send(port, float_to("/zvt/slider", 0.5f), "127.0.0.1");
    EXPECT_FALSE(wait_queued(1));
    peer.send(port, float_to("/zvt/slider", 0.5f), "127.0.0.5");
    ASSERT_TRUE(wait_queued(1));
    paint();
    EXPECT_FLOAT_EQ(slider.get_value(), 0.5f);
}

// A packed patch sent to /zvt/trackmanager, or to a slider that leaves the blob, loads its layers
// into the active track both times.
TEST_F(zvt_osc_receive, StateBlobsLoadIntoTheActiveTrackThroughAnyWidgetThatLeavesThem) {
    zvt_trackmanager manager;
    zvt_trackmanager* saved = global_trackmanager;
    global_trackmanager = &manager;
    start();
    zvt_oscslider slider("/zvt/slider");
    const std::string patch = packed("<ZentravisPatch_V2_0><Track layers=\"mine\"/></ZentravisPatch_V2_0>");
    send_and_paint({blob_to("/zvt/trackmanager", patch), blob_to("/zvt/slider", patch)});
    EXPECT_EQ(tracks.loaded, (std::vector<std::string>{"mine", "mine"}));

    const std::string too_long = packed("<ZentravisPatch_V2_0><Track layers=\"" + std::string(40000, 'x') +
                                        "\"/></ZentravisPatch_V2_0>");
    // Unpacked bytes, a patch too long to unpack, text that is not XML, and XML with the wrong
    // root element: none loads, three are counted as dropped messages, and none is logged as an
    // error.
    send_and_paint({blob_to("/zvt/trackmanager", "not compressed at all"),
                    blob_to("/zvt/trackmanager", too_long),
                    blob_to("/zvt/trackmanager", packed("<<< not xml")),
                    blob_to("/zvt/trackmanager", packed("<Other><Track/></Other>"))});
    EXPECT_EQ(tracks.loaded.size(), 2u);
    EXPECT_EQ(osc->get_dropped_messages(), 3);
    EXPECT_EQ(error_count(), 0);
    global_trackmanager = saved;
}

// A state message is read with the guards of every other document: one that
// unpacks to thousands of open elements is refused as cheaply as a flat one
// of the same length is read, instead of holding the paint for seconds.
TEST_F(zvt_osc_receive, ADeeplyNestedStateIsRefusedAsCheaplyAsAFlatOneIsRead) {
    start();
    zvt_oscslider slider("/zvt/slider");
    const std::string head = "<ZentravisPatch_V2_0><Track>";
    // 10900 "<a>" opening tags is 32700 bytes; the flat patch below puts the same count of bytes
    // into one attribute, so both unpack to about the same length.
    const std::string deep = packed(head + zvt_testenv::repeated("<a>", 10900));
    const std::string flat = packed(head.substr(0, head.size() - 1) + " layers=\"" +
                                    std::string(10900 * 3 - 12, 'x') + "\"/></ZentravisPatch_V2_0>");
    ASSERT_LE(blob_to("/zvt/slider", deep).size(), 512u) << "a datagram of a few hundred bytes";
    // Four datagrams per kind make the timing less sensitive to one slow paint.
    const int count = 4;
    // Both kinds of datagram go through the same socket and paint; only the
    // reading of the state differs.
    const auto paint_time = [&](const std::string& blob) {
        zvt_oscpeer peer("127.0.0.1");
        // Counting from the current queue size lets the second call wait for exactly its own four
        // packets.
        const std::size_t before = osc->get_queued_packets();
        for (int i = 0; i < count; ++i)
            peer.send(port, blob_to("/zvt/slider", blob));
        EXPECT_TRUE(wait_queued(before + count));
        const auto start = std::chrono::steady_clock::now();
        paint();
        return std::chrono::steady_clock::now() - start;
    };
    const auto flat_time = paint_time(flat);
    ASSERT_EQ(tracks.loaded.size(), std::size_t(count)) << "the flat states load";
    const auto deep_time = paint_time(deep);
    EXPECT_EQ(tracks.loaded.size(), std::size_t(count)) << "the deep ones do not";
    EXPECT_EQ(osc->get_dropped_messages(), count);
    // The deep paint must take under 20 times the flat one plus 100 ms, which allows for timing
    // noise while still catching a paint held for seconds.
    EXPECT_LT(deep_time, 20 * flat_time + std::chrono::milliseconds(100))
        << "deep " << std::chrono::duration<double>(deep_time).count() << " s, flat "
        << std::chrono::duration<double>(flat_time).count() << " s";
}

// An address with no widget is reported as unresolved, and an argument the widget cannot take as
// an unknown command, each as one error.
TEST_F(zvt_osc_receive, UnknownAddressesAndUnhandledArgumentsAreReported) {
    start();
    zvt_oscslider slider("/zvt/slider");
    send_and_paint(zvt_oscmsg("/zvt/nosuch", [](auto& s) { s << 1.0f; }));
    EXPECT_EQ(last_error(), "could not resolve /zvt/nosuch");
    send_and_paint(zvt_oscmsg("/zvt/slider", [](auto& s) { s << "text"; }));
    EXPECT_EQ(last_error(), "could not handle unknown command to /zvt/slider");
    EXPECT_EQ(error_count(), 2);
}

TEST_F(zvt_osc_receive, OnlyAllowedSendersAreQueued) {
    store->set_string("/osc/receiving/", "allowhosts", "127.0.0.2, 127.0.1.0/24");
    start();
    zvt_oscslider slider("/zvt/slider");
    struct t_case {
        const char* from;
        bool taken;
    };
    for (const t_case& c : {t_case{"127.0.0.1", false}, t_case{"127.0.0.2", true}, t_case{"127.0.0.3", false},
                            t_case{"127.0.1.77", true}}) {
        slider.set_value(0.0f);
        zvt_oscpeer peer(c.from);
        peer.send(port, float_to("/zvt/slider", 0.5f));
        // A refused sender is never queued, so a fixed sleep is used instead of wait_queued.
        wxMilliSleep(50);
        paint();
        EXPECT_FLOAT_EQ(slider.get_value(), c.taken ? 0.5f : 0.0f) << c.from;
    }
    // The two refused datagrams are counted as dropped packets.
    EXPECT_EQ(osc->get_dropped_packets(), 2);
}

TEST_F(zvt_osc_receive, BadDatagramsAreDroppedAndCounted) {
    start();
    zvt_oscslider slider("/zvt/slider");
    const std::string good = float_to("/zvt/slider", 0.5f);
    std::string oversized = zvt_oscmsg(
        "/zvt/slider", [](auto& s) { s << 0.25f << osc::Blob(std::string(5000, 'b').data(), 5000); });
    // Plain text, a message cut short, a bundle cut at 24 bytes, a bundle whose element size runs
    // far past the datagram, a message with a 5000-byte blob, an empty address and an address
    // without a leading slash: each is dropped as a packet.
    send_and_paint(
        {"garbage bytes!", good.substr(0, good.size() - 4), bundle_of({good}).substr(0, 24),
         std::string("#bundle\0", 8) + std::string(8, '\0') + std::string("\xff\xff\xff\xf8", 4) + good,
         oversized, std::string("\0\0\0\0,f\0\0", 8) + std::string(4, '\0'),
         std::string("zvt/slider\0\0,f\0\0", 16) + std::string(4, '\0')});
    EXPECT_FLOAT_EQ(slider.get_value(), 0.0f);
    EXPECT_EQ(osc->get_dropped_packets(), 7);
    EXPECT_EQ(error_count(), 0) << "an address that names nothing is malformed, not unresolved";
    // A good datagram afterwards still applies, so bad input does not stop the receiver.
    send_and_paint(good);
    EXPECT_FLOAT_EQ(slider.get_value(), 0.5f);
}

// A flood larger than the queue keeps at most its bound; the rest is counted.
TEST_F(zvt_osc_receive, AFloodIsBoundedAndTheReceiverGoesOn) {
    // 100000 datagrams go out with no paint, so the queue has to cap itself at max_queued and
    // count the overflow as dropped packets.
    start();
    zvt_oscslider slider("/zvt/slider");
    zvt_oscpeer peer;
    const std::string datagram = float_to("/zvt/slider", 0.5f);
    for (int i = 0; i < 100000; ++i)
        peer.send(port, datagram);
    wxMilliSleep(300);
    EXPECT_LE(osc->get_queued_packets(), zvt_osc::max_queued);
    EXPECT_GT(osc->get_dropped_packets(), 0);
    // The packets that were kept still apply, and a later message gets through after the flood.
    paint();
    EXPECT_FLOAT_EQ(slider.get_value(), 0.5f);
    send_and_paint(float_to("/zvt/slider", 0.75f));
    EXPECT_FLOAT_EQ(slider.get_value(), 0.75f);
}

// With receive off, or while shutting_down is set, a paint applies nothing.
TEST_F(zvt_osc_receive, NothingIsDispatchedWhileShuttingDownOrWithReceiveOff) {
    start();
    zvt_oscslider slider("/zvt/slider");
    store->set_bool("/osc/", "receive", false);
    send_and_paint(float_to("/zvt/slider", 0.5f));
    EXPECT_FLOAT_EQ(slider.get_value(), 0.0f);
    store->set_bool("/osc/", "receive", true);
    shutting_down = true;
    send_and_paint(float_to("/zvt/slider", 0.5f));
    shutting_down = false;
    EXPECT_FLOAT_EQ(slider.get_value(), 0.0f);
    // The queue is left empty, so the packets do not apply later either.
    EXPECT_EQ(osc->get_queued_packets(), 0u);
}

// A second receiver on the same port reports an init error ending in the port hint within 3 s,
// does not listen, and process_received on it still returns normally.
TEST_F(zvt_osc_receive, ABusyPortIsReportedAndTheProgramRunsOn) {
    start();
    zvt_osc second(&host, &tracks);
    wxStopWatch waited;
    while (!last_error().StartsWith("OSC init error") && waited.Time() < 3000)
        wxMilliSleep(5);
    EXPECT_TRUE(last_error().StartsWith("OSC init error: ")) << last_error();
    EXPECT_TRUE(last_error().EndsWith(" (Port already in use?)")) << last_error();
    EXPECT_FALSE(second.is_listening());
    second.process_received();
}

// Made and gone at once, before its thread has a socket or while it makes one.
TEST_F(zvt_osc_receive, ShutDownRightAfterStartEndsTheThread) {
    // Thirty receivers are each made and destroyed at once; their threads must end, together
    // within 10 s.
    wxStopWatch took;
    for (int i = 0; i < 30; ++i)
        zvt_osc quick(&host, &tracks);
    EXPECT_LT(took.Time(), 10000);
}

// Needs the external oscsend tool on the path; a non-zero exit fails the test before anything is
// sent.
TEST_F(zvt_osc_receive, OscsendIsHeard) {
    start();
    zvt_oscslider slider("/zvt/slider");
    const std::string command = "oscsend 127.0.0.1 " + std::to_string(port) + " /zvt/slider f 0.625";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(wait_queued(1));
    paint();
    EXPECT_FLOAT_EQ(slider.get_value(), 0.625f);
}

} // namespace

namespace {

// Puts its own zvt_set in global_set for the length of each test and puts the previous one back in
// the destructor; the zvt_resolverworld member is built before the set.
class zvt_osc_examples : public zvt_oscfixture {
protected:
    zvt_osc_examples() : saved_set(global_set) { global_set = &set; }
    ~zvt_osc_examples() override { global_set = saved_set; }

    zvt_resolverworld world;
    zvt_set set{0};
    zvt_set* saved_set;
};

// Each offered address is applied by its widget, or reported with its
// address when it names none (the render widget has no aspect ratio) or its
// widget leaves the value.
TEST_F(zvt_osc_examples, EveryOfferedAddressIsAppliedOrReported) {
    // Each offered example address gets a float 0.5. Any that is reported must add exactly one
    // error of the two known kinds, exactly five are reported in all, and no packet is dropped.
    start();
    // A slider on /zvt/beatbutton gives that example address a widget to apply it.
    zvt_oscslider beat("/zvt/beatbutton");
    int reported = 0;
    for (const char* address : receiver_address_examples) {
        const int before = error_count();
        send_and_paint(zvt_oscmsg(address, [](auto& s) { s << 0.5f; }));
        if (error_count() == before)
            continue;
        ++reported;
        EXPECT_EQ(error_count(), before + 1) << address;
        EXPECT_TRUE(last_error() == wxString("could not resolve ") + address ||
                    last_error() == wxString("could not handle unknown command to ") + address)
            << address << ": " << last_error();
    }
    EXPECT_EQ(reported, 5);
    EXPECT_EQ(osc->get_dropped_packets(), 0);
}

} // namespace
