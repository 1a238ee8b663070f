// End-to-end: a layer fades in to the opacity it was given, read back from
// the output window. Place 2 of the bank gives its layers opacity 0.5:
// fired with "add" above a red layer, its blue ends as a half blend once
// the default fade-in (1000 ms) is over. A patch taken of that track keeps
// the half, and brings it back when a double click or a drag onto the
// track row loads it after another patch; one taken while a layer still
// fades in brings it back at the opacity it fades to.
#include "zvt_e2ecanvassession.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The output holds one colour this long once a fade is over: twice the
// fade-in, so a glide under way never passes for its end.
constexpr int opacity_hold_ms = 2000;
constexpr int opacity_bound_ms = 30000;
constexpr unsigned opacity_red = 0xFF0000;
constexpr unsigned opacity_green = 0x00FF00;
constexpr unsigned opacity_blue = 0x0000FF;

// Blue at half over red: about (128, 0, 128).
bool half_blend(unsigned p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return std::abs(r - 128) <= 24 && g <= 24 && std::abs(b - 128) <= 24;
}

class layeropacity_e2e : public zvt_e2ecanvassession {
protected:
    layeropacity_e2e() : zvt_e2ecanvassession("layeropacity") {}

    // Places 1 to 4: red, blue at opacity 0.5, green, blue. The output window
    // small and clear of the main window's set and track rows.
    void start_with_bank() {
        std::filesystem::create_directories(program.user_folder() + "preload");
        // Names without numbers: numbered pictures side by side would be
        // offered as one sequence.
        const auto place = [this](int index, const char* name, zvt_rgba colour, const std::string& layer) {
            const std::string path = program.resources() + name + ".png";
            EXPECT_TRUE(zvt_testpicture(64, 48, colour).save(path));
            return "<clipdescription place=\"" + std::to_string(index) + "\"><Clip movie=\"" + path + "\"/>" +
                   layer + "</clipdescription>";
        };
        zvt_testenv::write_file(
            program.user_folder() + "preload/default.zvtpreload",
            "<zentravis_preload_file version=\"1735\">" + place(0, "red", {255, 0, 0, 255}, "") +
                place(1, "blue", {0, 0, 255, 255},
                      "<Layer><slider_opacity><Slider value=\"0.5\"/></slider_opacity></Layer>") +
                place(2, "green", {0, 255, 0, 255}, "") + place(3, "wholeblue", {0, 0, 255, 255}, "") +
                "</zentravis_preload_file>");
        start("<audiomanager><out open_audio=\"0\"/></audiomanager><windows><out posX=\"1400\" posY=\"760\" "
              "sizeX=\"320\" sizeY=\"240\"/></windows>");
    }

    void add(int place) {
        const std::string address = "/zvt/preload/" + std::to_string(place) + "/add";
        values.send(port, zvt_oscmsg(address.c_str(), [](osc::OutboundPacketStream& m) { m << 0.0f; }));
    }

    // The output's centre once it has held one colour for opacity_hold_ms
    // and passes the check; the last colour read when the bound ran out.
    unsigned settled_output(const std::function<bool(unsigned)>& wanted) {
        unsigned last = ~0u;
        wxStopWatch held;
        return output_centre_until(
            [&](unsigned p) {
                if (p != last) {
                    last = p;
                    held.Start();
                }
                return held.Time() >= opacity_hold_ms && wanted(p);
            },
            opacity_bound_ms);
    }
    unsigned settled_output(unsigned colour) {
        return settled_output([colour](unsigned p) { return p == colour; });
    }

    void double_click_patch(int number) {
        ASSERT_TRUE(display.click(canvas, x_of(patch_x(0.25f)), y_of(patch_y(number, 0.4f)), 2));
    }
    // Onto the row of track 3, the active one.
    void drag_patch_to_track(int number) {
        ASSERT_TRUE(display.press(canvas, x_of(patch_x(0.25f)), y_of(patch_y(number, 0.4f))));
        for (float x : {13.0f, 11.0f, track_picture_x}) {
            wxMilliSleep(300);
            ASSERT_TRUE(display.drag_to(canvas, x_of(x), y_of(track_row_y(2, 0.5f))));
        }
        wxMilliSleep(300);
        ASSERT_TRUE(display.release(canvas, x_of(track_picture_x), y_of(track_row_y(2, 0.5f))));
    }
};

TEST_F(layeropacity_e2e, AFadingLayerEndsAtItsOwnOpacityFiredAndFromPatches) {
    ASSERT_NO_FATAL_FAILURE(start_with_bank());
    add(1);
    ASSERT_EQ(settled_output(opacity_red), opacity_red) << "stderr:\n" << program.error_output();
    add(2);
    EXPECT_PRED1(half_blend, settled_output(half_blend)) << "the fired place's half over red";

    // Patch 0: red and blue at half; patch 1: green over them.
    create_patch();
    add(3);
    ASSERT_EQ(settled_output(opacity_green), opacity_green);
    create_patch();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_NO_FATAL_FAILURE(double_click_patch(0));
    EXPECT_PRED1(half_blend, settled_output(half_blend)) << "patch 0 double-clicked";
    wxMilliSleep(800);
    ASSERT_NO_FATAL_FAILURE(double_click_patch(1));
    ASSERT_EQ(settled_output(opacity_green), opacity_green) << "patch 1 double-clicked";
    ASSERT_NO_FATAL_FAILURE(drag_patch_to_track(0));
    EXPECT_PRED1(half_blend, settled_output(half_blend)) << "patch 0 dragged onto track 3";
    close_and_wait(main, false);
}

// Blue (place 4) fired over red fades in over the default 1000 ms; "+1"
// clicked as soon as the fade shows on the output makes a patch of the
// track while blue is still faint. Brought back by a double click after
// green covered the track, the patch shows blue whole: a fading layer keeps
// the opacity it fades to, not the one the fade had reached.
TEST_F(layeropacity_e2e, APatchMadeWhileALayerFadesInBringsItBackWhole) {
    ASSERT_NO_FATAL_FAILURE(start_with_bank());
    add(1);
    ASSERT_EQ(settled_output(opacity_red), opacity_red) << "stderr:\n" << program.error_output();
    add(4);
    const unsigned fading =
        output_centre_until([](unsigned p) { return p != opacity_red; }, opacity_bound_ms);
    create_patch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(settled_output(opacity_blue), opacity_blue)
        << "blue whole once its fade is over; " << std::hex << fading << " when the fade showed";
    // The patch's picture is the track as the patch was made: red showing
    // through blue, or the patch came after the fade (a machine too loaded
    // to make it within the fade's second) and tells nothing.
    const std::vector<unsigned> shot = display.pixels(canvas);
    const unsigned picture =
        shot.at(std::size_t(y_of(patch_y(0, 0.4f))) * std::size_t(width) + std::size_t(x_of(patch_x(0.25f))));
    // Blue whole, as the track is after its fade, is that late patch; any
    // other picture without red is a patch that did not show the track.
    const bool after_the_fade =
        (picture >> 16 & 0xFF) <= 8 && (picture >> 8 & 0xFF) <= 8 && (picture & 0xFF) >= 247;
    if (after_the_fade) {
        close_and_wait(main, false);
        GTEST_SKIP() << "inconclusive: the patch was made after the fade: its picture is " << std::hex
                     << picture;
    }
    ASSERT_GT(picture >> 16 & 0xFF, 40u) << "the patch was made during the fade: " << std::hex << picture;

    add(3);
    ASSERT_EQ(settled_output(opacity_green), opacity_green);
    ASSERT_NO_FATAL_FAILURE(double_click_patch(0));
    EXPECT_EQ(settled_output(opacity_blue), opacity_blue) << "the patch brings blue back whole";
    close_and_wait(main, false);
}

} // namespace
