/*
 * Checks the pieces between audio emitters and the stream: zvt_bytering as a byte FIFO with
 * power-of-two capacity, the saturating mix memadd of t_channelaudiobuffer, and the channel buffer
 * itself. one_channel_output lets real zvt_audioemitter objects push into a single channel buffer,
 * and write_once pulls one 1024-sample stream buffer out of it. Each emitter's first block creates
 * its ring full of silence, so that block is dropped. The tests drain that silence before checking
 * mixing, shortfall counting, gain and sign-off.
 */
#include "media/t_channelaudiobuffer.h"
#include "media/zvt_audioemitter.h"
#include "media/zvt_audioformat.h"
#include "media/zvt_audiooutput.h"
#include "media/zvt_bytering.h"

#include "zvt_tempresources.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using channel_buffer = t_channelaudiobuffer<short>;
// One stream buffer, used both as the size of a block sent and as the size of each write.
constexpr unsigned long frames = 1024;

TEST(bytering, moves_what_fits_across_the_wrap_and_keeps_the_order) {
    zvt_bytering ring(5);
    EXPECT_EQ(ring.capacity(), 8u) << "rounded up to a power of two";
    EXPECT_EQ(zvt_bytering(0).capacity(), 2u) << "always room for one 16-bit sample";
    const unsigned char in[] = {1, 2, 3, 4, 5, 6};
    unsigned char out[8] = {};
    EXPECT_EQ(ring.write(in, 6), 6u);
    EXPECT_EQ(ring.read(out, 4), 4u);
    // After reading 4, two bytes (5 and 6) remain, so six more fill the 8 exactly, crossing the
    // end of the ring.
    EXPECT_EQ(ring.write(in, 6), 6u) << "wraps around the end";
    EXPECT_EQ(ring.write(in, 6), 0u) << "full";
    EXPECT_EQ(ring.read_available(), 8u);
    EXPECT_EQ(ring.read(out, 8), 8u);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 8), (std::vector<unsigned char>{5, 6, 1, 2, 3, 4, 5, 6}));
    // fill_with_zero leaves the whole capacity readable as zeros, so a read of 100 returns only
    // those 8.
    ring.fill_with_zero();
    EXPECT_EQ(ring.read(out, 100), 8u);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 8), std::vector<unsigned char>(8, 0));
}

TEST(channel_buffer_memadd, truncates_toward_zero_and_saturates) {
    struct mix_case {
        short dst;
        short src;
        double gain;
        short expected;
    };
    // Each case is dst + src × gain, truncated toward zero and clamped to the 16-bit range. For
    // example, 0 + (−3 × 0.5) = −1.5 gives −1, 30000 + 30000 = 60000 gives 32767, and gain 0
    // leaves dst unchanged.
    const mix_case cases[] = {
        {30000, 30000, 1.0, 32767},
        {-30000, -30000, 1.0, -32768},
        {0, -3, 0.5, -1},
        {0, 3, 0.5, 1},
        {10, -3, 1.0, 7},
        {32767, 32767, 2.0, 32767},
        {-32768, -32768, 1.0, -32768},
        {100, 50, 0.0, 100},
    };
    for (const mix_case& c : cases) {
        short dst = c.dst;
        channel_buffer::memadd(&dst, &c.src, 1, c.gain);
        EXPECT_EQ(dst, c.expected) << c.dst << " + " << c.src << " x " << c.gain;
    }
}

// An output of one channel buffer, so emitters reach it the way they reach
// the audio manager's channels.
class one_channel_output : public zvt_audiooutput {
public:
    explicit one_channel_output(const zvt_audioformat& format) : channel(format) {}
    int get_channel_count() const override { return 1; }
    double get_samplerate() const override { return 44100; }
    // Every block goes to the one buffer, keyed by the emitter, with c and gain passed on.
    void push_samples(zvt_audioemitter* emitter, const short* samples, unsigned long count, int c,
                      double gain) override {
        channel.read(emitter, c, samples, count, gain);
    }
    void signoff(zvt_audioemitter* emitter) override { channel.signoff(emitter); }

    channel_buffer channel;
};

class channel_buffer_test : public testing::Test {
protected:
    channel_buffer_test() {
        format.samplerate = 44100;
        format.latency = 0.1;
    }

    // One stream buffer of the channel.
    std::vector<short> write_once() {
        // The buffer is filled with −1 first, so any sample the channel leaves unwritten shows up
        // in the comparisons.
        std::vector<short> out(frames, -1);
        output.channel.write(out.data(), frames);
        return out;
    }
    // Drains the silence a new ring is born with: 8192 samples at 44100 Hz
    // and 0.1 s.
    // (An emitter's first block finds its new ring full and is dropped.)
    void drain_birth_silence() {
        // 8192 / 1024 = 8 stream buffers.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(write_once(), std::vector<short>(frames, 0));
    }
    void send(zvt_audioemitter& emitter, const std::vector<short>& samples, float gain = 1.0f) {
        // The size is given in bytes, with one source channel starting at output channel 0.
        emitter.emit_samples(output, 1, 0, static_cast<unsigned int>(samples.size() * sizeof(short)),
                             samples.data(), gain);
    }
    static std::vector<short> ramp(int n, short first = 1) {
        std::vector<short> samples(static_cast<size_t>(n));
        // For example, ramp(600) holds 1 to 600.
        std::iota(samples.begin(), samples.end(), first);
        return samples;
    }

    zvt_tempresources resources{"channelbuffer"};
    zvt_audioformat format;
    one_channel_output output{format};
    zvt_audioemitter emitter;
    zvt_audioemitter other;

    void SetUp() override {
        // Both emitters are set up at the output's 44100 Hz with one channel.
        emitter.init_audio(output, 44100, 1);
        other.init_audio(output, 44100, 1);
    }
};

TEST_F(channel_buffer_test, a_new_emitter_is_heard_after_one_ring_of_silence) {
    const std::vector<short> loud(frames, 1000);
    send(emitter, loud);
    // The first block only creates the ring and is dropped, so nothing is owed yet.
    EXPECT_EQ(output.channel.get_balance(&emitter), 0);
    std::vector<short> heard;
    for (int i = 0; i < 10; ++i) {
        std::vector<short> out = write_once();
        heard.insert(heard.end(), out.begin(), out.end());
        send(emitter, loud);
    }
    const auto first = std::find(heard.begin(), heard.end(), 1000) - heard.begin();
    // The first loud sample appears after exactly one ring of silence, 8192 samples, and every
    // sample after it is loud.
    EXPECT_EQ(first, 8192);
    EXPECT_EQ(std::count(heard.begin() + first, heard.end(), 1000), static_cast<long>(heard.size()) - first);
    EXPECT_EQ(output.channel.get_balance(&emitter), 0) << "the ring never ran short";
}

TEST_F(channel_buffer_test, a_short_ring_holds_its_last_sample_and_counts_the_shortfall) {
    // A one-sample block only creates the ring.
    send(emitter, {0});
    drain_birth_silence();
    send(emitter, ramp(600));
    std::vector<short> out = write_once();
    EXPECT_EQ(std::vector<short>(out.begin(), out.begin() + 600), ramp(600));
    // The 424 samples the ring could not supply repeat its last sample, 600, and the balance
    // records −424.
    EXPECT_EQ(std::vector<short>(out.begin() + 600, out.end()), std::vector<short>(424, 600));
    EXPECT_EQ(output.channel.get_balance(&emitter), -424);
    EXPECT_EQ(write_once(), std::vector<short>(frames, 0)) << "nothing read: silence";
    // A buffer with nothing read is silent and adds the full 1024 to the shortfall, giving −1448.
    EXPECT_EQ(output.channel.get_balance(&emitter), -424 - 1024);
}

TEST_F(channel_buffer_test, an_empty_ring_adds_silence_whatever_was_mixed_before_it) {
    send(emitter, {0});
    send(other, {0});
    drain_birth_silence();
    // Only one of the two has sound; whichever comes first in the channel's
    // order, the other must not repeat its block.
    send(emitter, std::vector<short>(frames, 100));
    EXPECT_EQ(write_once(), std::vector<short>(frames, 100));
    send(other, std::vector<short>(frames, 200));
    EXPECT_EQ(write_once(), std::vector<short>(frames, 200));
}

TEST_F(channel_buffer_test, loud_emitters_saturate_and_each_gain_is_read_when_mixed) {
    send(emitter, {0});
    send(other, {0});
    drain_birth_silence();
    send(emitter, std::vector<short>(frames, 30000));
    send(other, std::vector<short>(frames, 30000));
    // 30000 + 30000 saturates to 32767 in every sample.
    EXPECT_EQ(write_once(), std::vector<short>(frames, 32767));
    send(emitter, std::vector<short>(frames, -3), 0.5f);
    send(other, std::vector<short>(frames, -3), 0.5f);
    // The gain the emitters hold now applies, not the one their block came
    // with.
    send(emitter, {}, 2.0f);
    // Empty blocks only change the held gain, so each −3 is mixed at 2.0: −6 per emitter, −12
    // together.
    send(other, {}, 2.0f);
    EXPECT_EQ(write_once(), std::vector<short>(frames, -12));
}

TEST_F(channel_buffer_test, signoff_drops_the_ring_and_an_unknown_emitter_is_ignored) {
    send(emitter, {0});
    drain_birth_silence();
    // other never sent a block, so it has no ring and signing it off changes nothing.
    output.channel.signoff(&other);
    send(emitter, std::vector<short>(frames, 7));
    EXPECT_EQ(write_once(), std::vector<short>(frames, 7));
    output.channel.signoff(&emitter);
    EXPECT_EQ(write_once(), std::vector<short>(frames, 0));
    EXPECT_EQ(output.channel.get_balance(&emitter), 0) << "no entry any more";
    // The emitter's next block makes a fresh ring, which drops that block just like a first block.
    send(emitter, std::vector<short>(frames, 7));
    EXPECT_EQ(write_once(), std::vector<short>(frames, 0)) << "a new ring starts with silence";
}

} // namespace
