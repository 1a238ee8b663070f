#pragma once
// The sample rate and output latency of the last stream opened, which size
// the emitters' ring buffers. Written by the GUI thread at every open, read by
// the emitters' threads: atomics.

#include <atomic>

struct zvt_audioformat {
    std::atomic<double> samplerate{0.0};
    // Seconds.
    std::atomic<double> latency{0.0};
};
