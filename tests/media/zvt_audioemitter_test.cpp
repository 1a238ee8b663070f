/*
 * Checks how zvt_audioemitter splits interleaved 16-bit blocks into per-channel pushes on a
 * zvt_audiooutput. recording_output stands in for the output and keeps every pushed sample and
 * block length by channel index, along with each gain and the sign-off count. Each test calls
 * init_audio with a source rate and channel count before emitting. The tests then check routing to
 * a start channel, frame counts after resampling against a separate libswresample conversion,
 * blocks larger than the emitter's work buffer, and an emitter set up while the output has no
 * channels.
 */
#include "media/zvt_audioemitter.h"
#include "media/zvt_audiooutput.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include "zvt_tempresources.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <map>
#include <vector>

namespace {

// Records every block an emitter hands over, by output channel, including
// channels the stream does not have (the audio manager drops those).
class recording_output : public zvt_audiooutput {
public:
    recording_output(int channels, double rate) : channels(channels), rate(rate) {}
    int get_channel_count() const override { return channels; }
    double get_samplerate() const override { return rate; }
    // Samples are stored under the channel index they were given, even one at or beyond channels,
    // so routing past the output's channel count stays visible.
    void push_samples(zvt_audioemitter*, const short* samples, unsigned long count, int channel,
                      double gain) override {
        received[channel].insert(received[channel].end(), samples, samples + count);
        counts[channel].push_back(count);
        gains.push_back(gain);
    }
    void signoff(zvt_audioemitter*) override { ++signoffs; }

    int channels;
    double rate;
    std::map<int, std::vector<short>> received;
    std::map<int, std::vector<unsigned long>> counts;
    std::vector<double> gains;
    int signoffs = 0;
};

// Interleaved frames: channel c of frame f holds f x 10 + c.
std::vector<short> interleaved(int frames, int channels) {
    std::vector<short> samples;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<short>((f * 10 + c) % 30000));
    return samples;
}

std::vector<short> channel_of(const std::vector<short>& samples, int channels, int c) {
    std::vector<short> one;
    // Takes every channels-th sample starting at c, undoing the interleaving.
    for (size_t i = static_cast<size_t>(c); i < samples.size(); i += static_cast<size_t>(channels))
        one.push_back(samples[i]);
    return one;
}

unsigned int bytes(const std::vector<short>& samples) {
    return static_cast<unsigned int>(samples.size() * sizeof(short));
}

class audioemitter_test : public testing::Test {
protected:
    zvt_tempresources resources{"audioemitter"};
};

TEST_F(audioemitter_test, channels_go_to_the_start_channel_on_unresampled) {
    struct routing_case {
        int source_channels;
        int start;
        int output_channels;
    };
    // Stereo from channel 2 of 4 lands on 2 and 3, and mono from 1 of 2 lands on 1. Stereo from 2
    // of 2 lands on 2 and 3, both past the output's channels.
    for (const routing_case& c : {routing_case{2, 2, 4}, routing_case{1, 1, 2}, routing_case{2, 2, 2}}) {
        recording_output output(c.output_channels, 44100);
        zvt_audioemitter emitter;
        emitter.init_audio(output, 44100, c.source_channels);
        const std::vector<short> block = interleaved(1000, c.source_channels);
        emitter.emit_samples(output, c.source_channels, c.start, bytes(block), block.data(), 0.75f);
        // There must be one recorded entry per source channel and no others.
        ASSERT_EQ(output.received.size(), static_cast<size_t>(c.source_channels));
        for (int ch = 0; ch < c.source_channels; ++ch)
            EXPECT_EQ(output.received[c.start + ch], channel_of(block, c.source_channels, ch))
                << "source channel " << ch << " plays unchanged on output " << c.start + ch;
        // One push per channel, each carrying the block's gain.
        EXPECT_EQ(output.gains, std::vector<double>(static_cast<size_t>(c.source_channels), 0.75));
        EXPECT_DOUBLE_EQ(emitter.get_gain(), 0.75);
    }
}

TEST_F(audioemitter_test, another_rate_is_resampled_to_the_streams) {
    recording_output output(2, 44100);
    zvt_audioemitter emitter;
    emitter.init_audio(output, 48000, 2);

    // The same conversion beside it gives the frame counts to expect.
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* reference = nullptr;
    ASSERT_GE(swr_alloc_set_opts2(&reference, &stereo, AV_SAMPLE_FMT_S16, 44100, &stereo, AV_SAMPLE_FMT_S16,
                                  48000, 0, nullptr),
              0);
    ASSERT_GE(swr_init(reference), 0);
    std::vector<unsigned long> expected;
    // 20000 shorts give room for 10000 stereo frames, the output limit passed to swr_convert.
    std::vector<short> converted(20000);
    for (int block = 0; block < 5; ++block) {
        // 4800 frames is 0.1 s at 48000 Hz.
        const std::vector<short> samples = interleaved(4800, 2);
        emitter.emit_samples(output, 2, 0, bytes(samples), samples.data(), 1.0f);
        const uint8_t* in = reinterpret_cast<const uint8_t*>(samples.data());
        uint8_t* out = reinterpret_cast<uint8_t*>(converted.data());
        expected.push_back(static_cast<unsigned long>(swr_convert(reference, &out, 10000, &in, 4800)));
    }
    swr_free(&reference);
    // Block by block, each push must match the frames the reference produced from the same input.
    EXPECT_EQ(output.counts[0], expected);
    EXPECT_EQ(output.counts[1], expected) << "every channel block has the frames the resampler gave";
    unsigned long total = 0;
    for (unsigned long n : expected)
        total += n;
    // 5 × 4800 × 44100 / 48000 = 22050 frames in all. The 64 frames of slack cover what the
    // resampler still holds back.
    EXPECT_NEAR(static_cast<double>(total), 5 * 4800 * 44100.0 / 48000.0, 64.0);
}

TEST_F(audioemitter_test, a_block_larger_than_the_work_buffer_arrives_whole) {
    // 400000 bytes: twice the work buffer unresampled, four times once
    // resampled up from 22050 Hz.
    for (int source_rate : {44100, 22050}) {
        recording_output output(2, 44100);
        zvt_audioemitter emitter;
        emitter.init_audio(output, source_rate, 2);
        const std::vector<short> block = interleaved(100000, 2);
        // 100000 frames × 2 channels × 2 bytes.
        ASSERT_EQ(bytes(block), 400000u);
        emitter.emit_samples(output, 2, 0, bytes(block), block.data(), 1.0f);
        if (source_rate == 44100) {
            EXPECT_EQ(output.received[0], channel_of(block, 2, 0));
            EXPECT_EQ(output.received[1], channel_of(block, 2, 1));
        } else {
            // Doubling the rate gives about 2 × 100000 frames per channel.
            EXPECT_NEAR(static_cast<double>(output.received[0].size()), 200000.0, 64.0);
            EXPECT_EQ(output.received[1].size(), output.received[0].size());
        }
    }
}

TEST_F(audioemitter_test, set_up_without_channels_it_stays_silent_and_keeps_its_sync_type) {
    {
        // The value is written in its own config scope before either emitter is set up.
        Singleton<zvt_config>::scoped store;
        store->set_int("/audiomanager/audioemitter/", "synctype", 5);
    }
    // Zero channels and a zero rate when init_audio runs.
    recording_output output(0, 0);
    zvt_audioemitter silent;
    silent.init_audio(output, 44100, 2);
    EXPECT_EQ(silent.get_synctype(), 5);
    output.channels = 2;
    output.rate = 44100;
    const std::vector<short> block = interleaved(100, 2);
    silent.emit_samples(output, 2, 0, bytes(block), block.data(), 1.0f);
    EXPECT_TRUE(output.received.empty()) << "a stream opened later does not wake it";

    zvt_audioemitter playing;
    playing.init_audio(output, 44100, 2);
    EXPECT_EQ(playing.get_synctype(), 2) << "forced while output channels exist";
    // signoff_all makes a single signoff call on the output, however many channels the output has.
    playing.signoff_all(output);
    EXPECT_EQ(output.signoffs, 1) << "one sign-off reaches every channel";
}

} // namespace
