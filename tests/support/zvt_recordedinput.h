#pragma once
// What a stream's first input hears (a JACK server's output looped back into
// its input), kept up to a capacity, and the frames played: the stream's own
// clock. The audio callback writes, any thread reads.

#include "media/zvt_audioinputlistener.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

class zvt_recordedinput : public zvt_audioinputlistener {
public:
    explicit zvt_recordedinput(size_t capacity) : samples(capacity) {}

    void analyse_input(const short* in, unsigned long count) override {
        const size_t at = filled.load(std::memory_order_relaxed);
        const size_t n = std::min<size_t>(count, samples.size() - at);
        std::copy(in, in + n, samples.begin() + static_cast<long>(at));
        filled.store(at + n, std::memory_order_release);
        frames.fetch_add(count, std::memory_order_release);
    }
    double played_ms() const { return static_cast<double>(frames.load(std::memory_order_acquire)) / 44.1; }
    std::vector<short> heard() const {
        return {samples.begin(), samples.begin() + static_cast<long>(filled.load(std::memory_order_acquire))};
    }

    // The longest run of samples that stand still (silence, or the last
    // sample held by a ring that ran dry) between the first and the last
    // loud one; the way back through JACK's floating-point ports dithers by
    // a step.
    static size_t longest_gap(const std::vector<short>& samples) {
        const auto first = std::find_if(samples.begin(), samples.end(), loud);
        const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
        size_t longest = 0;
        size_t run = 0;
        for (auto it = first; it < last && it + 1 < samples.end(); ++it) {
            run = std::abs(*(it + 1) - *it) <= 2 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }

    // The samples from the first loud one to the last; 0 for none.
    static size_t loud_span(const std::vector<short>& samples) {
        const auto first = std::find_if(samples.begin(), samples.end(), loud);
        const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
        return first < last ? static_cast<size_t>(last - first) : 0;
    }

private:
    static bool loud(short sample) { return std::abs(sample) > 100; }

    std::vector<short> samples;
    std::atomic<size_t> filled{0};
    std::atomic<unsigned long> frames{0};
};
