// The audio callback analyses one 1024-sample block per stream buffer
// (23.2 ms at 44100 Hz): the spectrum, 16 band levels and the tempo
// detector fed. Measured against the bare 1024-point FFT in the same run.
#include "media/zvt_audioanalyser.h"
#include "media/zvt_fft.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr unsigned frames = zvt_audioanalyser::block_frames;

std::vector<short> music_like_block() {
    std::vector<short> block(frames);
    for (unsigned i = 0; i < frames; ++i)
        block[i] = short(8000.0 * std::sin(0.05 * i) + 3000.0 * std::sin(0.71 * i) +
                         double((i * 7919) % 2000) - 1000);
    return block;
}

void analysed_block_16_bands_detector_fed(benchmark::State& state) {
    zvt_audioanalyser analyser;
    analyser.configure(true, 16);
    analyser.set_damp_value(0.5f);
    analyser.renew_detector(44100);
    const std::vector<short> block = music_like_block();
    for (auto _ : state) {
        analyser.analyse_audio_block(block.data(), frames);
        benchmark::DoNotOptimize(analyser.get_level(3));
    }
}
BENCHMARK(analysed_block_16_bands_detector_fed);

void bare_fft_double_1024(benchmark::State& state) {
    const std::vector<short> block = music_like_block();
    std::vector<double> in(block.begin(), block.end()), re(frames), im(frames);
    for (auto _ : state) {
        fft_double(frames, false, in.data(), nullptr, re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(bare_fft_double_1024);

} // namespace

BENCHMARK_MAIN();
