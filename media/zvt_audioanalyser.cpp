/*
 * Computes band levels and feeds the tempo detector. analyse_audio_block zero-pads one block and
 * takes its FFT magnitudes. analyse_bands then sums runs of bins, sized by band_widths, into
 * damped log levels while each band's gain drifts toward the pivot, and feed_detector passes the
 * samples on. Detector access shares detector_lock; levels, gains and damping are atomics.
 */
#include "media/zvt_audioanalyser.h"

#include "core/zvt_globals.h"
#include "media/zvt_fft.h"

#include <soundtouch/BPMDetect.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>

namespace {

// A band's level is log10(sum / this x gain): with gain 1, a sum of 100000 gives 0 and 1000000
// gives 1, the top of the range.
constexpr float level_reference = 100000.0f;
// Above this a band's gain falls, below it rises, so a steady tone settles
// about here.
constexpr float gain_pivot = 0.25f;
// Each block moves a band's gain by this much, up or down.
constexpr double gain_step = 0.01;
// A gain at 0 or below would make every later level NaN.
constexpr float lowest_gain = 0.01f;

} // namespace

zvt_audioanalyser::zvt_audioanalyser() {
    for (auto& level : levels)
        level = 0.0f;
    for (auto& gain : gains)
        gain = 1.0f;
}

zvt_audioanalyser::~zvt_audioanalyser() {
    delete_detector();
}

void zvt_audioanalyser::configure(bool sliders, unsigned bands) {
    has_sliders = sliders;
    // With no sliders the band count stays 0, so analyse_bands does nothing.
    band_count = sliders ? std::min(bands, max_bands) : 0;
}

float zvt_audioanalyser::get_level(unsigned band) const {
    return band < table_size ? levels[band].load() : 0.0f;
}

void zvt_audioanalyser::set_level(unsigned band, float level) {
    // Non-finite levels are ignored; others are clamped to 0..1.
    if (band < table_size && std::isfinite(level))
        levels[band] = std::clamp(level, 0.0f, 1.0f);
}

float zvt_audioanalyser::get_gain(unsigned band) const {
    return band < table_size ? gains[band].load() : 0.0f;
}

void zvt_audioanalyser::set_damp_value(float value) {
    if (std::isfinite(value))
        damp_value = value;
}

// Slot 0 is left untouched, and zero bands change nothing. For 2 bands: squares 5, scale 204.8,
// widths 205 and 820, 1025 bins in all.
void zvt_audioanalyser::band_widths(unsigned bands, std::array<int, table_size>& widths) {
    bands = std::min(bands, max_bands);
    unsigned squares = 0;
    for (unsigned j = 1; j <= bands; ++j)
        squares += j * j;
    if (!squares)
        return;
    const float scale = float(block_frames) / float(squares);
    for (unsigned j = 1; j <= bands; ++j)
        widths[j] = std::max(1, int(std::ceil(float(j * j) * scale)));
}

void zvt_audioanalyser::analyse_audio_block(const short* samples, unsigned long count) {
    if (shutting_down || !has_sliders || !samples)
        return;
    // Short blocks are zero-padded; longer ones contribute only their first block_frames samples
    // to the spectrum.
    const unsigned long taken = std::min<unsigned long>(count, block_frames);
    for (unsigned long i = 0; i < block_frames; ++i)
        spectrum_in[i] = i < taken ? double(samples[i]) : 0.0;
    fft_double(block_frames, false, spectrum_in.data(), nullptr, real_out.data(), imag_out.data());
    for (unsigned k = 0; k < block_frames; ++k) {
        const float re = float(real_out[k]);
        const float im = float(imag_out[k]);
        magnitudes[k] = float(std::sqrt(re * re + im * im));
    }
    analyse_bands();
    // The detector gets the whole count, not just the analysed part.
    feed_detector(samples, count);
}

// The bins of a real input mirror about 512, and the widths add up to a
// little more than 1024: bins past the end repeat the last one.
void zvt_audioanalyser::analyse_bands() {
    if (band_count < 1)
        return;
    band_widths(band_count, widths);
    const float d = 0.1f * damp_value.load();
    unsigned bin = 0;
    for (unsigned j = 1; j <= band_count; ++j) {
        float sum = 0.0f;
        for (int b = 0; b < widths[j]; ++b) {
            sum += magnitudes[bin];
            if (bin < block_frames - 1)
                ++bin;
        }
        const float gain = gains[j];
        const float level = std::log10(sum / level_reference * gain);
        const float v = levels[j];
        // At most d down and 5 d up per block; silence (-inf) is a fall.
        float next = v - d;
        if (std::isfinite(level))
            next = std::min(std::max(level, v - d), v + 5 * d);
        // With next at 0.3 the gain falls by 0.01; with next at 0.2 it rises by 0.01.
        const double stepped = next > gain_pivot ? double(gain) - gain_step : double(gain) + gain_step;
        gains[j] = std::max(float(stepped), lowest_gain);
        if (std::isfinite(next))
            levels[j] = std::clamp(next, 0.0f, 1.0f);
    }
}

void zvt_audioanalyser::feed_detector(const short* samples, unsigned long count) {
    std::lock_guard<std::mutex> hold(detector_lock);
    if (!detector)
        return;
    try {
        // Samples go to the detector as floats in chunks of at most block_frames: 2500 samples go
        // as 1024, 1024 and 452.
        for (unsigned long start = 0; start < count; start += block_frames) {
            const unsigned long n = std::min<unsigned long>(block_frames, count - start);
            for (unsigned long i = 0; i < n; ++i)
                detector_in[i] = float(samples[start + i]);
            detector->inputSamples(detector_in.data(), int(n));
        }
    } catch (...) {
        // An exception from the detector is logged, and the rest of this block is not fed.
        wxLogDebug("crash in bpmdetect ...");
    }
}

void zvt_audioanalyser::renew_detector(int samplerate) {
    std::lock_guard<std::mutex> hold(detector_lock);
    // The old detector is destroyed first; a rate of 0 or less leaves none, so feeding stops and
    // detector_bpm returns 0.
    detector.reset();
    if (samplerate > 0)
        detector = std::make_unique<soundtouch::BPMDetect>(1, samplerate);
}

void zvt_audioanalyser::delete_detector() {
    std::lock_guard<std::mutex> hold(detector_lock);
    detector.reset();
}

float zvt_audioanalyser::detector_bpm() {
    std::lock_guard<std::mutex> hold(detector_lock);
    return detector ? detector->getBpm() : 0.0f;
}
