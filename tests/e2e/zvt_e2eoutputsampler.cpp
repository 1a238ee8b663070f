/*
 * Reads the centre pixel of the output canvas in a loop. At each read it drains the datagrams the
 * program sent and stamps them with that read's time, both timelines in ms from the sampler's
 * making. largest_gap, longest_paint and title_of read only these two lists, so they describe what
 * sample_until gathered.
 */
#include "zvt_e2eoutputsampler.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

long steady_ms() {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count());
}

} // namespace

std::string zvt_e2eoutputsampler::title::figures() const {
    return "taken at " + std::to_string(taken_ms) + " ms, shown from " + std::to_string(first_ms) +
           " ms, black from " + std::to_string(end_ms) + " ms, samples up to " + std::to_string(gap) +
           " ms apart, up to " + std::to_string(paint) + " ms without a paint's values";
}

zvt_e2eoutputsampler::zvt_e2eoutputsampler(zvt_e2edisplay& display, zvt_e2edisplay::Window canvas,
                                           std::function<bool()> took_send)
    : display(display), canvas(canvas), took_send(std::move(took_send)), started_ms(steady_ms()) {}

long zvt_e2eoutputsampler::now() const {
    return steady_ms() - started_ms;
}

// A read takes a round trip to the X server, which shares the machine with
// the program: a short rest between reads leaves both their time and costs
// the samples a few milliseconds at most.
void zvt_e2eoutputsampler::sample_until(const std::function<bool(const std::vector<sample>&)>& done,
                                        long bound_ms) {
    while (now() < bound_ms) {
        const unsigned rgb = display.centre_pixel(canvas);
        const long at = now();
        // Every waiting datagram gets the same time, the read's, so a send is placed at most one
        // read late.
        while (took_send())
            sends.push_back(at);
        // ~0u marks an unreadable read; done never sees such a sample.
        if (rgb != ~0u) {
            taken.push_back({at, rgb});
            if (done(taken))
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

long zvt_e2eoutputsampler::largest_gap(long first_ms, long end_ms) const {
    long gap = 0;
    for (std::size_t i = 1; i < taken.size(); ++i)
        if (taken[i - 1].ms >= first_ms && taken[i].ms <= end_ms)
            gap = std::max(gap, taken[i].ms - taken[i - 1].ms);
    return gap;
}

long zvt_e2eoutputsampler::longest_paint(long first_ms, long end_ms) const {
    long paint = 0;
    long since_ms = first_ms;
    for (long sent : sends)
        if (sent > first_ms && sent <= end_ms) {
            paint = std::max(paint, sent - since_ms);
            since_ms = sent;
        }
    return std::max(paint, end_ms - since_ms);
}

zvt_e2eoutputsampler::title zvt_e2eoutputsampler::title_of(const std::function<bool(unsigned)>& colour,
                                                           long paints_from_ms) const {
    title found;
    if (!sends.empty())
        found.taken_ms = sends.front();
    std::size_t at = 0;
    while (at < taken.size() && !colour(taken[at].rgb))
        ++at;
    if (at == taken.size())
        return found;
    found.first_ms = taken[at].ms;
    // After the first sample of the colour, the first exactly black sample ends it; without one,
    // to_ms is the last sample and end_ms stays -1.
    while (at < taken.size() && taken[at].rgb != 0)
        ++at;
    const long to_ms = at < taken.size() ? taken[at].ms : taken.back().ms;
    found.end_ms = at < taken.size() ? to_ms : -1;
    found.gap = largest_gap(0, to_ms);
    // The min keeps the window from starting after its end: a paints_from_ms past to_ms gives
    // paint 0.
    found.paint = longest_paint(std::min(paints_from_ms, to_ms), to_ms);
    return found;
}
