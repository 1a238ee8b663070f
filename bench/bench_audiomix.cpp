// The audio callback mixes every emitter's ring into each output channel once
// per 1024-frame buffer (23.2 ms at 44100 Hz). One channel's mix of 16
// emitters is measured against a memcpy of the same bytes.
#include "media/t_channelaudiobuffer.h"
#include "media/zvt_audioemitter.h"
#include "media/zvt_audioformat.h"

#include "zvt_benchmain.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int emitter_count = 16;
constexpr unsigned long frames = 1024;

void channel_write_16_emitters(benchmark::State& state) {
    zvt_audioformat format;
    format.samplerate = 44100;
    // Rings of 10 s, so hundreds of buffers are mixed between refills.
    format.latency = 10.0;
    t_channelaudiobuffer<short> channel(format);
    std::vector<std::unique_ptr<zvt_audioemitter>> emitters;
    std::vector<short> block(frames);
    for (unsigned long i = 0; i < frames; ++i)
        block[i] = static_cast<short>((i * 37) % 20000 - 10000);
    for (int e = 0; e < emitter_count; ++e) {
        emitters.push_back(std::make_unique<zvt_audioemitter>());
        channel.read(emitters.back().get(), 0, block.data(), frames, 1.0);
    }
    // Born full: 2^19 samples per ring.
    const int blocks_per_ring = (1 << 19) / static_cast<int>(frames);
    int left = blocks_per_ring;
    std::vector<short> out(frames);
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            for (int b = 0; b < blocks_per_ring; ++b)
                for (const auto& emitter : emitters)
                    channel.read(emitter.get(), 0, block.data(), frames, 1.0);
            left = blocks_per_ring;
            state.ResumeTiming();
        }
        channel.write(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
        --left;
    }
    state.SetBytesProcessed(state.iterations() * emitter_count * frames * sizeof(short));
}
BENCHMARK(channel_write_16_emitters);

void memcpy_same_bytes(benchmark::State& state) {
    std::vector<short> source(emitter_count * frames, 1);
    std::vector<short> target(emitter_count * frames);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(short));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * emitter_count * frames * sizeof(short));
}
BENCHMARK(memcpy_same_bytes);

} // namespace

int main(int argc, char** argv) {
    return zvt_bench_main(argc, argv, "bench_audiomix");
}
