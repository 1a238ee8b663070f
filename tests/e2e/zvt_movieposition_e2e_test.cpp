// End-to-end: a movie clip on a layer while a peer sends it "Position"
// values a thousand times a second. Seeking is the movie decoder's own
// work, so the paints go on: the program sends the values that changed
// once per paint, and the clip's position changes in every one.
#include "zvt_e2esession.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using steady = std::chrono::steady_clock;

constexpr int start_values_bound_ms = 20000;
constexpr int window_ms = 4000;

class movieposition_e2e : public zvt_e2esession {
protected:
    movieposition_e2e() : zvt_e2esession("movieposition") {}

    // 20 s of 720p25 pictures with a stereo tone: each seek in it costs the
    // decoder milliseconds.
    static std::string make_movie(const std::string& folder) {
        const std::string movie = folder + "take.mp4";
        const std::string command =
            "ffmpeg -loglevel error -f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi "
            "-i sine=frequency=440:sample_rate=44100 -ac 2 -t 20 -pix_fmt yuv420p " +
            movie;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return movie;
    }

    // The bundles carrying the clip's position that arrive within the time:
    // one per paint.
    int paints_within(int ms) const {
        const steady::time_point end = steady::now() + std::chrono::milliseconds(ms);
        int paints = 0;
        std::string packet;
        while (steady::now() < end)
            if (values.receive(packet, 50) && packet.find(position) != std::string::npos)
                ++paints;
        return paints;
    }

    zvt_oscpeer values;
    const std::string position = "/zvt/track/3/layer/1/clip/position";
};

TEST_F(movieposition_e2e, AThousandPositionsASecondKeepThePaintsGoing) {
    const std::string movie = make_movie(zvt_testenv::make_temp_dir("movieposition") + "/");
    ASSERT_FALSE(HasFatalFailure());
    // Place 1 of the trigger bank holds the movie; firing it puts it on a
    // new layer of the active track 3.
    std::filesystem::create_directories(program.resources() + "preload");
    zvt_testenv::write_file(
        program.resources() + "preload/default.zvtpreload",
        "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" + movie +
            "\"/></clipdescription></zentravis_preload_file>");
    const int port = zvt_oscpeer::free_port();
    program.write_config("<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
                         "<osc receive=\"1\" send=\"1\"><receiving port=\"" +
                         std::to_string(port) + "\"/><sending address=\"127.0.0.1\" port=\"" +
                         std::to_string(values.port()) + "\"/></osc>");
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    std::string packet;
    ASSERT_TRUE(values.receive(packet, start_values_bound_ms)) << "the program sends its values";
    values.send(port, zvt_oscmsg("/zvt/preload/1/add", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
    ASSERT_GT(paints_within(start_values_bound_ms / 4), 0) << "the movie plays on a layer";
    const int quiet = paints_within(window_ms);

    std::atomic<bool> sending{true};
    std::atomic<int> sent{0};
    std::thread peer([&] {
        steady::time_point next = steady::now();
        for (int i = 0; sending; ++i) {
            const float value = float(i * 37 % 100) / 100.0f;
            values.send(port,
                        zvt_oscmsg(position.c_str(), [value](osc::OutboundPacketStream& m) { m << value; }));
            ++sent;
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
    });
    paints_within(500);
    const int sent_before = sent;
    const int stormed = paints_within(window_ms);
    const int sent_during = sent - sent_before;
    sending = false;
    peer.join();

    EXPECT_GT(sent_during, window_ms / 2) << "the peer kept up its stream";
    // Without the stream the program paints at its frame rate as far as the
    // machine lets it; with it, it must not fall far below that.
    EXPECT_GE(stormed, quiet / 2) << quiet << " paints without the stream, " << stormed << " with "
                                  << sent_during << " \"Position\" messages in " << window_ms << " ms";
    close_and_wait(main, false);
}

} // namespace
