#pragma once
// Sound made by the tempo and band tests: 16-bit mono blocks of the stream's
// buffer size.

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace zvt_audioanalysistrack {

constexpr int rate = 44100;
constexpr std::size_t block = 1024;

// Clicks at the tempo: 20 ms bursts of a decaying 1 kHz tone, silence
// between them.
inline std::vector<short> click_track(double bpm, double seconds) {
    std::vector<short> samples(std::size_t(seconds * rate));
    const double period = 60.0 / bpm * rate;
    const std::size_t burst = rate / 50;
    for (double start = 0.0; start < double(samples.size()); start += period)
        for (std::size_t i = 0; i < burst && std::size_t(start) + i < samples.size(); ++i) {
            const double decay = 1.0 - double(i) / double(burst);
            samples[std::size_t(start) + i] =
                short(28000.0 * decay * std::sin(2.0 * M_PI * 1000.0 * i / rate));
        }
    return samples;
}

// One block holding a whole number of periods of a sine, so its energy
// falls into bin `bin` (and its mirror) alone.
inline std::vector<short> sine_block(unsigned bin, double amplitude) {
    std::vector<short> samples(block);
    for (std::size_t i = 0; i < block; ++i)
        samples[i] = short(amplitude * std::sin(2.0 * M_PI * bin * double(i) / double(block)));
    return samples;
}

inline std::vector<short> full_scale_noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-32768, 32767);
    std::vector<short> samples(count);
    for (short& s : samples)
        s = short(value(random));
    return samples;
}

} // namespace zvt_audioanalysistrack
