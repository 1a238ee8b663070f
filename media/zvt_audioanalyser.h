#pragma once
// The analysis of the audio input behind the bottom-left panel: once per
// stream buffer, on the audio thread, the spectrum of the first input
// channel sets the levels of the frequency bands, and the same samples feed
// SoundTouch's tempo detector.
//
// The audio thread never touches widgets: band levels and the damping pass
// through atomics, which the panel's draw publishes (values moved by the
// mouse, routes or OSC) and applies to its sliders. The detector is fed on
// the audio thread and renewed, asked and deleted on the GUI thread, always
// under the detector lock.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace soundtouch {
class BPMDetect;
}

class zvt_audioanalyser {
public:
    // Samples analysed per block.
    static constexpr unsigned block_frames = 1024;
    // Positions in the panel's slider list: 0 is the damp controller, the
    // bands follow, so at most 511 bands.
    static constexpr unsigned table_size = 512;
    static constexpr unsigned max_bands = table_size - 1;

    // All gains 1.0, no bands, no detector.
    zvt_audioanalyser();
    ~zvt_audioanalyser();
    zvt_audioanalyser(const zvt_audioanalyser&) = delete;
    zvt_audioanalyser& operator=(const zvt_audioanalyser&) = delete;

    // GUI thread, before any block arrives. Without sliders nothing is
    // analysed and the detector is not fed; bands are clamped to max_bands.
    void configure(bool has_sliders, unsigned bands);
    unsigned get_band_count() const { return band_count; }

    // Audio thread: band levels and detector feeding for one block. The
    // spectrum takes the first block_frames samples (missing ones are 0);
    // the detector gets every sample.
    void analyse_audio_block(const short* samples, unsigned long count);

    // Band j is 1..band count; 0..1.
    float get_level(unsigned band) const;
    void set_level(unsigned band, float level);
    float get_gain(unsigned band) const;
    // The damp controller's value; the damping d is a tenth of it.
    void set_damp_value(float value);
    // The widths in bins of the bands, for a band count: growing with the
    // square of the band number, 1024 bins (or a few more) in all.
    static void band_widths(unsigned bands, std::array<int, table_size>& widths);

    // GUI thread: a fresh detector for mono input at the rate.
    void renew_detector(int samplerate);
    void delete_detector();
    // The detector's estimate in beats per minute; 0 without one, or while
    // it has none.
    float detector_bpm();

private:
    void analyse_bands();
    void feed_detector(const short* samples, unsigned long count);

    bool has_sliders = false;
    unsigned band_count = 0;
    std::array<std::atomic<float>, table_size> levels;
    std::array<std::atomic<float>, table_size> gains;
    std::atomic<float> damp_value{0.0f};

    // Working memory of the audio thread, so a block allocates nothing.
    std::array<double, block_frames> spectrum_in{};
    std::array<double, block_frames> real_out{};
    std::array<double, block_frames> imag_out{};
    std::array<float, block_frames> magnitudes{};
    std::array<int, table_size> widths{};
    std::array<float, block_frames> detector_in{};

    std::mutex detector_lock;
    std::unique_ptr<soundtouch::BPMDetect> detector;
};
