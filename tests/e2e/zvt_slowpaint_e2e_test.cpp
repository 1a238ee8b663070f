// End-to-end: a movie without sound, fired from the trigger bank while the
// program paints 8 times a second (its frame rate setting, as a loaded
// machine with software OpenGL paints): the output window shows the movie
// at its own pace, the picture of its clock, not one picture a paint.
#include "zvt_e2esession.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"
#include "zvt_testmovies.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class slowpaint_e2e : public zvt_e2esession {
protected:
    slowpaint_e2e() : zvt_e2esession("slowpaint") {}

    std::string folder = zvt_testenv::make_temp_dir("e2e_slowpaint") + "/";
};

TEST_F(slowpaint_e2e, a_silent_movie_painted_8_times_a_second_plays_at_its_own_pace) {
    // The counted pictures, 10 s at 25 a second, without their sound.
    const std::string movie = folder + "silent.mp4";
    const std::string command =
        "ffmpeg -loglevel error -i " + zvt_testmovies::counted() + " -an -c:v copy " + movie;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::filesystem::create_directories(program.user_folder() + "preload");
    zvt_testenv::write_file(
        program.user_folder() + "preload/default.zvtpreload",
        "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" + movie +
            "\"/></clipdescription></zentravis_preload_file>");
    // Bound before the program's port is taken, so the two differ.
    zvt_oscpeer peer;
    const int port = zvt_oscpeer::free_port();
    program.write_config("<stability verbose=\"0\"/><performance framerate=\"8\"/>"
                         "<audiomanager><out open_audio=\"0\"/></audiomanager>"
                         "<windows><out posX=\"1400\" posY=\"760\" sizeX=\"320\" sizeY=\"240\"/></windows>"
                         "<osc receive=\"1\"><receiving port=\"" +
                         std::to_string(port) + "\"/></osc>");
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    EXPECT_EQ(output_centre_until([](unsigned rgb) { return rgb == 0; }, start_bound_ms), 0u)
        << "black before";

    // Released, "add" fires the place onto the active track 3, shown.
    peer.send(port, zvt_oscmsg("/zvt/preload/1/add", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
    const auto frame_of = [](unsigned rgb) {
        return rgb == ~0u ? -1
                          : zvt_testmovies::frame_of_colour(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF),
                                                            int(rgb & 0xFF));
    };
    const unsigned first =
        output_centre_until([&](unsigned rgb) { return frame_of(rgb) >= 0; }, start_bound_ms);
    ASSERT_GE(frame_of(first), 0) << std::hex << first << "; stderr:\n" << program.error_output();

    // Five seconds of the movie's first eight, sampled as fast as the
    // window reads: the pictures follow the clock, 25 a second.
    wxStopWatch clock;
    const int first_frame = frame_of(first);
    int last_frame = first_frame;
    long last_ms = 0;
    std::string seen;
    while (clock.Time() < 5000) {
        const int frame = frame_of(output_centre_until([](unsigned) { return true; }, 1000));
        const long now = clock.Time();
        if (frame < 0 || frame < last_frame)
            continue;
        if (frame != last_frame)
            seen += std::to_string(now) + ":" + std::to_string(frame) + " ";
        last_frame = frame;
        last_ms = now;
    }
    ASSERT_GT(last_ms, 3000) << seen;
    const double per_second = (last_frame - first_frame) * 1000.0 / double(last_ms);
    // Never ahead of the clock by more than a paint of 125 ms either side of
    // the run. Behind it by at most a quarter: under the sanitizers on two
    // busy cores the decoder itself falls a little behind (22 a second
    // seen), while a movie held to one picture a paint shows under 6.
    EXPECT_LT(per_second, 25.0 + 25.0 * 250.0 / double(last_ms) + 1.0) << "pictures a second: " << seen;
    EXPECT_GT(per_second, 25.0 * 0.75) << "pictures a second: " << seen;
    stop(false);
}

} // namespace
