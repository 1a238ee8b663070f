// End-to-end: the Preload menu's Load Preload and Clear Preload over a bank
// holding work that no file keeps. The bank read at start is as its file
// holds it: Load Preload opens its file dialog at once. A place a peer
// filled since makes both commands ask; the question's default, No, keeps
// the bank, and the orderly exit writes it with the filled place.
#include "zvt_e2ecanvassession.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const bank_dialog_title = "Please Select a Triggerbank File ";

class bankunsavedwork_e2e : public zvt_e2ecanvassession {
protected:
    bankunsavedwork_e2e() : zvt_e2ecanvassession("bankunsavedwork") {}

    std::string bank_file() const { return program.user_folder() + "preload/default.zvtpreload"; }

    // Opens the menu bar's first menu (File) by its key, then the Preload
    // menu right of it, waiting for each to show before the next key, then
    // types the keys that choose the item. Alt+P is no way there: the
    // Playlist menu shares its mnemonic, and a second Alt+P may open that.
    void choose_from_preload_menu(const std::string& item_keys) {
        std::vector<Window> known = display.windows_of(program.pid());
        ASSERT_TRUE(display.type(main, "F10"));
        const Window file_menu = display.wait_for_new_window(program.pid(), known, start_bound_ms);
        ASSERT_NE(file_menu, 0u) << "the File menu did not open";
        known.push_back(file_menu);
        ASSERT_TRUE(display.type(main, "Right"));
        ASSERT_NE(display.wait_for_new_window(program.pid(), known, start_bound_ms), 0u)
            << "the Preload menu did not open";
        ASSERT_TRUE(display.type(main, item_keys));
    }
    // A menu reached by Right shows no item chosen: Down chooses the first,
    // Load Preload; Up the last, Import Multiple Clips, and Clear Preload
    // lies above it.
    void load_preload() { choose_from_preload_menu("Down Return"); }
    void clear_preload() { choose_from_preload_menu("Up Up Return"); }

    // The "movie" of each place the bank file lists, by place (from 0).
    std::vector<std::string> written_places() const {
        std::vector<std::string> found;
        TiXmlDocument written;
        EXPECT_TRUE(written.LoadFile(bank_file().c_str())) << written.ErrorDesc();
        const TiXmlElement* root = written.RootElement();
        for (const TiXmlElement* d = root ? root->FirstChildElement("clipdescription") : nullptr; d;
             d = d->NextSiblingElement("clipdescription"))
            found.push_back(attribute(d, "place") + ":" + attribute(d->FirstChildElement("Clip"), "movie"));
        return found;
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_bankunsavedwork") + "/";
};

TEST_F(bankunsavedwork_e2e, load_and_clear_preload_ask_before_a_filled_place_goes_and_no_keeps_it) {
    const std::string red = folder + "red.png";
    const std::string green = folder + "green.png";
    ASSERT_TRUE(zvt_testpicture(64, 48, {255, 0, 0, 255}).save(red));
    ASSERT_TRUE(zvt_testpicture(64, 48, {0, 255, 0, 255}).save(green));
    std::filesystem::create_directories(program.user_folder() + "preload");
    zvt_testenv::write_file(bank_file(),
                            "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\">"
                            "<Clip movie=\"" +
                                red + "\"/></clipdescription></zentravis_preload_file>\n");
    start();
    ASSERT_FALSE(HasFatalFailure());

    // As read at start: no question, the file dialog at once.
    load_preload();
    ASSERT_FALSE(HasFatalFailure());
    const Window dialog = display.wait_for_window(program.pid(), bank_dialog_title, start_bound_ms);
    ASSERT_NE(dialog, 0u) << "Load Preload over the bank read at start; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.answer(dialog, "Escape"));

    // Place 2 filled by a peer, as Import Multiple Clips or a drop fill it.
    const std::string address = "/zvt/preload/2";
    values.send(port, zvt_oscmsg(address.c_str(), [&](osc::OutboundPacketStream& m) { m << green.c_str(); }));
    ASSERT_EQ(values.wait_for_reply(address, start_bound_ms), green) << program.error_output();

    load_preload();
    ASSERT_FALSE(HasFatalFailure());
    Window question = display.wait_for_window(program.pid(), "Confirm", start_bound_ms);
    if (!question) {
        // The fault: the file dialog came instead. Cancel it, so the run ends.
        const Window chooser = display.wait_for_window(program.pid(), bank_dialog_title, start_bound_ms);
        if (chooser)
            display.answer(chooser, "Escape");
        FAIL() << "no question before Load Preload drops the filled place"
               << (chooser ? "; its file dialog came instead" : "");
    }
    ASSERT_TRUE(display.answer(question, "Return"));
    EXPECT_EQ(display.wait_for_window(program.pid(), bank_dialog_title, 2000), 0u) << "No loads nothing";

    clear_preload();
    ASSERT_FALSE(HasFatalFailure());
    question = display.wait_for_window(program.pid(), "Confirm", start_bound_ms);
    ASSERT_NE(question, 0u) << "no question before Clear Preload empties the bank";
    ASSERT_TRUE(display.answer(question, "Escape"));

    close_and_wait(main, false);
    EXPECT_EQ(written_places(), (std::vector<std::string>{"0:" + red, "1:" + green}))
        << "the bank kept, the filled place with it";
}

} // namespace
