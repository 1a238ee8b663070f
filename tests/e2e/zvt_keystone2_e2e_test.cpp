// End-to-end: the built zentravis opening a show whose keystone2 file warps
// the output onto the left half of the output window; a solid red picture
// fired by oscsend shows there, and OSC moving the element's right points
// to the window's right edge spreads it across. An animation left at its
// second state is shown there again after a restart.
#include "zvt_e2esession.h"
#include "zvt_e2ewarps.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

constexpr unsigned red = 0xFF0000;
constexpr unsigned black = 0x000000;

std::string hex(unsigned colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", colour);
    return text;
}

class keystone2_e2e : public zvt_e2esession {
protected:
    keystone2_e2e() : zvt_e2esession("keystone2") {}

    static void oscsend(int port, const std::string& address, const std::string& arguments = "") {
        const std::string command =
            "oscsend 127.0.0.1 " + std::to_string(port) + " " + address + " " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    struct t_halves {
        unsigned left = ~0u;
        unsigned right = ~0u;
        bool operator==(const t_halves& other) const { return left == other.left && right == other.right; }
        friend void PrintTo(const t_halves& halves, std::ostream* out) {
            *out << hex(halves.left) << " | " << hex(halves.right);
        }
    };

    // Starts the program on a show whose keystone2 file is the document,
    // a solid red picture at place 1 of the preload bank and OSC on the
    // port.
    void launch_with_keystone2(const char* document, int port) {
        const std::string keystone2 = program.resources() + "warp.zvtkeystone2";
        zvt_testenv::write_file(keystone2, document);
        const std::string show = program.resources() + "show.zvtshowfile";
        zvt_testenv::write_file(show, "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers keystonefile=\"" +
                                          keystone2 + "\"/></zvt_showfile>");
        launch_with_bank(port, "<misc defaultshowfile=\"" + show + "\"/>");
    }
    // Starts the program with a solid red picture at place 1 of the
    // preload bank, OSC on the port, the output window clear of the main
    // window and the further "windows" settings given.
    void launch_with_bank(int port, const std::string& windows) {
        std::filesystem::create_directories(program.user_folder() + "preload");
        const std::string picture = program.resources() + "red.png";
        ASSERT_TRUE(zvt_testpicture(64, 48, {255, 0, 0}).save(picture));
        zvt_testenv::write_file(
            program.user_folder() + "preload/default.zvtpreload",
            "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" + picture +
                "\"/></clipdescription></zentravis_preload_file>");
        program.write_config("<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
                             "<windows><out posX=\"1400\" posY=\"760\" sizeX=\"320\" sizeY=\"240\"/>" +
                             windows + "</windows><osc receive=\"1\" send=\"1\"><receiving port=\"" +
                             std::to_string(port) + "\"/><sending address=\"127.0.0.1\" port=\"" +
                             std::to_string(reply.port()) + "\"/></osc>");
        launch();
    }

    // The middle of the left and of the right half of the output window's
    // canvas, on its middle row, as 0xRRGGBB, once they read the colours
    // within the bound; the last colours read otherwise.
    t_halves output_halves_become(t_halves wanted, int bound_ms) {
        t_halves seen;
        wxStopWatch waited;
        do {
            // The window may show before its canvas, and take its configured
            // size later: both are looked up again for every picture.
            const Window output = display.wait_for_window(program.pid(), "zentravis output window", bound_ms);
            const Window canvas = output ? display.largest_child(output) : 0;
            if (!canvas) {
                wxMilliSleep(50);
                continue;
            }
            const zvt_e2edisplay::geometry size = display.geometry_of(canvas);
            const std::size_t row = std::size_t(size.height / 2) * std::size_t(size.width);
            const std::vector<unsigned> shot = display.pixels(canvas);
            if (shot.size() == std::size_t(size.width) * std::size_t(size.height) &&
                shot.size() > row + std::size_t(size.width)) {
                seen = {shot[row + std::size_t(size.width / 4)], shot[row + std::size_t(size.width * 3 / 4)]};
                if (seen == wanted)
                    break;
            }
            wxMilliSleep(50);
        } while (waited.Time() < bound_ms);
        return seen;
    }

    zvt_oscpeer reply;
};

// The show file names the keystone2 file; keystone2 is the output path by
// default. The output window, placed clear of the main window so X keeps
// its pixels, is black until place 1 fires.
TEST_F(keystone2_e2e, TheShowsKeystone2FileWarpsTheOutputAndOscMovesItsPoints) {
    const int port = zvt_oscpeer::free_port();
    ASSERT_NO_FATAL_FAILURE(launch_with_keystone2(left_half_keystone2, port));
    ASSERT_NE(wait_for_main_window(), 0u);
    const t_halves dark = output_halves_become({black, black}, start_bound_ms);
    EXPECT_EQ(dark, (t_halves{black, black}));

    oscsend(port, "/zvt/preload/1/trigger", "f 1");
    const t_halves left = output_halves_become({red, black}, start_bound_ms);
    EXPECT_EQ(left, (t_halves{red, black})) << "stderr:\n" << program.error_output();

    for (const char* row : {"1", "2"})
        oscsend(port, std::string("/zvt/keystone/element/1/pivot/col/2/row/") + row + "/xposition", "f 0.5");
    const t_halves across = output_halves_become({red, red}, start_bound_ms);
    EXPECT_EQ(across, (t_halves{red, red}));
    stop(false);
}

// Several elements, soft edges among them, in the real output window, whose
// pixel format has alpha: the picture shows in both beamers' shares.
TEST_F(keystone2_e2e, TwoBeamersWithSoftEdgesShowThePictureInTheOutputWindow) {
    const int port = zvt_oscpeer::free_port();
    ASSERT_NO_FATAL_FAILURE(launch_with_keystone2(two_beamers_keystone2, port));
    ASSERT_NE(wait_for_main_window(), 0u);
    const t_halves dark = output_halves_become({black, black}, start_bound_ms);
    EXPECT_EQ(dark, (t_halves{black, black}));

    oscsend(port, "/zvt/preload/1/trigger", "f 1");
    const t_halves shown = output_halves_become({red, red}, start_bound_ms);
    EXPECT_EQ(shown, (t_halves{red, red})) << "stderr:\n" << program.error_output();
    stop(false);
}

// Points in the animation set with both states stored, the set driven to
// "State 2" by "/zvt/animator", an orderly exit: the next start shows the
// output at "State 2" before anyone touches the controller, which still
// drives it afterwards.
TEST_F(keystone2_e2e, AnAnimationLeftAtState2ShowsAtState2AfterARestart) {
    const int port = zvt_oscpeer::free_port();
    std::filesystem::create_directories(program.user_folder() + "config");
    zvt_testenv::write_file(program.user_folder() + "config/.lastkeystone2.zvtkeystone2",
                            animated_left_half_keystone2);
    ASSERT_NO_FATAL_FAILURE(launch_with_bank(port, ""));
    ASSERT_NE(wait_for_main_window(), 0u);
    EXPECT_EQ(output_halves_become({black, black}, start_bound_ms), (t_halves{black, black}));
    oscsend(port, "/zvt/preload/1/trigger", "f 1");
    const t_halves state1 = output_halves_become({red, black}, start_bound_ms);
    EXPECT_EQ(state1, (t_halves{red, black})) << "stderr:\n" << program.error_output();
    oscsend(port, "/zvt/animator", "f 1");
    const t_halves state2 = output_halves_become({red, red}, start_bound_ms);
    EXPECT_EQ(state2, (t_halves{red, red}));
    stop(false);

    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    EXPECT_EQ(output_halves_become({black, black}, start_bound_ms), (t_halves{black, black}));
    oscsend(port, "/zvt/preload/1/trigger", "f 1");
    const t_halves restarted = output_halves_become({red, red}, start_bound_ms);
    EXPECT_EQ(restarted, (t_halves{red, red})) << "stderr:\n" << program.error_output();
    oscsend(port, "/zvt/animator", "f 0");
    const t_halves back = output_halves_become({red, black}, start_bound_ms);
    EXPECT_EQ(back, (t_halves{red, black}));
    stop(false);
}

} // namespace
