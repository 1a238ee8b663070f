/*
 * Tests the Enttec path of zvt_iodmx against a pseudo-terminal that stands in for the serial line.
 * The test writes the interface's replies or change packets into pty, builds the device, and reads
 * back what it writes. Construction sends the startup packets and, in receive mode, starts the
 * reader. Each process_events ends a frame and sends at most one output packet. Destruction writes
 * the label 8 packet once more. Other tests check which refusals reach the stored error, and how
 * often.
 */
#include "zvt_dmxfixture.h"

#include <chrono>
#include <memory>

namespace {

// Label 8 with payload 1; startup lists the three packets the device writes when it connects, in
// that order.
const std::string receive_on_change = zvt_enttecbytes(8, std::string(1, '\x01'));
const std::string startup =
    zvt_enttecbytes(3, std::string(2, '\0')) + zvt_enttecbytes(10, "") + receive_on_change;

using t_clock = std::chrono::steady_clock;

} // namespace

class enttec_test : public zvt_dmxtest {
protected:
    zvt_ptyinterface pty;
};

TEST_F(enttec_test, StartUpAsksTheInterfaceThenSendsOnePacketPerFrameAndLetsGoAtTheEnd) {
    use_interface(pty, false);
    // Replies are queued before construction because the device waits for them while connecting.
    pty.write_bytes(zvt_enttecreplies());
    {
        zvt_iodmx dmx;
        EXPECT_EQ(pty.read_bytes(startup.size()), startup);
        EXPECT_TRUE(dmx.send(0, 1, 1.0f));
        EXPECT_TRUE(dmx.send(0, 2, 0.5f));
        dmx.process_events();
        // 518 bytes: 0x7E, label 6, length 513 as 0x01 0x02, start code 0, channels 1 to 512, then
        // 0xE7. Channel 1 at 1.0 is 0xFF and channel 2 at 0.5 is 127.
        const std::string packet = pty.read_bytes(600, 300);
        ASSERT_EQ(packet.size(), 518u) << "two sends in one frame make one packet";
        EXPECT_EQ(packet.substr(0, 5), std::string("\x7E\x06\x01\x02\x00", 5));
        EXPECT_EQ((unsigned char)packet[5], 0xFF);
        EXPECT_EQ((unsigned char)packet[6], 127);
        EXPECT_EQ((unsigned char)packet[517], 0xE7);
        dmx.process_events();
        EXPECT_EQ(pty.read_bytes(1, 100), "") << "nothing changed, nothing sent";
    }
    // Leaving the scope destroys the device, which writes the label 8 packet again.
    EXPECT_EQ(pty.read_bytes(receive_on_change.size()), receive_on_change);
}

TEST_F(enttec_test, MergeModesChangeTheOutputThatGoesOut) {
    use_interface(pty, false);
    // Each case gives a merge mode, channel 1's output, the received value and what goes out. In
    // mode 2 a received 0 wins but 30 does not, mode 4 takes the larger, and mode 7 keeps the
    // output here.
    struct t_case {
        int mode;
        unsigned char output, received, expected;
    } cases[] = {{0, 100, 50, 100}, {1, 100, 50, 50},  {2, 100, 0, 0},     {2, 100, 30, 100},
                 {3, 100, 50, 50},  {4, 100, 50, 100}, {4, 100, 200, 200}, {7, 100, 50, 100}};
    for (const t_case& c : cases) {
        pty.write_bytes(zvt_enttecreplies());
        // Held by pointer so that each case can destroy its device inside the loop before its
        // shutdown packet is checked.
        auto dmx_holder = std::make_unique<zvt_iodmx>();
        zvt_iodmx& dmx = *dmx_holder;
        pty.read_bytes(startup.size());
        // The mode is written after construction and still governs this case's merge.
        set_int("/io/dmx/", "dmx_merge_mode", c.mode);
        dmx.set_output_channel(0, 1, c.output);
        dmx.process_events();
        // Discards the frame that carries the output alone.
        pty.read_bytes(518);
        zvt_iodmx::t_universe received{};
        received[0] = c.received;
        // received[0] is channel 1, which goes out at packet[5].
        dmx.merge_input(received);
        // Channel 512 already holds 0, so this leaves channel 1 as the merge made it.
        dmx.set_output_channel(0, 512, 0);
        dmx.process_events();
        const std::string packet = pty.read_bytes(518);
        ASSERT_EQ(packet.size(), 518u);
        EXPECT_EQ((unsigned char)packet[5], c.expected)
            << "mode " << c.mode << " received " << int(c.received);
        dmx_holder.reset();
        EXPECT_EQ(pty.read_bytes(receive_on_change.size()), receive_on_change);
    }
}

TEST_F(enttec_test, AMergeThatChangesTheOutputSendsItAtTheNextFrame) {
    use_interface(pty, false);
    set_int("/io/dmx/", "dmx_merge_mode", 1);
    pty.write_bytes(zvt_enttecreplies());
    zvt_iodmx dmx;
    pty.read_bytes(startup.size());
    zvt_iodmx::t_universe received{};
    received[2] = 77;
    // received[2] is channel 3, at packet[7]; the changed merge alone makes the frame's packet go
    // out.
    dmx.merge_input(received);
    dmx.process_events();
    const std::string packet = pty.read_bytes(518);
    ASSERT_EQ(packet.size(), 518u);
    EXPECT_EQ((unsigned char)packet[7], 77);
}

TEST_F(enttec_test, AnInterfaceWithAZeroFirmwareByteIsNotAccepted) {
    use_interface(pty, false);
    // With a zero firmware byte the connect fails, and later sends are refused with the stored
    // error.
    pty.write_bytes(zvt_enttecreplies(0x00, 0x04));
    zvt_iodmx dmx;
    EXPECT_EQ(last_error(), "Could not start dmx receiver");
    EXPECT_FALSE(dmx.send(0, 1, 0.5f));
    EXPECT_EQ(last_error(), "Send DMX: only enttec devices supported, but no device/not running");
}

TEST_F(enttec_test, ASilentInterfaceHoldsStartUpHalfASecond) {
    use_interface(pty, false);
    const t_clock::time_point start = t_clock::now();
    zvt_iodmx dmx;
    // No replies are queued, so construction waits for the interface and gives up within a second.
    EXPECT_LT(t_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(last_error(), "Could not start dmx receiver");
}

TEST_F(enttec_test, SendingWhileTheReaderRunsIsRefusedPerFrame) {
    use_interface(pty, true);
    pty.write_bytes(zvt_enttecreplies());
    zvt_iodmx dmx;
    // The send is accepted into the frame; the refusal comes when process_events ends it.
    EXPECT_TRUE(dmx.send(0, 1, 1.0f));
    dmx.process_events();
    EXPECT_EQ(last_error(), "DMX IO via Enttec: cannot send when receiver is running");
}

TEST_F(enttec_test, WhileTheReaderRunsAMergeAsksForNoSendAndReportsNothing) {
    use_interface(pty, true);
    set_int("/io/dmx/", "dmx_merge_mode", 1);
    pty.write_bytes(zvt_enttecreplies());
    zvt_iodmx dmx;
    dmx.add_listener(&seen);
    // In receive mode the label 8 packet follows the startup packets a second time.
    EXPECT_EQ(pty.read_bytes(startup.size() + receive_on_change.size()), startup + receive_on_change);
    // Block 0, mask bit 2, value 0x4D: channel 3 with 77/256.
    pty.write_bytes(zvt_enttecchange(0, "\x04", "\x4D"));
    await_events(dmx, 1);
    EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{{0, 3, 77 / 256.0f, 1, 4}}));
    // Three frames with merge mode 1 and received input must neither write nor raise an error.
    for (int frame = 0; frame < 3; ++frame)
        dmx.process_events();
    EXPECT_EQ(error_count(), 0) << last_error();
    EXPECT_EQ(pty.read_bytes(1, 100), "") << "nothing goes out while receiving";
}

// In send mode, as the operator asked for sending.
TEST_F(enttec_test, TheRefusalWithoutAnInterfaceIsToldOnceUntilTheInterfaceComesOrGoes) {
    set_int("/io/dmx/", "enttecreceiveorsend", 1);
    zvt_iodmx dmx;
    const std::string refusal = "Send DMX: only enttec devices supported, but no device/not running";
    // 50 frames of 24 channels make 1200 refused sets, which must count as a single error.
    const auto frames_of_a_grabber = [&dmx] {
        bool any = false;
        for (int frame = 0; frame < 50; ++frame)
            for (int channel = 1; channel <= 24; ++channel)
                any |= dmx.set_output_channel(0, channel, (unsigned char)frame);
        return any;
    };
    EXPECT_FALSE(frames_of_a_grabber());
    EXPECT_EQ(error_count(), 1);
    EXPECT_EQ(last_error(), refusal);

    set_text("/io/dmx/", "serialdevice", pty.path());
    pty.write_bytes(zvt_enttecreplies());
    ASSERT_TRUE(dmx.connect_enttec());
    EXPECT_TRUE(dmx.set_output_channel(0, 1, 9));
    // A set that goes through adds no error.
    EXPECT_EQ(error_count(), 1);

    // Without a reader, the frame's send finds the line gone.
    pty.close_master();
    dmx.process_events();
    const t_clock::time_point deadline = t_clock::now() + std::chrono::seconds(2);
    while (error_count() < 2 && t_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(error_count(), 2) << "the interface went away";
    EXPECT_FALSE(frames_of_a_grabber());
    // Another 1200 refusals add one error, because the interface state changed in between.
    EXPECT_EQ(error_count(), 3) << "told again, once, after the interface went";
    EXPECT_EQ(last_error(), refusal);
}

// Receive Only: the grabbers have nothing to send to, with an interface
// receiving or none at all, and no frame of theirs is reported or sent. A
// peer's request is still refused aloud.
TEST_F(enttec_test, InReceiveModeTheGrabbersChannelsAreDroppedUnreported) {
    const auto frames_of_a_grabber = [](zvt_iodmx& dmx) {
        bool any = false;
        for (int frame = 0; frame < 3; ++frame) {
            for (int channel = 1; channel <= 24; ++channel)
                any |= dmx.set_output_channel(0, channel, (unsigned char)(frame + 1));
            dmx.process_events();
        }
        return any;
    };
    {
        zvt_iodmx without_interface;
        EXPECT_FALSE(frames_of_a_grabber(without_interface));
        EXPECT_EQ(error_count(), 0) << last_error();
        EXPECT_FALSE(without_interface.send(0, 1, 0.5f));
        EXPECT_EQ(last_error(), "Send DMX: only enttec devices supported, but no device/not running");
    }
    // The explicit send above raised the count; zeroing it lets the receive half check for no
    // error at all.
    set_int("/stability/", "allerrcount", 0);
    use_interface(pty, true);
    pty.write_bytes(zvt_enttecreplies());
    zvt_iodmx receiving;
    ASSERT_EQ(pty.read_bytes(startup.size() + receive_on_change.size()), startup + receive_on_change);
    EXPECT_FALSE(frames_of_a_grabber(receiving));
    EXPECT_EQ(error_count(), 0) << last_error();
    EXPECT_EQ(pty.read_bytes(1, 100), "") << "nothing goes out while receiving";
}

TEST_F(enttec_test, TheReaderDecodesChangesSkipsGarbageAndJoinsSplitPackets) {
    use_interface(pty, true);
    pty.write_bytes(zvt_enttecreplies());
    zvt_iodmx dmx;
    dmx.add_listener(&seen);
    // Mask 0x05 sets bits 0 and 2, so 10 goes to channel 1 and 20 to channel 3.
    pty.write_bytes(zvt_enttecchange(0, "\x05", "\x0A\x14"));
    await_events(dmx, 2);
    EXPECT_EQ(seen.events,
              (std::vector<zvt_delivered>{{0, 1, 10 / 256.0f, 1, 4}, {0, 3, 20 / 256.0f, 1, 4}}));

    seen.events.clear();
    // Block 63 bit 8 is index 512, past channel 512. Then come a stray byte before an empty label
    // 9 packet, a label 2 packet, and a label 9 header announcing 65535 bytes, whose body the next
    // write supplies.
    pty.write_bytes(zvt_enttecchange(63, std::string("\0\x01", 2), "\x21") +
                    std::string("\x00\x7E\x09\x00\x00\xE7", 6) + zvt_enttecbytes(2, "foreign") +
                    std::string("\x7E\x09\xFF\xFF", 4));
    pty.write_bytes(std::string(65535, '\x11') + '\xE7');
    const std::string split = zvt_enttecchange(1, "\x01", "\x2A");
    // Two writes 150 ms apart make the reader join the halves; block 1 bit 0 is channel 9, with
    // 0x2A = 42.
    pty.write_bytes(split.substr(0, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    pty.write_bytes(split.substr(5));
    await_events(dmx, 1);
    EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{{0, 9, 42 / 256.0f, 1, 4}}))
        << "index 512, the empty, foreign and oversized packets hand nothing on";
}

TEST_F(enttec_test, AnUnpluggedInterfaceIsReportedAndConnectBringsTheNextOneBack) {
    use_interface(pty, true);
    pty.write_bytes(zvt_enttecreplies());
    zvt_iodmx dmx;
    dmx.add_listener(&seen);
    pty.close_master();
    const t_clock::time_point deadline = t_clock::now() + std::chrono::seconds(2);
    // The reader thread reports the loss; the stored error is polled for up to two seconds.
    while (last_error().find("went away") == std::string::npos && t_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(last_error(), "DMX IO via Enttec: the interface went away; plug it in again and press Connect");

    zvt_ptyinterface replugged;
    set_text("/io/dmx/", "serialdevice", replugged.path());
    replugged.write_bytes(zvt_enttecreplies());
    ASSERT_TRUE(dmx.connect_enttec());
    // 0x63 = 99 on channel 3 shows the reader now runs on the new terminal.
    replugged.write_bytes(zvt_enttecchange(0, "\x04", "\x63"));
    await_events(dmx, 1);
    EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{{0, 3, 99 / 256.0f, 1, 4}}));

    // Gone again: news, not a repeat the error report would damp.
    replugged.close_master();
    const t_clock::time_point again = t_clock::now() + std::chrono::seconds(2);
    while (error_count() < 2 && t_clock::now() < again)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(last_error(),
              "DMX IO via Enttec: the interface went away (2 times now); plug it in again and press Connect");
}
