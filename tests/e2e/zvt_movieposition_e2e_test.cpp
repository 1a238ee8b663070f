// End-to-end: a movie clip on a layer while a peer sends it "Position"
// values a thousand times a second. Seeking is the movie decoder's own
// work, so the paints go on: the program sends the values that changed
// once per paint, and the clip's position changes in every one.
#include "zvt_e2emovieshow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Quiet and stormed windows take turns, so that a load on the machine that
// comes or goes during the test weighs on both alike.
constexpr int rounds = 4;
constexpr int round_ms = 1000;
// After a stream, for the last messages to be handled.
constexpr int stream_settle_ms = 300;

class movieposition_e2e : public zvt_e2emovieshow {
protected:
    movieposition_e2e() : zvt_e2emovieshow("movieposition") {}
};

TEST_F(movieposition_e2e, AThousandPositionsASecondKeepThePaintsGoing) {
    // 20 s, so that seeks go far.
    const Window main = start_playing(20);
    ASSERT_NE(main, 0u);
    int quiet = 0;
    int stormed = 0;
    int sent = 0;
    for (int round = 0; round < rounds; ++round) {
        quiet += paints_within(round_ms);
        int round_sent = 0;
        stormed += paints_under_stream(
            [this](int i) {
                const float value = float(i * 37 % 100) / 100.0f;
                return zvt_oscmsg(position.c_str(), [value](osc::OutboundPacketStream& m) { m << value; });
            },
            round_ms, round_sent);
        sent += round_sent;
        paints_within(stream_settle_ms);
    }

    EXPECT_GT(sent, rounds * round_ms / 2) << "the peer kept up its stream";
    // Without the stream the program paints at its frame rate as far as the
    // machine lets it; with it, it must not fall far below that.
    EXPECT_GE(stormed, quiet / 2) << quiet << " paints without the stream, " << stormed << " with " << sent
                                  << " \"Position\" messages, in " << rounds << " windows of " << round_ms
                                  << " ms each";
    close_and_wait(main, false);
}

} // namespace
