// End-to-end: a trigger bank place whose picture is not there when the
// program starts (moved, or on a disk not plugged in) shows as empty, and
// the bank written at exit still names it with its settings; once the
// picture is back, the next start opens it and "add" shows it.
#include "zvt_e2esession.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>

namespace {

class bankunopened_e2e : public zvt_e2esession {
protected:
    bankunopened_e2e() : zvt_e2esession("bankunopened") {}

    // Quiet (no shutdown question), silent, the output window clear of the
    // main window so X keeps its pixels, OSC in.
    std::string settings() const {
        return "<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
               "<windows><out posX=\"1400\" posY=\"760\" sizeX=\"320\" sizeY=\"240\"/></windows>"
               "<osc receive=\"1\"><receiving port=\"" +
               std::to_string(port) + "\"/></osc>";
    }
    std::string default_bank() const { return program.user_folder() + "preload/default.zvtpreload"; }
    // The "Clip" element of place index 1 in the default bank, null without.
    const TiXmlElement* second_place_clip(TiXmlDocument& bank) const {
        EXPECT_TRUE(bank.LoadFile(default_bank().c_str())) << bank.ErrorDesc();
        const TiXmlElement* root = bank.RootElement();
        for (const TiXmlElement* d = root ? root->FirstChildElement("clipdescription") : nullptr; d;
             d = d->NextSiblingElement("clipdescription"))
            if (d->Attribute("place") && std::string(d->Attribute("place")) == "1")
                return d->FirstChildElement("Clip");
        return nullptr;
    }

    // Bound first, so the port taken for the program cannot be the one it
    // is given.
    zvt_oscpeer peer;
    const int port = zvt_oscpeer::free_port();
    std::string folder = zvt_testenv::make_temp_dir("e2e_bankunopened") + "/";
};

TEST_F(bankunopened_e2e, a_place_whose_picture_is_missing_at_start_survives_the_exit_and_opens_later) {
    const std::string later = folder + "later.png";
    std::filesystem::create_directories(program.user_folder() + "preload");
    zvt_testenv::write_file(default_bank(),
                            "<zentravis_preload_file version=\"1735\"><clipdescription place=\"1\">"
                            "<Clip movie=\"" +
                                later +
                                "\" clip_audio_fade=\"0.25\"/></clipdescription></zentravis_preload_file>");
    program.write_config(settings());
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    stop(false);
    {
        TiXmlDocument bank;
        const TiXmlElement* clip = second_place_clip(bank);
        ASSERT_NE(clip, nullptr) << "the place is kept at exit:\n" << zvt_testenv::read_file(default_bank());
        EXPECT_EQ(attribute(clip, "movie"), later);
        EXPECT_EQ(attribute(clip, "clip_audio_fade"), "0.25");
    }

    ASSERT_TRUE(zvt_testpicture(64, 48, {0, 255, 0, 255}).save(later));
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    EXPECT_EQ(output_centre_until([](unsigned rgb) { return rgb == 0; }, start_bound_ms), 0u)
        << "black before";
    // Released, "add" fires the place onto the active track.
    peer.send(port, zvt_oscmsg("/zvt/preload/2/add", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
    const auto green = [](unsigned rgb) {
        return (rgb >> 8 & 0xFF) > 150 && (rgb >> 16 & 0xFF) < 80 && (rgb & 0xFF) < 80;
    };
    const unsigned shown = output_centre_until(green, start_bound_ms);
    EXPECT_TRUE(green(shown)) << std::hex << shown << "; stderr:\n" << program.error_output();
    stop(false);
    TiXmlDocument bank;
    const TiXmlElement* clip = second_place_clip(bank);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(attribute(clip, "clip_audio_fade"), "0.25") << "read with the picture";
}

} // namespace
