// End-to-end: the Preload menu's Load Preload and Clear Preload over a bank
// holding work that no file keeps. A run fills a place and ends, keeping
// the bank for the next in its default file, which is no file of the
// operator's: the next run's Load Preload and Clear Preload ask first, the
// question's default, No, keeps the bank, and that run's exit writes it
// with the place the first run filled.
#include "zvt_e2ecanvassession.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>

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

TEST_F(bankunsavedwork_e2e, the_bank_the_last_run_left_is_asked_about_and_no_keeps_it) {
    const std::string red = folder + "red.png";
    ASSERT_TRUE(zvt_testpicture(64, 48, {255, 0, 0, 255}).save(red));

    // Run 1: place 2 filled by a peer, as Import Multiple Clips or a drop
    // fill it; never saved but by the exit.
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string address = "/zvt/preload/2";
    values.send(port, zvt_oscmsg(address.c_str(), [&](osc::OutboundPacketStream& m) { m << red.c_str(); }));
    ASSERT_EQ(values.wait_for_reply(address, start_bound_ms), red) << program.error_output();
    close_and_wait(main, false);
    ASSERT_EQ(written_places(), (std::vector<std::string>{"1:" + red}));

    // Run 2: the bank the start brought back.
    start();
    ASSERT_FALSE(HasFatalFailure());
    load_preload();
    ASSERT_FALSE(HasFatalFailure());
    Window question = display.wait_for_window(program.pid(), "Confirm", start_bound_ms);
    if (!question) {
        // The fault: the file dialog came instead. Cancel it, so the run ends.
        const Window chooser = display.wait_for_window(program.pid(), bank_dialog_title, start_bound_ms);
        if (chooser)
            display.answer(chooser, "Escape");
        FAIL() << "no question before Load Preload drops the bank the last run left"
               << (chooser ? "; its file dialog came instead" : "");
    }
    ASSERT_TRUE(display.answer(question, "Return"));
    EXPECT_EQ(display.wait_for_window(program.pid(), bank_dialog_title, 2000), 0u) << "No loads nothing";

    clear_preload();
    ASSERT_FALSE(HasFatalFailure());
    question = display.wait_for_window(program.pid(), "Confirm", start_bound_ms);
    ASSERT_NE(question, 0u) << "no question before Clear Preload empties the bank the last run left";
    ASSERT_TRUE(display.answer(question, "Escape"));

    close_and_wait(main, false);
    EXPECT_EQ(written_places(), (std::vector<std::string>{"1:" + red})) << "the first run's clip kept";
}

} // namespace
