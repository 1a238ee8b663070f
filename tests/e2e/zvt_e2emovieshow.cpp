/*
 * Starts a test movie playing in the program and counts paints. make_movie renders the movie with
 * ffmpeg. start_playing names it in the bank's preload file, points the program's OSC values and
 * replies at the two peers, launches the program and fires the clip by OSC. A paint is counted for
 * each datagram that holds the clip's position address. paints_under_stream sends from a second
 * thread through the same values peer while the test's thread counts, after start_playing.
 */
#include "zvt_e2emovieshow.h"

#include "zvt_testenv.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using steady = std::chrono::steady_clock;

// folder is joined to the file name as it stands, so it must end with a separator.
std::string zvt_e2emovieshow::make_movie(const std::string& folder, int seconds) {
    const std::string movie = folder + "take.mp4";
    const std::string command = "ffmpeg -loglevel error -f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi "
                                "-i sine=frequency=440:sample_rate=44100 -ac 2 -t " +
                                std::to_string(seconds) + " -pix_fmt yuv420p " + movie;
    // EXPECT rather than ASSERT, so the caller learns of a failed render through HasFailure.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return movie;
}

zvt_e2esession::Window zvt_e2emovieshow::start_playing(int seconds, const std::string& settings) {
    const std::string movie = make_movie(zvt_testenv::make_temp_dir("movieshow") + "/", seconds);
    if (testing::Test::HasFailure())
        return 0;
    std::filesystem::create_directories(program.user_folder() + "preload");
    zvt_testenv::write_file(
        program.user_folder() + "preload/default.zvtpreload",
        "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" + movie +
            "\"/></clipdescription></zentravis_preload_file>");
    program.write_config(settings +
                         "<audiomanager><out open_audio=\"0\"/></audiomanager>"
                         "<osc receive=\"1\" send=\"1\"><receiving port=\"" +
                         std::to_string(port) + "\"/><sending address=\"127.0.0.1\" port=\"" +
                         std::to_string(values.port()) + "\"/><sendingreply address=\"127.0.0.1\" port=\"" +
                         std::to_string(replies.port()) + "\"/></osc>");
    launch();
    const Window main = wait_for_main_window();
    if (main == 0)
        return 0;
    std::string packet;
    EXPECT_TRUE(values.receive(packet, start_values_bound_ms)) << "the program sends its values";
    values.send(port, zvt_oscmsg("/zvt/preload/1/add", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
    // The movie's first picture may take long to decode on a busy machine.
    EXPECT_GT(paints_within(start_values_bound_ms, 1), 0) << "the movie plays on a layer";
    // An expectation that failed above gives 0 even when the main window was found.
    return testing::Test::HasFailure() ? 0 : main;
}

int zvt_e2emovieshow::paints_within(int ms, int enough) const {
    const steady::time_point end = steady::now() + std::chrono::milliseconds(ms);
    int paints = 0;
    std::string packet;
    // Receives in 50 ms slices, so the bound is overshot by at most about one slice; datagrams
    // without the position are taken and dropped.
    while (steady::now() < end && paints < enough)
        if (values.receive(packet, 50) && packet.find(position) != std::string::npos)
            ++paints;
    return paints;
}

int zvt_e2emovieshow::paints_under_stream(const std::function<std::string(int)>& message, int window_ms,
                                          int& sent) {
    std::atomic<bool> sending{true};
    std::atomic<int> count{0};
    std::thread peer([&] {
        steady::time_point next = steady::now();
        for (int i = 0; sending; ++i) {
            values.send(port, message(i));
            ++count;
            // The schedule is absolute: after a send that took 3 ms, the next sleeps return at
            // once until the sender is back on the millisecond grid, so the rate holds near one a
            // millisecond.
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
    });
    // The first half second's paints are dropped, so the count starts from a program already under
    // load.
    paints_within(500);
    const int before = count;
    const int paints = paints_within(window_ms);
    sent = count - before;
    sending = false;
    // The thread captures the locals by reference, so it is stopped and joined before they go.
    peer.join();
    return paints;
}
