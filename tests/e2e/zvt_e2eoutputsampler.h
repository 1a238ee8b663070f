#pragma once
// The centre of the output window's canvas read as fast as the window reads,
// beside when the program's values came. A paint sends the values that
// changed as it takes what peers sent, and a playing still's playhead moves
// with every paint: no paint then lasts longer than the longest time
// without a send. What the samples tell is bounded by their largest gap and
// by that.

#include "zvt_e2edisplay.h"

#include <functional>
#include <string>
#include <vector>

class zvt_e2eoutputsampler {
public:
    struct sample {
        long ms;
        unsigned rgb;
    };
    // When the output first showed a colour and when it first showed black
    // after that, -1 for what did not come; when the first send came (the
    // paint that took what the test sent at the sampler's start, when that
    // changed a value); the largest gap between samples up to the black,
    // and the longest paint from paints_from_ms to there.
    struct title {
        long first_ms = -1;
        long end_ms = -1;
        long taken_ms = -1;
        long gap = 0;
        long paint = 0;
        std::string figures() const;
    };

    // took_send takes one datagram the program sent, without waiting; false
    // when none is there.
    zvt_e2eoutputsampler(zvt_e2edisplay& display, zvt_e2edisplay::Window canvas,
                         std::function<bool()> took_send);

    // Samples until done says so or the bound ran out. Times are ms from the
    // sampler's making. Unreadable samples are dropped.
    void sample_until(const std::function<bool(const std::vector<sample>&)>& done, long bound_ms);
    const std::vector<sample>& samples() const { return taken; }
    // The largest time between two samples from first_ms to end_ms.
    long largest_gap(long first_ms, long end_ms) const;
    // The longest time from first_ms to end_ms without a send: the longest
    // paint there, or more.
    long longest_paint(long first_ms, long end_ms) const;
    title title_of(const std::function<bool(unsigned)>& colour, long paints_from_ms) const;

private:
    long now() const;

    zvt_e2edisplay& display;
    zvt_e2edisplay::Window canvas;
    std::function<bool()> took_send;
    std::vector<sample> taken;
    std::vector<long> sends;
    long started_ms;
};
