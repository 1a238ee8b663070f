// The MIDI device over a MIDI system of the test's own: what it opens, how
// its thread turns raw messages into events, time code into the canvas
// clock and MIDI clock into the tempo; and once over PortMidi itself.
#include "zvt_fakemidiports.h"
#include "zvt_iofixture.h"

#include "control/zvt_iomidi.h"
#include "control/zvt_portmidiports.h"
#include "core/zvt_canvasclock.h"
#include "media/zvt_linksunten.h"

#include <atomic>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using state_ptr = std::shared_ptr<zvt_fakemidiports::t_state>;

// Each test owns a fake MIDI state with one input device, "keys", and a canvas clock that the
// device drives. verbose is switched on so that device errors are written to lasterror.
class iomidi_test : public zvt_iotest {
protected:
    void SetUp() override {
        zvt_iotest::SetUp();
        Singleton<zvt_config>::scoped store;
        store->set_bool("/stability/", "verbose", true);
        state->devices.push_back(zvt_midiports::t_device_info{"keys", true, false});
    }

    void set_mask(int mask) {
        Singleton<zvt_config>::scoped store;
        store->set_int("/io/midi/devices/", "activedevicemask", mask);
    }

    // The device gets the clock and fake ports that share their state with the test. The test can
    // therefore feed and inspect them after handing them over. The recorder is added as a
    // listener.
    std::unique_ptr<zvt_iomidi> make_device() {
        auto device = std::make_unique<zvt_iomidi>(&clock, std::make_unique<zvt_fakemidiports>(state));
        device->add_listener(&seen);
        return device;
    }

    // Feeds the messages to the first input, lets the thread read them and
    // drains the device.
    std::vector<zvt_delivered> deliver(const std::vector<std::int32_t>& messages, int timestamp = 0) {
        // Clearing first makes the result hold only what these messages produced. wait_until_read
        // waits for two empty polls after the last feed, meaning the thread has read everything
        // fed.
        seen.events.clear();
        for (std::int32_t message : messages)
            state->feed(0, message, timestamp);
        EXPECT_TRUE(state->wait_until_read()) << "the thread read nothing";
        drain_all_io_devices();
        return seen.events;
    }

    static wxString last_error() {
        Singleton<zvt_config>::scoped store;
        return store->get_string("/stability/", "lasterror", "");
    }

    state_ptr state = std::make_shared<zvt_fakemidiports::t_state>();
    zvt_canvasclock clock;
};

// Builds 34 inputs: index 1 is output-only, index 2 has no information and index 32 refuses to
// open. Mask 0x3 sets bits 0 and 1, and index n uses bit n mod 32. So 0, 1, 32 and 33 match: 1 is
// an output and 32 is refused, leaving handles 0 and 1 for devices 0 and 33.
TEST_F(iomidi_test, the_mask_chooses_the_inputs_to_open) {
    state->devices.clear();
    for (int index = 0; index < 34; ++index)
        state->devices.push_back(zvt_midiports::t_device_info{"in " + std::to_string(index), true, false});
    state->devices[1] = zvt_midiports::t_device_info{"synth", false, true};
    state->devices[2] = std::nullopt;
    state->refuse_to_open = {32};
    set_mask(0x3);
    {
        std::unique_ptr<zvt_iomidi> midi = make_device();
        EXPECT_TRUE(midi->is_reading());
        EXPECT_EQ(state->opened, (std::vector<std::pair<int, int>>{{0, 0xE601}, {33, 0xE601}}))
            << "bit 33 mod 32 is bit 1; output devices and failed opens are skipped";
        wxArrayString names = midi->list_midi_device_names();
        ASSERT_EQ(names.size(), 33u) << "a device without information adds no entry";
        EXPECT_EQ(names[1], "synth (output)");
        EXPECT_EQ(names[2], "in 3");
    }
    // On destruction the device closes handle 1, then handle 0, and terminates the system once.
    EXPECT_EQ(state->closed, (std::vector<int>{1, 0})) << "closed last first";
    EXPECT_EQ(state->terminated, 1);
}

// With mask 0 the system is never initialised, yet device names still list and keys show as
// "keyA/keyB". With every bit set but a failing initialise, nothing is opened.
TEST_F(iomidi_test, a_mask_of_0_or_a_failed_start_reads_nothing) {
    set_mask(0);
    {
        std::unique_ptr<zvt_iomidi> midi = make_device();
        EXPECT_FALSE(midi->is_reading());
        EXPECT_EQ(state->initialised, 0);
        EXPECT_EQ(midi->event_to_text(0, 60), "0/60");
        EXPECT_EQ(midi->list_midi_device_names().size(), 1u) << "the dialog still lists the devices";
    }
    set_mask(-1);
    state->initialise_works = false;
    std::unique_ptr<zvt_iomidi> midi = make_device();
    EXPECT_FALSE(midi->is_reading());
    EXPECT_TRUE(state->opened.empty());
}

// For channel messages the status low nibble is keyA, data1 is keyB and data2 times k is the
// value, so 127 gives 0.99999927. Controllers 96 and 97 post kinds 2 and 3, with data2 as keyB and
// value 0. Within one drain, a later message on the same key replaces the earlier one.
TEST_F(iomidi_test, messages_become_events_by_their_rules) {
    std::unique_ptr<zvt_iomidi> midi = make_device();
    ASSERT_TRUE(midi->is_reading());
    struct message_case {
        const char* what;
        std::vector<std::int32_t> messages;
        std::vector<zvt_delivered> events;
    };
    // k is 1 / 127 as a float.
    const float k = 0.00787401f;
    const message_case cases[] = {
        {"a controller at 127", {zvt_midi_message(0xB0, 7, 127)}, {{0, 7, 0.99999927f, 1, 3}}},
        {"data increment and decrement",
         {zvt_midi_message(0xB1, 96, 5), zvt_midi_message(0xB1, 97, 6)},
         {{1, 5, 0.0f, 2, 3}, {1, 6, 0.0f, 3, 3}}},
        {"note 96 is a note", {zvt_midi_message(0x90, 96, 100)}, {{0, 96, 100 * k, 1, 3}}},
        {"note on and off share a key, off last",
         {zvt_midi_message(0x93, 60, 100), zvt_midi_message(0x83, 60, 64)},
         {{3, 60, 64 * k, 1, 3}}},
        {"a controller and a note of one number share a key",
         {zvt_midi_message(0xB4, 60, 10), zvt_midi_message(0x94, 60, 20)},
         {{4, 60, 20 * k, 1, 3}}},
        {"song position and stop share keys with channels 3 and 13",
         {zvt_midi_message(0xF2, 4, 1), zvt_midi_message(0xFC)},
         {{2, 4, 1 * k, 1, 3}, {12, 0, 0.0f, 1, 3}}},
        {"pitch bend keys its low byte; program change has no value",
         {zvt_midi_message(0xE0, 3, 64), zvt_midi_message(0xC5, 9)},
         {{0, 3, 64 * k, 1, 3}, {5, 9, 0.0f, 1, 3}}},
        {"data bytes above 127 and status bytes below 128 are garbage",
         {zvt_midi_message(0xB0, 200, 5), zvt_midi_message(0xB0, 5, 128), zvt_midi_message(0x40, 5, 5),
          static_cast<std::int32_t>(0xFFFFFFFF)},
         {}},
        {"any other system message is posted by its low nibble",
         {zvt_midi_message(0xF0, 1, 2), zvt_midi_message(0xFE), zvt_midi_message(0xFF, 127, 127)},
         {{0, 1, 2 * k, 1, 3}, {14, 0, 0.0f, 1, 3}, {15, 127, 127 * k, 1, 3}}},
    };
    for (const message_case& c : cases)
        EXPECT_EQ(deliver(c.messages), c.events) << c.what;
}

// With translation switched on, note on gives 1.0 and note off gives 0.0, whatever the velocity.
// Velocity 0 still counts as note on.
TEST_F(iomidi_test, translated_notes_are_1_on_and_0_off) {
    {
        Singleton<zvt_config>::scoped store;
        store->set_int("/io/midi/", "translate_note_on_off", 1);
    }
    std::unique_ptr<zvt_iomidi> midi = make_device();
    EXPECT_EQ(deliver({zvt_midi_message(0x91, 60, 100)}), (std::vector<zvt_delivered>{{1, 60, 1.0f, 1, 3}}));
    EXPECT_EQ(deliver({zvt_midi_message(0x81, 60, 100)}), (std::vector<zvt_delivered>{{1, 60, 0.0f, 1, 3}}));
    EXPECT_EQ(deliver({zvt_midi_message(0x91, 60, 0)}), (std::vector<zvt_delivered>{{1, 60, 1.0f, 1, 3}}))
        << "velocity 0 is still a note on";
}

// 300 controller values on 0/1 collapse into one event carrying the last one: 299 % 128 = 43,
// giving 43 * k. The read error writes a warning, and the message after it on 0/2 is still read.
TEST_F(iomidi_test, a_read_error_is_reported_and_a_flood_stays_one_event_per_key) {
    std::unique_ptr<zvt_iomidi> midi = make_device();
    for (int n = 0; n < 300; ++n)
        state->feed(0, zvt_midi_message(0xB0, 1, n % 128));
    state->feed_error(0);
    state->feed(0, zvt_midi_message(0xB0, 2, 127));
    ASSERT_TRUE(state->wait_until_read());
    drain_all_io_devices();
    EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{{0, 1, (299 % 128) * 0.00787401f, 1, 3},
                                                       {0, 2, 0.99999927f, 1, 3}}))
        << "reading goes on after the error";
    EXPECT_EQ(last_error(), "io warning: midi error ( overflow? )");
}

// The quarter-frame messages of a time code from the piece given on.
std::vector<std::int32_t> quarter_frames(int frames, int seconds, int minutes, int hours,
                                         int first_piece = 0) {
    // Pieces 0 to 7 carry the low and high nibbles of frames, seconds, minutes and hours. The
    // tests put a rate number at 1 << 5 in hours, so it travels in piece 7.
    const int values[8] = {frames & 15,  frames >> 4,  seconds & 15, seconds >> 4,
                           minutes & 15, minutes >> 4, hours & 15,   hours >> 4};
    std::vector<std::int32_t> messages;
    for (int n = 0; n < 8; ++n) {
        const int piece = (first_piece + n) % 8;
        // Each message is 0xF1, with data1 holding the piece number in its high nibble and the
        // piece's value in its low nibble.
        messages.push_back(zvt_midi_message(0xF1, piece << 4 | values[piece]));
    }
    return messages;
}

// Hours 1 | 1 << 5 means rate 1, 25 fps. Seven quarter frames move the clock 7 * 10 ms from 1000.
// The eighth completes the code: 3600000 + 120000 + 3000 + 10 * 40 = 3723400 ms, with a hold of
// 250.
TEST_F(iomidi_test, time_code_sets_the_canvas_clock) {
    std::unique_ptr<zvt_iomidi> midi = make_device();
    std::vector<std::int32_t> code = quarter_frames(10, 3, 2, 1 | 1 << 5);
    clock.set(1000);
    std::vector<std::int32_t> first_seven(code.begin(), code.begin() + 7);
    deliver(first_seven);
    EXPECT_EQ(clock.get(), 1070) << "each quarter frame moves the clock by 10 ms at 25 fps";
    clock.sample([] { return 0.0; });
    deliver({code[7]});
    EXPECT_EQ(clock.get(), 3723400) << "01:02:03:10 at 25 fps";
    EXPECT_EQ(clock.get_hold(), 250);
    EXPECT_EQ(midi->get_timecode_rate(), 1);
    EXPECT_EQ(midi->rate_text(), "25 fps");
    EXPECT_TRUE(seen.events.empty()) << "time code posts no event";

    // Rate 2 gives 30 fps drop-frame. Starting at piece 4 still collects all eight pieces.
    deliver(quarter_frames(0, 0, 0, 2 | 2 << 5, 4));
    EXPECT_EQ(clock.get(), 2 * 3600 * 1000) << "eight pieces from piece 4 on";
    EXPECT_EQ(midi->rate_text(), "30 fps (Drop-Frame)");

    struct broken_case {
        const char* what;
        int repeated;
        int missing;
    };
    // Overwriting one piece with a copy of another leaves a piece missing, so no time code is
    // taken. From 500, the clock moves only 7 * 8 ms in quarter-frame steps.
    for (const broken_case& c : {broken_case{"piece 0 twice", 0, 1}, {"piece 3 twice", 3, 2}}) {
        std::vector<std::int32_t> broken = quarter_frames(5, 5, 5, 5);
        broken[c.missing] = broken[c.repeated];
        clock.set(500);
        deliver(broken);
        EXPECT_EQ(clock.get(), 500 + 7 * 8) << c.what << " is dropped; only quarter frames moved the clock";
    }
}

// The first four pieces are read before the error. The remaining four alone make no code, so from
// 0 the clock moves only 4 * 10 ms.
TEST_F(iomidi_test, a_read_error_drops_the_half_collected_time_code) {
    std::unique_ptr<zvt_iomidi> midi = make_device();
    std::vector<std::int32_t> code = quarter_frames(0, 0, 0, 1 << 5);
    for (int n = 0; n < 4; ++n)
        state->feed(0, code[n]);
    state->feed_error(0);
    ASSERT_TRUE(state->wait_until_read());
    clock.set(0);
    deliver(std::vector<std::int32_t>(code.begin() + 4, code.end()));
    EXPECT_EQ(clock.get(), 40) << "four quarter frames of 10 ms, no time code";
}

// With mask 0 no thread reads, and inject_message takes the four words directly. word(1, 1 << 1)
// makes hours 1 | 2 << 4 = 33, which is rate 1 and the same time as before. In the second call
// frames are 5 | 1 << 4 = 21 and hours are 0x60, rate 3. So the clock reads 21 frames at 30 fps,
// 700 ms.
TEST_F(iomidi_test, an_injected_time_code_sets_the_clock) {
    set_mask(0);
    std::unique_ptr<zvt_iomidi> midi = make_device();
    // Two quarter frames per word: piece 2k in bits 8 to 11, 2k + 1 in 24 to 27.
    auto word = [](int low, int high) { return (low << 8) | (high << 24); };
    midi->inject_message(word(10, 0), word(3, 0), word(2, 0), word(1, 1 << 1));
    EXPECT_EQ(clock.get(), 3723400);
    EXPECT_EQ(clock.get_hold(), 250);
    EXPECT_EQ(midi->get_timecode_rate(), 1);
    midi->inject_message(word(5, 1), word(0, 0), word(0, 0), word(0, 0x6));
    EXPECT_EQ(midi->get_timecode_rate(), 3);
    EXPECT_EQ(clock.get(), static_cast<int>(21 * (1000.0 / 30.0)));
}

// The panel is global only while the device is built, yet it still receives the clocks fed later.
// It keeps the latest 24 of 25 clocks, 1020 to 1480, 20 ms apart. 460 ms over 23 intervals is 20
// ms per clock and 480 ms per 24 clocks, so 60000 / 480 = 125 bpm.
TEST_F(iomidi_test, midi_clock_keeps_the_24_latest_times_and_tells_the_tempo) {
    zvt_linksunten* panel = new zvt_linksunten;
    zvt_linksunten* saved = global_linksunten;
    global_linksunten = panel;
    std::unique_ptr<zvt_iomidi> midi = make_device();
    global_linksunten = saved;
    for (int n = 0; n < 23; ++n)
        state->feed(0, zvt_midi_message(0xF8), 1000 + 20 * n);
    ASSERT_TRUE(state->wait_until_read());
    EXPECT_EQ(panel->get_midi_clock_bpm(), 0.0f) << "23 clocks are not yet a beat";
    state->feed(0, zvt_midi_message(0xF8), 1000 + 20 * 23);
    state->feed(0, zvt_midi_message(0xF8), 1000 + 20 * 24);
    ASSERT_TRUE(state->wait_until_read());
    std::vector<float> times = panel->get_midi_clock_times();
    ASSERT_EQ(times.size(), 24u);
    EXPECT_EQ(times.front(), 1020.0f);
    EXPECT_EQ(times.back(), 1480.0f);
    EXPECT_EQ(panel->get_midi_clock_bpm(), 125.0f) << "460 ms for 23 intervals";

    for (int n = 0; n < 24; ++n)
        panel->add_midi_clock(5000.0f);
    EXPECT_EQ(panel->get_midi_clock_bpm(), 0.0f) << "clocks at one time are no tempo";
    // The device is destroyed before the panel it was given.
    midi.reset();
    delete panel;
}

// The frame timer samples the clock while time code sets and moves it; a
// value set from outside must never be replaced by the sampled one while
// its hold runs.
TEST_F(iomidi_test, time_code_and_the_frame_timer_share_the_clock) {
    // Queues 20 codes of one second plus a few frames. While the thread reads them, this thread
    // keeps sampling with -1. It fails the test if any reading shows a running hold together with
    // a negative time.
    std::unique_ptr<zvt_iomidi> midi = make_device();
    for (int round = 0; round < 20; ++round)
        for (std::int32_t message : quarter_frames(round % 25, 1, 0, 1 << 5))
            state->feed(0, message);
    std::atomic<bool> broken{false};
    // Each wait lasts about 1 ms, so the loop keeps sampling until the thread has read everything.
    while (!state->wait_until_read(1)) {
        clock.sample([] { return -1.0; });
        const zvt_canvasclock::t_reading reading = clock.read();
        if (reading.hold > 0 && reading.ms < 0)
            broken = true;
    }
    EXPECT_FALSE(broken);
    // Every code sets at least one second.
    EXPECT_GE(clock.get(), 1000);
}

// Runs over the real PortMidi system. Every input must open with the filter 0xE601 and poll
// without error. A default zvt_iomidi must then list as many names as the system reports devices.
// Without the ALSA sequencer the test is skipped.
TEST(portmidi, the_real_midi_system_lists_and_opens_its_inputs) {
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no ALSA sequencer here (/dev/snd/seq is missing; snd-seq-dummy is not loaded), so "
                        "PortMidi has no device to offer";
    zvt_tempresources resources("portmidi");
    zvt_portmidiports ports;
    ASSERT_TRUE(ports.initialise());
    const int count = ports.count_devices();
    for (int index = 0; index < count; ++index) {
        zvt_midiports::t_device_info info;
        ASSERT_TRUE(ports.get_device_info(index, info));
        if (!info.input)
            continue;
        const int handle = ports.open_input(index, 0xE601);
        ASSERT_GE(handle, 0) << info.name;
        EXPECT_GE(ports.poll(handle), 0) << info.name;
        ports.close(handle);
    }
    zvt_iomidi midi;
    EXPECT_EQ(midi.list_midi_device_names().size(), static_cast<std::size_t>(count));
}

} // namespace
