// The band levels and the tempo detector feeding of the audio analysis,
// driven block by block as the audio thread drives it.
#include "media/zvt_audioanalyser.h"

#include "zvt_audioanalysistrack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zvt_audioanalysistrack;

// Only whole blocks of 1024 samples are fed, and a shorter tail is dropped. For example, 30 s of
// clicks is 1323000 samples, which gives 1291 blocks and leaves 1016 samples unread.
void feed(zvt_audioanalyser& analyser, const std::vector<short>& samples) {
    for (std::size_t at = 0; at + block <= samples.size(); at += block)
        analyser.analyse_audio_block(samples.data() + at, block);
}

// 16 bands, d = 0.05, every level at `level`.
void prepare(zvt_audioanalyser& analyser, float level, unsigned bands = 16) {
    analyser.configure(true, bands);
    analyser.set_damp_value(0.5f);
    // Bands are numbered from 1 to bands, so set_level and get_level take 1-based indices here.
    for (unsigned j = 1; j <= bands; ++j)
        analyser.set_level(j, level);
}

TEST(audioanalyser, BandWidthsGrowWithTheSquareOfTheBandNumber) {
    // Only entries 1 to 16 are compared.
    std::array<int, zvt_audioanalyser::table_size> widths{};
    zvt_audioanalyser::band_widths(16, widths);
    const int expected[] = {1, 3, 7, 11, 18, 25, 34, 44, 56, 69, 83, 99, 116, 135, 155, 176};
    for (unsigned j = 1; j <= 16; ++j)
        EXPECT_EQ(widths[j], expected[j - 1]) << "band " << j;
}

TEST(audioanalyser, SilenceLetsEveryBandFallByTheDampingPerBlock) {
    zvt_audioanalyser analyser;
    prepare(analyser, 0.8f);
    const std::vector<short> silence(block, 0);
    // Each silent block takes 0.05 off every level, so 0.8 becomes 0.75, then 0.70, then 0.65.
    for (float expected : {0.75f, 0.70f, 0.65f}) {
        analyser.analyse_audio_block(silence.data(), block);
        for (unsigned j = 1; j <= 16; ++j)
            ASSERT_NEAR(analyser.get_level(j), expected, 1e-5) << "band " << j;
    }
    // Twenty more steps of 0.05 would take 0.65 down to −0.35, but the level is expected to stop
    // at exactly 0.
    for (int i = 0; i < 20; ++i)
        analyser.analyse_audio_block(silence.data(), block);
    EXPECT_EQ(analyser.get_level(1), 0.0f) << "levels stop at 0";
}

TEST(audioanalyser, ASineAtBinEightRaisesBandThreeAndThroughItsMirrorBandSixteen) {
    zvt_audioanalyser analyser;
    prepare(analyser, 0.0f);
    // The block holds eight whole periods in 1024 samples. The 1024-point spectrum of a real
    // signal mirrors bin 8 at bin 1016, which is why band 16 rises along with band 3.
    const std::vector<short> tone = sine_block(8, 10000.0);
    analyser.analyse_audio_block(tone.data(), block);
    for (unsigned j = 1; j <= 16; ++j) {
        // Starting from 0, one block lifts the two bands by 5 × 0.05 = 0.25 and leaves every other
        // band at 0.
        const float expected = (j == 3 || j == 16) ? 0.25f : 0.0f;
        EXPECT_NEAR(analyser.get_level(j), expected, 1e-5) << "band " << j << " rises by at most 5 d";
    }
    for (int i = 0; i < 200; ++i)
        analyser.analyse_audio_block(tone.data(), block);
    // After 200 more blocks, the level only has to stay within 0.3 of 0.25, and the band's gain
    // must be below 1.
    EXPECT_NEAR(analyser.get_level(3), 0.25f, 0.3f) << "a steady tone settles about a quarter";
    EXPECT_LT(analyser.get_gain(3), 1.0f);
}

TEST(audioanalyser, WithoutDampingTheBandsStandStill) {
    zvt_audioanalyser analyser;
    prepare(analyser, 0.4f);
    analyser.set_damp_value(0.0f);
    // With damping at 0, neither the tone nor the silence after it moves any level away from 0.4.
    feed(analyser, sine_block(8, 10000.0));
    feed(analyser, std::vector<short>(block, 0));
    for (unsigned j = 1; j <= 16; ++j)
        EXPECT_FLOAT_EQ(analyser.get_level(j), 0.4f) << "band " << j;
}

TEST(audioanalyser, BandCountsAreKeptWithinTheTables) {
    zvt_audioanalyser analyser;
    // A request for 600 bands is cut to 511, and the top band must still respond to noise.
    // Configuring with false leaves no bands.
    analyser.configure(true, 600);
    EXPECT_EQ(analyser.get_band_count(), 511u);
    analyser.set_damp_value(1.0f);
    feed(analyser, full_scale_noise(4 * block, 1));
    EXPECT_GT(analyser.get_level(511), 0.0f);
    analyser.configure(false, 16);
    EXPECT_EQ(analyser.get_band_count(), 0u);
}

// Without a floor the gains of a loud input fall through 0 within 100
// blocks, and every level after that is NaN.
TEST(audioanalyser, AMinuteOfFullScaleNoiseKeepsLevelsFiniteAndGainsAtLeastAHundredth) {
    zvt_audioanalyser analyser;
    prepare(analyser, 0.0f);
    // 60 × 44100 = 2646000 samples, which is 2583 whole blocks.
    feed(analyser, full_scale_noise(std::size_t(60) * rate, 7));
    for (unsigned j = 1; j <= 16; ++j) {
        EXPECT_TRUE(std::isfinite(analyser.get_level(j))) << "band " << j;
        EXPECT_GE(analyser.get_gain(j), 0.01f) << "band " << j;
        EXPECT_GT(analyser.get_level(j), 0.0f) << "band " << j;
    }
}

TEST(audioanalyser, TheDetectorFindsTheTempoOfAClickTrackAlsoWithoutBands) {
    zvt_audioanalyser analyser;
    analyser.configure(true, 0);
    EXPECT_EQ(analyser.detector_bpm(), 0.0f) << "no detector yet";
    // The detector is created with the sample rate before it reports a tempo. At 120 bpm the
    // clicks are 22050 samples apart.
    analyser.renew_detector(rate);
    feed(analyser, click_track(120.0, 30.0));
    EXPECT_NEAR(analyser.detector_bpm(), 120.0f, 2.0f);
}

TEST(audioanalyser, WithoutSlidersTheDetectorHearsNothing) {
    zvt_audioanalyser analyser;
    // With the first configure argument false, the detector still reports 0 after 10 s of clicks.
    analyser.configure(false, 16);
    analyser.renew_detector(rate);
    feed(analyser, click_track(120.0, 10.0));
    EXPECT_EQ(analyser.detector_bpm(), 0.0f);
}

} // namespace
