// A capture device's 1280 x 720 YUYV frame turned into A, R, G, B bytes on
// the grabbing thread, against a memcpy of the same source bytes.
#include "platform/zvt_v4l2frameconverter.h"

#include <linux/videodev2.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int width = 1280;
constexpr int height = 720;
// YUYV carries two pixels in four bytes, two bytes per pixel: 1280 x 720 x 2 = 1,843,200 bytes.
constexpr std::size_t yuyv_bytes = std::size_t(width) * height * 2;

// Even bytes (the Y samples) cycle through 16..234, and odd bytes (U and V) step through 128..191,
// changing every 2048 bytes, so the converter sees varied values rather than one flat colour.
std::vector<unsigned char> yuyv_frame() {
    std::vector<unsigned char> frame(yuyv_bytes);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = (i % 2) ? (unsigned char)(128 + (i / 2048) % 64) : (unsigned char)(16 + i % 219);
    return frame;
}

void yuyv_1280x720_to_argb(benchmark::State& state) {
    zvt_v4l2frameconverter converter(V4L2_PIX_FMT_YUYV, width, height);
    const std::vector<unsigned char> frame = yuyv_frame();
    // Four output bytes per pixel, twice the size of the source frame.
    std::vector<unsigned char> argb(std::size_t(width) * height * 4);
    for (auto _ : state) {
        // A refused frame marks this benchmark as failed instead of timing a conversion that did
        // no work.
        if (!converter.convert(frame.data(), frame.size(), argb.data()))
            state.SkipWithError("conversion refused");
        benchmark::DoNotOptimize(argb.data());
    }
    // Throughput counts source bytes, the same figure memcpy_same_bytes reports, so the two MB/s
    // numbers compare directly.
    state.SetBytesProcessed(state.iterations() * int64_t(yuyv_bytes));
}
BENCHMARK(yuyv_1280x720_to_argb);

void memcpy_same_bytes(benchmark::State& state) {
    const std::vector<unsigned char> frame = yuyv_frame();
    std::vector<unsigned char> target(frame.size());
    for (auto _ : state) {
        std::memcpy(target.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(target.data());
        // Makes the copied bytes count as written, so the copy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(yuyv_bytes));
}
BENCHMARK(memcpy_same_bytes);

} // namespace

BENCHMARK_MAIN();
