// End-to-end: a still picture waiting in the trigger bank in "oneshot",
// looked at in its place's full view (where it plays its second and stops),
// then played by a playlist as a one-shot title: the title ends after its
// second as the output shows it, and the bank written at exit keeps the
// speed the place had, not the stop its full view came to.
#include "zvt_e2ecanvassession.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <filesystem>
#include <string>

namespace {

class bankstill_e2e : public zvt_e2ecanvassession {
protected:
    bankstill_e2e() : zvt_e2ecanvassession("bankstill") {}

    std::string bank_file() const { return program.user_folder() + "preload/default.zvtpreload"; }
    // The Speed slider's value kept for place index 0; empty without.
    std::string kept_speed() const {
        TiXmlDocument bank;
        if (!bank.LoadFile(bank_file().c_str()))
            return std::string();
        const TiXmlElement* slider = TiXmlHandle(bank.RootElement())
                                         .FirstChildElement("clipdescription")
                                         .FirstChildElement("Clip")
                                         .FirstChildElement("slider_speed")
                                         .FirstChildElement("Slider")
                                         .ToElement();
        const char* value = slider ? slider->Attribute("value") : nullptr;
        return value ? value : "";
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_bankstill") + "/";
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

    zvt_oscpeer peer;
    peer.send(port, zvt_oscmsg("/zvt/playlist/play", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
    const auto red_shown = [](unsigned rgb) {
        return (rgb >> 16 & 0xFF) > 150 && (rgb >> 8 & 0xFF) < 80 && (rgb & 0xFF) < 80;
    };
    ASSERT_TRUE(red_shown(output_centre_until(red_shown, start_bound_ms))) << "the title starts";
    wxStopWatch shown;
    // Its second, and the paints that start and end it on a busy machine.
    EXPECT_EQ(output_centre_until([](unsigned rgb) { return rgb == 0; }, 4000), 0u) << "the title ends";
    EXPECT_LT(shown.Time(), 3000);

    close_and_wait(main, false);
    EXPECT_EQ(kept_speed(), "0.6") << zvt_testenv::read_file(bank_file());
}

} // namespace
