// End-to-end: a movie clip on a layer while a peer sends it "Position"
// values a thousand times a second. Seeking is the movie decoder's own
// work, so the paints go on: the program sends the values that changed
// once per paint, and the clip's position changes in every one.
#include "zvt_e2emovieshow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int window_ms = 4000;

class movieposition_e2e : public zvt_e2emovieshow {
protected:
    movieposition_e2e() : zvt_e2emovieshow("movieposition") {}
};

TEST_F(movieposition_e2e, AThousandPositionsASecondKeepThePaintsGoing) {
    // 20 s, so that seeks go far.
    const Window main = start_playing(20);
    ASSERT_NE(main, 0u);
    const int quiet = paints_within(window_ms);
    int sent = 0;
    const int stormed = paints_under_stream(
        [this](int i) {
            const float value = float(i * 37 % 100) / 100.0f;
            return zvt_oscmsg(position.c_str(), [value](osc::OutboundPacketStream& m) { m << value; });
        },
        window_ms, sent);

    EXPECT_GT(sent, window_ms / 2) << "the peer kept up its stream";
    // Without the stream the program paints at its frame rate as far as the
    // machine lets it; with it, it must not fall far below that.
    EXPECT_GE(stormed, quiet / 2) << quiet << " paints without the stream, " << stormed << " with " << sent
                                  << " \"Position\" messages in " << window_ms << " ms";
    close_and_wait(main, false);
}

} // namespace
