// End-to-end: a peer drives a layer playing a movie with a thousand messages
// a second, a mix of everything it may send at that rate: the layer's
// opacity, scale, rotation and blend mode, the clip's position, the track's
// wipe mode, and questions (the clip's info, the previews of the layer, the
// track and the output) that each want an answer under "/zvt/reply". No
// value may hold up the paint, and every question gets its answer.
#include "zvt_e2emovieshow.h"

#include <gtest/gtest.h>
#include <oscpack/osc/OscReceivedElements.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// Quiet and stormed windows take turns, so that a load on the machine that
// comes or goes during the test weighs on both alike.
constexpr int mix_rounds = 3;
constexpr int mix_window_ms = 1000;
// After a stream, for the last messages to be handled.
constexpr int mix_settle_ms = 300;
constexpr int mix_answers_bound_ms = 10000;
// A stalled paint gives none or one a second; the program under the stream
// must paint more often than that. On two busy cores the quiet program
// paints 7 to 19 times a second with this movie, the sanitizer build under
// load 15 only 1.3 to 3, and the decoder's seeks to the peer's positions and
// the peer's own sending take CPU time the paint would have had. Below three
// times the stall's pace without the stream, the machine's own slowness is
// not told from a stall, and only the share of the quiet paints is checked.
constexpr int stall_paints_per_second = 1;
constexpr int told_apart_factor = 3;

class oscmix_e2e : public zvt_e2emovieshow {
protected:
    oscmix_e2e() : zvt_e2emovieshow("oscmix") {}

    // The message ids of the answers that came, taken from the replies on a
    // thread of their own while the stream runs.
    void collect_answers() {
        std::string packet;
        while (collecting)
            if (replies.receive(packet, 50))
                take_answer(packet);
    }
    void take_answer(const std::string& packet) {
        const osc::ReceivedPacket received(packet.data(), osc::osc_bundle_element_size_t(packet.size()));
        if (!received.IsBundle())
            return;
        const osc::ReceivedBundle bundle(received);
        for (auto element = bundle.ElementsBegin(); element != bundle.ElementsEnd(); ++element) {
            if (!element->IsMessage())
                continue;
            const osc::ReceivedMessage message(*element);
            auto arg = message.ArgumentsBegin();
            if (std::string(message.AddressPattern()) == "/zvt/reply" && arg != message.ArgumentsEnd() &&
                arg->IsString()) {
                const std::lock_guard<std::mutex> hold(answers_lock);
                answers.insert(arg->AsStringUnchecked());
            }
        }
    }
    std::size_t answered() {
        const std::lock_guard<std::mutex> hold(answers_lock);
        return answers.size();
    }

    std::atomic<bool> collecting{true};
    std::mutex answers_lock;
    std::set<std::string> answers;
};

TEST_F(oscmix_e2e, AThousandMixedMessagesASecondKeepThePaintsAndGetTheirAnswers) {
    const Window main = start_playing(6);
    ASSERT_NE(main, 0u);

    const std::string track = "/zvt/track/3";
    const std::string clip = layer + "/clip";
    const std::string mix_addresses[] = {layer + "/Opacity",
                                         layer + "/Scale",
                                         layer + "/Rotation",
                                         clip + "/Position",
                                         layer + "/Mode",
                                         track + "/Mode",
                                         clip,
                                         layer,
                                         track,
                                         "/zvt/render"};
    const char* const questions[] = {nullptr, nullptr,    nullptr,   nullptr,   nullptr,
                                     nullptr, "clipinfo", "preview", "preview", "preview"};
    const int kinds = int(std::size(mix_addresses));
    std::atomic<int> asked{0};
    // A paint answers the questions of its time at once, previews of a few
    // kilobytes each.
    replies.widen_receive_buffer(4 << 20);
    std::thread collector([this] { collect_answers(); });
    int quiet = 0;
    int stormed = 0;
    int sent = 0;
    for (int round = 0; round < mix_rounds; ++round) {
        quiet += paints_within(mix_window_ms);
        int round_sent = 0;
        stormed += paints_under_stream(
            [&, round](int i) {
                const int kind = i % kinds;
                const std::string& address = mix_addresses[kind];
                if (const char* question = questions[kind]) {
                    ++asked;
                    // Numbered on across the rounds: the answer carries the number.
                    const std::string id = "MSGID" + std::to_string(round * 1000000 + i);
                    return zvt_oscmsg(address.c_str(),
                                      [&](osc::OutboundPacketStream& m) { m << id.c_str() << question; });
                }
                // Values over the whole range, a different one each round.
                const float value = float(i / kinds * 37 % 100) / 100.0f;
                return zvt_oscmsg(address.c_str(), [value](osc::OutboundPacketStream& m) { m << value; });
            },
            mix_window_ms, round_sent);
        sent += round_sent;
        paints_within(mix_settle_ms);
    }
    const auto waited = std::chrono::steady_clock::now() + std::chrono::milliseconds(mix_answers_bound_ms);
    while (answered() < std::size_t(asked.load()) && std::chrono::steady_clock::now() < waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    collecting = false;
    collector.join();

    EXPECT_GT(sent, mix_rounds * mix_window_ms / 2) << "the peer kept up its stream";
    EXPECT_EQ(answered(), std::size_t(asked.load())) << "every question is answered";
    // Without the stream the program paints at its frame rate as far as the
    // machine lets it; with it, it must not fall far below that, nor to a
    // stall's pace where the machine's own pace tells that apart.
    const std::string counts = std::to_string(quiet) + " paints without the stream, " +
                               std::to_string(stormed) + " with " + std::to_string(sent) +
                               " mixed messages, in " + std::to_string(mix_rounds) + " windows of " +
                               std::to_string(mix_window_ms) + " ms each";
    EXPECT_GE(stormed, quiet / 3) << counts;
    close_and_wait(main, false);
    const int stall = stall_paints_per_second * mix_rounds * mix_window_ms / 1000;
    if (quiet < told_apart_factor * stall)
        GTEST_SKIP() << "inconclusive: a stall is not told from the machine's own pace: " << counts;
    EXPECT_GT(stormed, stall) << counts;
}

} // namespace
