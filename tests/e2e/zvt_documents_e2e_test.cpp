// End-to-end: the documents a run keeps for the next one. The trigger bank
// comes back from Resources/preload/default.zvtpreload at start and is
// written there again by a clean exit.
#include "zvt_e2esession.h"

#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <filesystem>
#include <string>

namespace {

const char* const documents_quiet = "<stability verbose=\"0\"/>";

class documents_e2e : public zvt_e2esession {
protected:
    documents_e2e() : zvt_e2esession("documents") {}

    // A small red picture in the run's own folder.
    std::string write_picture(const std::string& name) const {
        const std::string path = folder + name;
        zvt_testpicture(8, 8, {255, 0, 0}).save(path);
        return path;
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_documents") + "/";
};

TEST_F(documents_e2e, the_trigger_bank_comes_back_at_start_and_is_written_again_at_a_clean_exit) {
    const std::string picture = write_picture("red.png");
    std::filesystem::create_directories(program.user_folder() + "preload");
    const std::string bank_file = program.user_folder() + "preload/default.zvtpreload";
    zvt_testenv::write_file(bank_file,
                            "<zentravis_preload_file version=\"1735\"><clipdescription place=\"3\">"
                            "<Clip movie=\"" +
                                picture + "\"/></clipdescription></zentravis_preload_file>");
    program.write_config(documents_quiet);
    launch();
    stop(false);

    TiXmlDocument written;
    ASSERT_TRUE(written.LoadFile(bank_file.c_str())) << written.ErrorDesc();
    const TiXmlElement* description = written.RootElement()->FirstChildElement("clipdescription");
    ASSERT_NE(description, nullptr) << "the place came back and was saved";
    EXPECT_EQ(attribute(description, "place"), "3");
    const TiXmlElement* clip = description->FirstChildElement("Clip");
    EXPECT_EQ(attribute(clip, "movie"), picture);
    EXPECT_NE(clip->FirstChildElement("InnerWidget"), nullptr) << "written by the program, not the test";
    EXPECT_EQ(description->NextSiblingElement("clipdescription"), nullptr);
}

// The copy the bank keeps of its previous content, default.zvtpreload.1,
// opened by its name through "Load Preload": its place comes into the
// bank, which the exit writes back to default.zvtpreload.
TEST_F(documents_e2e, a_kept_copy_opens_by_its_name_as_chosen) {
    const std::string picture = write_picture("red.png");
    std::filesystem::create_directories(program.user_folder() + "preload");
    const std::string bank_file = program.user_folder() + "preload/default.zvtpreload";
    zvt_testenv::write_file(bank_file, "<zentravis_preload_file version=\"1735\"/>");
    zvt_testenv::write_file(bank_file + ".1",
                            "<zentravis_preload_file version=\"1735\"><clipdescription place=\"5\">"
                            "<Clip movie=\"" +
                                picture + "\"/></clipdescription></zentravis_preload_file>");
    program.write_config(documents_quiet);
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    // From the main window's upper-left corner, as GTK's default theme lays
    // out the menu bar and the Preload menu, whose first item is "Load
    // Preload".
    const std::vector<Window> before = display.windows_of(program.pid());
    ASSERT_TRUE(display.click(main, 74, 12));
    ASSERT_NE(display.wait_for_new_window(program.pid(), before, start_bound_ms), 0u)
        << "the Preload menu did not open";
    click_and_wait(main, {110, 38}, 1000);
    const Window dialog =
        display.wait_for_window(program.pid(), "Please Select a Triggerbank File ", start_bound_ms);
    ASSERT_NE(dialog, 0u) << program.error_output();
    ASSERT_TRUE(display.type(dialog, "ctrl+l"));
    ASSERT_TRUE(display.type_text(dialog, bank_file + ".1"));
    ASSERT_TRUE(display.answer(dialog, "Return"));
    wxMilliSleep(1000);
    close_and_wait(main, false);

    TiXmlDocument written;
    ASSERT_TRUE(written.LoadFile(bank_file.c_str())) << written.ErrorDesc();
    const TiXmlElement* description = written.RootElement()->FirstChildElement("clipdescription");
    ASSERT_NE(description, nullptr) << "the copy's place came into the bank; stderr:\n"
                                    << program.error_output();
    EXPECT_EQ(attribute(description, "place"), "5");
    EXPECT_EQ(attribute(description->FirstChildElement("Clip"), "movie"), picture);
    EXPECT_EQ(program.error_output().find("Could not load preload"), std::string::npos)
        << program.error_output();
}

// Mended: the titles of the playlist kept from the last run counted as
// saved, so "Create Playlist from Triggerbank" opened its wizard at once and
// its "Create" replaced them, and the exit wrote the kept playlist over
// without them. The wizard asks first; No, the default, keeps the titles.
TEST_F(documents_e2e, titles_of_the_kept_playlist_are_asked_about_before_they_go) {
    const std::string kept = program.user_folder() + "config/.lastplaylist.zvtplaylist";
    std::filesystem::create_directories(program.user_folder() + "config");
    zvt_testenv::write_file(kept, "<zentravis_playlist_file version=\"1735\"><playlistcontainer>"
                                  "<playlistelement playtitle=\"one\" preloadnumber=\"1\"/>"
                                  "<playlistelement playtitle=\"two\" preloadnumber=\"2\"/>"
                                  "<playlistelement playtitle=\"three\" preloadnumber=\"3\"/>"
                                  "</playlistcontainer></zentravis_playlist_file>");
    program.write_config(documents_quiet);
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    // The Playlist menu, right of the Preload menu, and its last item.
    ASSERT_TRUE(display.type(main, "alt+p Right Up Return"));
    const Window question = display.wait_for_window(program.pid(), "Confirm", start_bound_ms);
    EXPECT_NE(question, 0u) << "no question before the wizard; stderr:\n" << program.error_output();
    if (!question)
        return;
    ASSERT_TRUE(display.answer(question, "Return"));
    close_and_wait(main, false);

    TiXmlDocument written;
    ASSERT_TRUE(written.LoadFile(kept.c_str())) << written.ErrorDesc();
    std::string titles;
    const TiXmlElement* column = written.RootElement()->FirstChildElement("playlistcontainer");
    for (const TiXmlElement* title = column ? column->FirstChildElement("playlistelement") : nullptr; title;
         title = title->NextSiblingElement("playlistelement"))
        titles += attribute(title, "playtitle") + " ";
    EXPECT_EQ(titles, "one two three ");
}

} // namespace
