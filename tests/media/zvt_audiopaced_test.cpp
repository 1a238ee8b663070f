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

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using audio = Singleton<zvt_audiomanager>::scoped;
using steady = std::chrono::steady_clock;

double ms_since(steady::time_point start) {
    return std::chrono::duration<double, std::milli>(steady::now() - start).count();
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

// Samples the clock for a while, checking every step against the wall clock.
class clock_watch {
public:
    explicit clock_watch(zvt_audiomanager& manager) : manager(manager), start(steady::now()) {
        last_clock = manager.get_time_ms();
        first_clock = last_clock;
        last_wall = 0.0;
    }
    void watch(int duration_ms) {
        const double until = ms_since(start) + duration_ms;
        while (ms_since(start) < until) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void step() {
        const double clock = manager.get_time_ms();
        const double wall = ms_since(start);
        EXPECT_GE(clock, last_clock) << "the clock went back at " << wall << " ms";
        // One stream buffer is 23.2 ms; a stream that starts or stops may
        // hold the clock for about that long, never more than a step and a
        // buffer ahead of the wall clock.
        EXPECT_LE(clock - last_clock, wall - last_wall + 30.0) << "the clock jumped at " << wall << " ms";
        last_clock = clock;
        last_wall = wall;
    }
    double clock_elapsed() const { return last_clock - first_clock; }
    double wall_elapsed() const { return last_wall; }

private:
    zvt_audiomanager& manager;
    steady::time_point start;
    double first_clock;
    double last_clock;
    double last_wall;
};

TEST_F(audio_paced, the_clock_follows_the_stream_across_close_reopen_and_a_failed_reopen) {
    audio manager;
    ASSERT_EQ(manager->get_channel_count(), 2) << "JACK's system device";
    EXPECT_EQ(manager->get_samplerate(), 44100.0);
    clock_watch clock(*manager);
    clock.watch(600);
    manager->close_audio();
    clock.step();
    clock.watch(400);
    ASSERT_EQ(manager->open_default_device(), paNoError);
    clock.step();
    clock.watch(600);
    EXPECT_NE(manager->open_device(false, 0, 0.0, 0.1), paNoError) << "a rate PortAudio refuses";
    clock.step();
    clock.watch(400);
    EXPECT_EQ(manager->open_device(false, 3, 44100, 0.1), paInvalidDevice);
    clock.step();
    ASSERT_EQ(manager->open_default_device(), paNoError);
    clock.step();
    clock.watch(600);
    EXPECT_NEAR(clock.clock_elapsed(), clock.wall_elapsed(), 60.0)
        << "stream time and stopwatch together keep up with the wall clock";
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
    const auto pace = std::chrono::microseconds(1024 * 1000000LL / 44100);
    auto next = steady::now();
    for (int i = 0; i < 65; ++i) {
        emitter.emit_samples(1, 0, static_cast<unsigned int>(block.size() * sizeof(short)), block.data(),
                             1.0f);
        next += pace;
        std::this_thread::sleep_until(next);
    }
    const size_t stopped_at = listener.buffers.load(std::memory_order_acquire);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    manager->set_input_listener(nullptr);
    emitter.signoff_all();

    using heard = loopback_listener::heard;
    const size_t heard_buffers = listener.buffers.load(std::memory_order_acquire);
    std::vector<heard> log(listener.log.begin(), listener.log.begin() + static_cast<long>(heard_buffers));
    const auto first = std::find(log.begin(), log.end(), heard::level);
    ASSERT_NE(first, log.end()) << "the emitter's sound came back through the loop";
    EXPECT_GE(first - log.begin(), 7) << "after the ring's silence (8192 samples, 8 buffers)";
    const auto last = std::find(log.rbegin(), log.rend(), heard::level).base();
    EXPECT_GE(last - first, 40) << "about 65 blocks less the ring's silence were played";
    EXPECT_EQ(std::count(first, last, heard::level), last - first) << "no gap while the emitter kept pace";
    ASSERT_GT(log.size(), stopped_at + 20);
    EXPECT_LE(last - log.begin(), static_cast<long>(stopped_at) + 12)
        << "the sound ends once the ring is played out";
    EXPECT_EQ(log.back(), heard::silence) << "an emptied ring plays silence";
}

} // namespace
