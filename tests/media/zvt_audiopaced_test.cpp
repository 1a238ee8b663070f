// The audio manager on a stream paced in real time: a JACK server on its
// dummy driver, started and stopped by the tests, with ALSA finding no device
// so JACK's "system" is the default output.
#include "media/zvt_audioemitter.h"
#include "media/zvt_audioinputlistener.h"
#include "media/zvt_audiomanager.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include "zvt_audiohome.h"
#include "zvt_jackserver.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using audio = Singleton<zvt_audiomanager>::scoped;
using steady = std::chrono::steady_clock;

double ms_between(steady::time_point from, steady::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

class audio_paced : public testing::Test {
protected:
    static void SetUpTestSuite() { jack = new zvt_jackserver; }
    static void TearDownTestSuite() {
        delete jack;
        jack = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(jack->running()) << "no JACK dummy server could be started"; }

    static zvt_jackserver* jack;
    zvt_audiohome home{""};
};

zvt_jackserver* audio_paced::jack = nullptr;

// The ports of the kind given ("in_", "out_") that PortAudio's JACK client
// has registered on the server.
int registered_ports(const std::string& server, const std::string& kind) {
    const std::string command = "jack_lsp -s " + server;
    FILE* list = popen(command.c_str(), "r");
    if (!list)
        return -1;
    int count = 0;
    char line[256];
    while (std::fgets(line, sizeof line, list))
        count += std::string(line).rfind("PortAudio:" + kind, 0) == 0;
    pclose(list);
    return count;
}

TEST_F(audio_paced, the_stream_registers_the_outputs_mixed_and_the_one_input_analysed) {
    struct channels_case {
        int asked;
        int opened;
    };
    // JACK's "system" has two outputs: more cannot be opened.
    for (const channels_case c : {channels_case{2, 2}, channels_case{8, 2}, channels_case{1, 1}}) {
        Singleton<zvt_config>::scoped()->set_int("/audiomanager/out/", "channels", c.asked);
        audio manager;
        EXPECT_EQ(manager->get_channel_count(), c.opened) << c.asked << " asked";
        EXPECT_EQ(registered_ports(jack->name(), "out_"), c.opened) << c.asked << " asked";
        EXPECT_EQ(registered_ports(jack->name(), "in_"), 1) << "the analysis reads the first input only";
    }
}

// Counts the frames the stream has played (its first input is processed
// with every buffer): the stream's own clock, which a loaded machine slows
// down together with the stream.
class played_frames : public zvt_audioinputlistener {
public:
    void analyse_input(const short*, unsigned long count) override { frames.fetch_add(count); }
    double played_ms() const { return static_cast<double>(frames.load()) * 1000.0 / 44100.0; }

private:
    std::atomic<unsigned long> frames{0};
};

// Samples the clock step by step. No step may advance it further than the
// real time that can have passed or the stream can have played since the
// step before (a jump shows however slow the machine is), and all steps
// together must keep up with what the stream played while one was open and
// the stopwatch while none was.
class clock_watch {
public:
    clock_watch(zvt_audiomanager& manager, const played_frames& stream) : manager(manager), stream(stream) {
        step();
        first_clock = last_clock;
        first_played = stream.played_ms();
    }
    // While a stream is open: until it has played this long.
    void watch_stream(double ms) {
        const double until = stream.played_ms() + ms;
        const steady::time_point bound = steady::now() + std::chrono::seconds(20);
        while (stream.played_ms() < until && steady::now() < bound)
            pause_and_step();
        EXPECT_GE(stream.played_ms(), until) << "the stream stopped playing";
    }
    // While none is open: the stopwatch's time, all of which must show.
    void watch_closed(int ms) {
        const steady::time_point begin = steady::now();
        while (steady::now() - begin < std::chrono::milliseconds(ms))
            pause_and_step();
        closed_ms += ms_between(begin, steady::now());
    }
    // Opens or closes a stream: the clock counts on with the stopwatch from
    // the moment a stream stops until the next one starts, so the whole call
    // counts as stopwatch time, and what the stream plays meanwhile (while
    // it starts and stops, however long a busy machine takes) not again.
    int across(const std::function<int()>& change) {
        const double played_before = stream.played_ms();
        const steady::time_point begin = steady::now();
        const int result = change();
        closed_ms += ms_between(begin, steady::now());
        played_while_changing += stream.played_ms() - played_before;
        step();
        return result;
    }
    void step() {
        const steady::time_point before = steady::now();
        const double played_before = stream.played_ms();
        const double clock = manager.get_time_ms();
        const double played_after = stream.played_ms();
        const steady::time_point after = steady::now();
        if (steps > 0) {
            EXPECT_GE(clock, last_clock) << "the clock went back at step " << steps;
            // The clock follows JACK's estimate of the stream's time, which
            // jumps on with the buffers a busy machine delayed and JACK then
            // plays back to back; a stream that starts or stops may move it
            // by a buffer (23.2 ms) at once, and the estimate strays from
            // both by some milliseconds.
            const double passed = std::max(ms_between(last_before, after), played_after - last_played_before);
            EXPECT_LE(clock - last_clock, passed + 60.0) << "the clock jumped at step " << steps;
        }
        last_clock = clock;
        last_before = before;
        last_played_before = played_before;
        ++steps;
    }
    double clock_elapsed() const { return last_clock - first_clock; }
    double streamed_and_stopwatch_ms() const {
        return stream.played_ms() - first_played - played_while_changing + closed_ms;
    }

private:
    void pause_and_step() {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        step();
    }

    zvt_audiomanager& manager;
    const played_frames& stream;
    int steps = 0;
    double first_clock = 0.0;
    double last_clock = 0.0;
    steady::time_point last_before;
    double last_played_before = 0.0;
    double first_played = 0.0;
    double closed_ms = 0.0;
    double played_while_changing = 0.0;
};

TEST_F(audio_paced, the_clock_follows_the_stream_across_close_reopen_and_a_failed_reopen) {
    audio manager;
    ASSERT_EQ(manager->get_channel_count(), 2) << "JACK's system device";
    EXPECT_EQ(manager->get_samplerate(), 44100.0);
    played_frames stream;
    manager->set_input_listener(&stream);
    clock_watch clock(*manager, stream);
    clock.watch_stream(600);
    clock.across([&] {
        manager->close_audio();
        return 0;
    });
    clock.watch_closed(400);
    ASSERT_EQ(clock.across([&] { return manager->open_default_device(); }), paNoError);
    clock.watch_stream(600);
    EXPECT_NE(clock.across([&] { return manager->open_device(false, 0, 0.0, 0.1); }), paNoError)
        << "a rate PortAudio refuses";
    clock.watch_closed(400);
    EXPECT_EQ(clock.across([&] { return manager->open_device(false, 3, 44100, 0.1); }), paInvalidDevice);
    ASSERT_EQ(clock.across([&] { return manager->open_default_device(); }), paNoError);
    clock.watch_stream(600);
    manager->set_input_listener(nullptr);
    // Around each of the two starts and two stops the stream may play a
    // buffer or two while the stopwatch still counts (or counts again).
    EXPECT_GE(clock.clock_elapsed(), clock.streamed_and_stopwatch_ms() - 4 * 2 * 23.3)
        << "the clock keeps up with the stream while one plays and with the stopwatch while none does";
}

// Hears the stream's first input, to which the test connects the stream's
// first output: what the callback mixed comes back one JACK cycle later.
class loopback_listener : public zvt_audioinputlistener {
public:
    enum class heard { silence, level, other };

    void analyse_input(const short* samples, unsigned long count) override {
        const size_t at = buffers.load(std::memory_order_relaxed);
        if (at >= log.size())
            return;
        log[at] = kind_of(samples, count);
        buffers.store(at + 1, std::memory_order_release);
    }

    static constexpr short level_value = 1000;

private:
    // The way back through JACK's floating-point ports dithers by a step.
    static heard kind_of(const short* samples, unsigned long count) {
        auto all_near = [&](int value) {
            return std::all_of(samples, samples + count,
                               [value](short s) { return std::abs(s - value) <= 2; });
        };
        return all_near(0) ? heard::silence : all_near(level_value) ? heard::level : heard::other;
    }

public:
    std::array<heard, 4096> log{};
    std::atomic<size_t> buffers{0};
};

TEST_F(audio_paced, an_emitter_at_the_streams_pace_plays_without_gaps_and_stops_with_its_ring) {
    audio manager;
    ASSERT_EQ(manager->get_channel_count(), 2);
    loopback_listener listener;
    const std::string connect = "jack_connect -s " + jack->name() + " PortAudio:out_0 PortAudio:in_0";
    ASSERT_EQ(std::system(connect.c_str()), 0);
    manager->set_input_listener(&listener);

    zvt_audioemitter emitter;
    emitter.init_audio(44100, 1);
    const std::vector<short> block(1024, loopback_listener::level_value);
    auto played_at_least = [&listener](size_t buffers) {
        return zvt_testenv::wait_until(
            [&] { return listener.buffers.load(std::memory_order_acquire) >= buffers; }, 20000);
    };
    // The first block makes the emitter's ring, full of silence; then one
    // block for every buffer the stream plays keeps it full, at the stream's
    // pace however slowly a loaded machine runs it.
    const size_t started_at = listener.buffers.load(std::memory_order_acquire);
    for (size_t i = 0; i < 65; ++i) {
        ASSERT_TRUE(played_at_least(started_at + i)) << "the stream stopped playing";
        emitter.emit_samples(1, 0, static_cast<unsigned int>(block.size() * sizeof(short)), block.data(),
                             1.0f);
    }
    const size_t stopped_at = listener.buffers.load(std::memory_order_acquire);
    ASSERT_TRUE(played_at_least(stopped_at + 25)) << "the stream stopped playing";
    manager->set_input_listener(nullptr);
    emitter.signoff_all();

    using heard = loopback_listener::heard;
    const size_t heard_buffers = listener.buffers.load(std::memory_order_acquire);
    std::vector<heard> log(listener.log.begin(), listener.log.begin() + static_cast<long>(heard_buffers));
    const auto first = std::find(log.begin(), log.end(), heard::level);
    ASSERT_NE(first, log.end()) << "the emitter's sound came back through the loop";
    EXPECT_GE(first - log.begin(), static_cast<long>(started_at) + 7)
        << "after the ring's silence (8192 samples, 8 buffers)";
    const auto last = std::find(log.rbegin(), log.rend(), heard::level).base();
    EXPECT_GE(last - first, 60) << "65 blocks, less the first, which found the ring full";
    EXPECT_EQ(std::count(first, last, heard::level), last - first) << "no gap while the emitter kept pace";
    EXPECT_LE(last - log.begin(), static_cast<long>(stopped_at) + 12)
        << "the sound ends once the ring is played out";
    EXPECT_EQ(log.back(), heard::silence) << "an emptied ring plays silence";
}

} // namespace
