// End-to-end: still pictures waiting in the trigger bank in "oneshot" and
// "bounce", looked at in their places' full views (where a one-shot plays
// its second and stops, a bounce turns at its end), then played by a
// playlist as one-shot titles: each title shows for its time as the output
// shows it, and the bank written at exit keeps the speed each place had,
// not the stop or the turn its full view came to, whether the full view was
// still open at exit or closed with its close button before.
#include "zvt_e2ecanvassession.h"
#include "zvt_e2eoutputsampler.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class bankstill_e2e : public zvt_e2ecanvassession {
protected:
    bankstill_e2e() : zvt_e2ecanvassession("bankstill") {}

    std::string bank_file() const { return program.user_folder() + "preload/default.zvtpreload"; }
    // The Speed slider's value kept for the place of that index; empty
    // without.
    std::string kept_speed(int place = 0) const {
        TiXmlDocument bank;
        if (!bank.LoadFile(bank_file().c_str()))
            return std::string();
        const TiXmlElement* slider = TiXmlHandle(bank.RootElement())
                                         .Child("clipdescription", place)
                                         .FirstChildElement("Clip")
                                         .FirstChildElement("slider_speed")
                                         .FirstChildElement("Slider")
                                         .ToElement();
        const char* value = slider ? slider->Attribute("value") : nullptr;
        return value ? value : "";
    }

    // Sends "Play" and samples the output until the title's colour came and
    // went to black: the colour within the start bound, black within twice
    // the title's time and two seconds more.
    zvt_e2eoutputsampler::title play_title(const std::function<bool(unsigned)>& colour, long title_ms) {
        const Window output =
            display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms);
        // What the program sent before is not the paint that takes the "Play".
        while (values.take_next(0)) {
        }
        zvt_e2eoutputsampler sampler(display, output ? display.largest_child(output) : 0,
                                     [this] { return values.take_next(0); });
        zvt_oscpeer peer;
        peer.send(port, zvt_oscmsg("/zvt/playlist/play", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
        const long end_bound_ms = 2 * title_ms + 2000;
        long first_ms = -1;
        sampler.sample_until(
            [&](const std::vector<zvt_e2eoutputsampler::sample>& samples) {
                const zvt_e2eoutputsampler::sample& last = samples.back();
                if (first_ms < 0 && colour(last.rgb))
                    first_ms = last.ms;
                if (first_ms < 0)
                    return last.ms > start_bound_ms;
                return last.rgb == 0 || last.ms > first_ms + end_bound_ms;
            },
            start_bound_ms + end_bound_ms);
        const zvt_e2eoutputsampler::title shown = sampler.title_of(colour, title_ms / 2);
        EXPECT_GE(shown.first_ms, 0) << "the title starts; stderr:\n" << program.error_output();
        EXPECT_TRUE(shown.first_ms < 0 || shown.end_ms >= 0) << "the title ends: " << shown.figures();
        return shown;
    }
    // The title ended after its time as far as the run tells it. Its time
    // starts with the paint that takes the "Play", which sends the new
    // layer's values, and which may have begun a little before the "Play"
    // came (by the part of a paint before it takes what peers sent). It
    // ends with the first paint after its time, which leaves it out, and
    // the output shows that with the paint after: black comes from a paint
    // before its time after the "Play" to three paints and a sample after
    // its time from that send, the paints being those around its end. That
    // is checked where it still tells the title's time from twice that;
    // otherwise the figures are kept for the end of the test.
    void expect_ends_after(const zvt_e2eoutputsampler::title& shown, long title_ms, const std::string& what) {
        if (shown.first_ms < 0 || shown.end_ms < 0)
            return;
        EXPECT_GE(shown.taken_ms, 0) << what << ": no values came as it started";
        const long early_ms = shown.paint;
        const long late_ms = std::max(0L, shown.taken_ms) + 3 * shown.paint + shown.gap;
        if (early_ms + late_ms >= title_ms) {
            untold += what + " " + shown.figures() + "; ";
            return;
        }
        EXPECT_GE(shown.end_ms, title_ms - early_ms) << what << ": " << shown.figures();
        EXPECT_LE(shown.end_ms, title_ms + late_ms) << what << ": " << shown.figures();
    }
    // A run whose paints or samples came too far apart to tell a title's
    // time from twice that says so, with its figures, after every other
    // check.
    void skip_if_untold() {
        if (!untold.empty())
            GTEST_SKIP() << "inconclusive: the titles' times are not told from twice theirs: " << untold;
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_bankstill") + "/";
    std::string untold;
};

const auto red_shown = [](unsigned rgb) {
    return (rgb >> 16 & 0xFF) > 150 && (rgb >> 8 & 0xFF) < 80 && (rgb & 0xFF) < 80;
};
const auto green_shown = [](unsigned rgb) {
    return (rgb >> 16 & 0xFF) < 80 && (rgb >> 8 & 0xFF) > 150 && (rgb & 0xFF) < 80;
};

TEST_F(bankstill_e2e, a_one_shot_still_looked_at_in_its_full_view_ends_as_a_title_and_keeps_its_speed) {
    const std::string red = folder + "red.png";
    ASSERT_TRUE(zvt_testpicture(64, 48, {255, 0, 0, 255}).save(red));
    std::filesystem::create_directories(program.user_folder() + "preload");
    zvt_testenv::write_file(bank_file(),
                            "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\">"
                            "<Clip movie=\"" +
                                red +
                                "\"><slider_mode><Slider value=\"0.333333\"/></slider_mode>"
                                "</Clip></clipdescription></zentravis_preload_file>");
    zvt_testenv::write_file(folder + "still.zvtplaylist",
                            "<zentravis_playlist_file version=\"1735\"><playlistcontainer><playlistelement "
                            "preloadnumber=\"1\" playmode=\"oneshot\"/></playlistcontainer>"
                            "</zentravis_playlist_file>");
    zvt_testenv::write_file(folder + "still.zvtshowfile",
                            "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers playlistfile=\"" + folder +
                                "still.zvtplaylist\"/></zvt_showfile>");
    start("<audiomanager><out open_audio=\"0\"/></audiomanager><windows><out posX=\"1400\" posY=\"760\" "
          "sizeX=\"320\" sizeY=\"240\"/><misc defaultshowfile=\"" +
          folder + "still.zvtshowfile\"/></windows>");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(output_centre_until([](unsigned rgb) { return rgb == 0; }, start_bound_ms), 0u)
        << "black before";

    // Place 1, top left of the bank, opens its full view, which plays the
    // picture's second, and more, in one-shot.
    ASSERT_TRUE(display.click(canvas, x_of(0.8f), y_of(top_units - 0.8f)));
    wxMilliSleep(2500);

    // Its second.
    expect_ends_after(play_title(red_shown, 1000), 1000, "red");

    close_and_wait(main, false);
    EXPECT_EQ(kept_speed(), "0.6") << zvt_testenv::read_file(bank_file());
    skip_if_untold();
}

// Place 1 holds a red still in "oneshot" at the usual speed, place 2 a
// green one in "bounce" at half speed, which turns after 2 s of its full
// view and comes back to its start after 4 s. Each is looked at and closed
// with its close button, place 2 after 3 s, while turned; at the next start
// a playlist plays both as one-shot titles: red for its second, green for
// its 2 s at half speed.
TEST_F(bankstill_e2e,
       stills_closed_after_a_stop_or_a_turn_in_their_full_views_end_as_titles_after_a_restart) {
    const std::string red = folder + "red.png";
    const std::string green = folder + "green.png";
    ASSERT_TRUE(zvt_testpicture(64, 48, {255, 0, 0, 255}).save(red));
    ASSERT_TRUE(zvt_testpicture(64, 48, {0, 255, 0, 255}).save(green));
    std::filesystem::create_directories(program.user_folder() + "preload");
    zvt_testenv::write_file(
        bank_file(), "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" +
                         red +
                         "\"><slider_mode><Slider value=\"0.333333\"/></slider_mode></Clip>"
                         "</clipdescription><clipdescription place=\"1\"><Clip movie=\"" +
                         green +
                         "\"><slider_speed><Slider value=\"0.55\"/></slider_speed><slider_mode><Slider "
                         "value=\"0.5\"/></slider_mode></Clip></clipdescription></zentravis_preload_file>");
    zvt_testenv::write_file(folder + "stills.zvtplaylist",
                            "<zentravis_playlist_file version=\"1735\"><playlistcontainer>"
                            "<playlistelement preloadnumber=\"1\" playmode=\"oneshot\"/>"
                            "<playlistelement preloadnumber=\"2\" playmode=\"oneshot\"/>"
                            "</playlistcontainer></zentravis_playlist_file>");
    zvt_testenv::write_file(folder + "stills.zvtshowfile",
                            "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers playlistfile=\"" + folder +
                                "stills.zvtplaylist\"/></zvt_showfile>");
    const std::string settings =
        "<audiomanager><out open_audio=\"0\"/></audiomanager><windows><out posX=\"1400\" "
        "posY=\"760\" sizeX=\"320\" sizeY=\"240\"/><misc defaultshowfile=\"" +
        folder + "stills.zvtshowfile\"/></windows>";
    start(settings);
    ASSERT_FALSE(HasFatalFailure());

    // Opens the place of the bank's top row at place_x (canvas units: 0.8 is
    // place 1, 2.4 place 2), looks at its full view, and closes it with the
    // close button above the full view.
    const auto look_and_close = [this](float place_x, int look_ms) {
        ASSERT_TRUE(display.click(canvas, x_of(place_x), y_of(top_units - 0.8f)));
        wxMilliSleep(look_ms);
        ASSERT_TRUE(display.click(canvas, x_of(0.7f), y_of(top_units - 0.7f)));
        // A press lands where the last paint drew: the bank's grid again.
        wait_until_painted();
    };
    look_and_close(0.8f, 2500);
    look_and_close(2.4f, 3000);
    ASSERT_FALSE(HasFatalFailure());
    close_and_wait(main, false);
    EXPECT_EQ(kept_speed(0), "0.6") << zvt_testenv::read_file(bank_file());
    EXPECT_EQ(kept_speed(1), "0.55") << zvt_testenv::read_file(bank_file());

    start(settings);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(output_centre_until([](unsigned rgb) { return rgb == 0; }, start_bound_ms), 0u)
        << "black before";
    // Red plays its second, green its 2 s forwards.
    expect_ends_after(play_title(red_shown, 1000), 1000, "red");
    expect_ends_after(play_title(green_shown, 2000), 2000, "green");
    close_and_wait(main, false);
    skip_if_untold();
}

} // namespace
