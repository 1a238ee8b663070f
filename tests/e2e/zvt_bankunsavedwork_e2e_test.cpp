// End-to-end: the Preload menu's Load Preload and Clear Preload over a bank
// holding work that no file keeps. A run fills a place and ends, keeping
// the bank for the next in its default file, which is no file of the
// operator's: the next run's Load Preload and Clear Preload ask first, the
// question's default, No, keeps the bank, and that run's exit writes it
// with the place the first run filled. A bank the run before saved into a
// file of the operator's, and left so, comes back as that file's: nothing
// is asked until a place is filled. The default file loaded by hand is the
// program's copy, never the bank's file. A bank file written shorter than
// the program writes it (by a script, or an earlier version), loaded and
// left so, comes back as that file's too.
#include "zvt_e2ecanvassession.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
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
    void save_preload() { choose_from_preload_menu("Down Down Return"); }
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

    // A peer fills the place (from 1) with the picture, as Import Multiple
    // Clips or a drop fill it.
    void fill_place(int place, const std::string& picture) {
        const std::string address = "/zvt/preload/" + std::to_string(place);
        values.send(port,
                    zvt_oscmsg(address.c_str(), [&](osc::OutboundPacketStream& m) { m << picture.c_str(); }));
        ASSERT_EQ(values.wait_for_reply(address, start_bound_ms), picture) << program.error_output();
    }
    // The question of the command just chosen, answered with the keys; no
    // question fails the test, after cancelling the file dialog that came
    // instead so the run can end.
    void answer_question(const std::string& keys, const std::string& what) {
        const Window question = display.wait_for_window(program.pid(), "Confirm", start_bound_ms);
        if (!question) {
            const Window chooser = display.wait_for_window(program.pid(), bank_dialog_title, start_bound_ms);
            if (chooser)
                display.answer(chooser, "Escape");
            FAIL() << "no question before " << what << (chooser ? "; its file dialog came instead" : "");
        }
        ASSERT_TRUE(display.answer(question, keys));
    }
    // The file dialog of the command just chosen comes at once; a question
    // instead fails the test, after No.
    void cancel_file_dialog(const std::string& what) {
        Window shown = 0;
        bool asked = false;
        zvt_testenv::wait_until(
            [&] {
                asked = (shown = display.wait_for_window(program.pid(), "Confirm", 0)) != 0;
                return asked || (shown = display.wait_for_window(program.pid(), bank_dialog_title, 0)) != 0;
            },
            start_bound_ms);
        ASSERT_NE(shown, 0u) << "neither a question nor a file dialog after " << what;
        ASSERT_TRUE(display.answer(shown, asked ? "Return" : "Escape"));
        ASSERT_FALSE(asked) << what << " asked about a bank its file holds";
    }
    // A start, the output window hidden, that finds the bank as the file
    // holds it: Load Preload shows its file dialog at once (cancelled), and
    // Save Preload writes the file without asking a name.
    void start_with_the_bank_of(const std::string& file) {
        start(hidden_output + last_files());
        ASSERT_FALSE(HasFatalFailure());
        load_preload();
        cancel_file_dialog("Load Preload");
        ASSERT_FALSE(HasFatalFailure());
        const std::filesystem::file_time_type saved_at = written_at(file);
        save_preload();
        EXPECT_TRUE(zvt_testenv::wait_until([&] { return written_at(file) != saved_at; }, start_bound_ms))
            << "Save Preload wrote not " << file;
        EXPECT_EQ(display.wait_for_window(program.pid(), bank_dialog_title, 0), 0u)
            << "Save Preload asked a name";
    }
    static std::filesystem::file_time_type written_at(const std::string& path) {
        std::error_code error;
        return std::filesystem::last_write_time(path, error);
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_bankunsavedwork") + "/";
    // The settings of a start that shows no output window.
    const std::string hidden_output = "<windows><out showoutwin=\"0\"/></windows>";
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

TEST_F(bankunsavedwork_e2e, a_bank_its_file_holds_comes_back_as_that_file_and_the_default_file_never_is) {
    const std::string red = folder + "red.png";
    const std::string green = folder + "green.png";
    const std::string mine = folder + "mine.zvtpreload";
    ASSERT_TRUE(zvt_testpicture(64, 48, {255, 0, 0, 255}).save(red));
    ASSERT_TRUE(zvt_testpicture(64, 48, {0, 255, 0, 255}).save(green));

    // Run 1: place 2 filled and the bank saved as mine, nothing after.
    start();
    ASSERT_FALSE(HasFatalFailure());
    fill_place(2, red);
    save_preload();
    choose_in_file_dialog(bank_dialog_title, mine);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(zvt_testenv::wait_until([&] { return std::filesystem::exists(mine); }, start_bound_ms));
    close_and_wait(main, false);

    // Run 2: the bank as mine holds it.
    start_with_the_bank_of(mine);
    ASSERT_FALSE(HasFatalFailure());

    // Within the run: a place filled is asked about, and No keeps it.
    fill_place(3, green);
    load_preload();
    answer_question("Return", "Load Preload drops the filled place");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(display.wait_for_window(program.pid(), bank_dialog_title, 2000), 0u) << "No loads nothing";
    clear_preload();
    answer_question("Escape", "Clear Preload empties the filled place");
    ASSERT_FALSE(HasFatalFailure());
    close_and_wait(main, false);
    EXPECT_EQ(written_places(), (std::vector<std::string>{"1:" + red, "2:" + green}));

    // Run 3: mine no longer holds the bank brought back. The default file,
    // loaded by hand over it, is the program's copy: Save asks for a name.
    start(hidden_output + last_files());
    ASSERT_FALSE(HasFatalFailure());
    load_preload();
    answer_question("alt+y", "Load Preload drops the bank mine does not hold");
    ASSERT_FALSE(HasFatalFailure());
    choose_in_file_dialog(bank_dialog_title, bank_file());
    ASSERT_FALSE(HasFatalFailure());
    wait_until_painted();
    fill_place(4, red);
    save_preload();
    const Window asked = display.wait_for_window(program.pid(), bank_dialog_title, start_bound_ms);
    EXPECT_NE(asked, 0u) << "Save Preload wrote into the default file without asking a name";
    if (asked) {
        ASSERT_TRUE(display.answer(asked, "Escape"));
    }
    close_and_wait(main, false);
    EXPECT_EQ(
        attribute(section(program.read_config(), {"filesaving", "lastfile", "preload"}), "lastfilename"),
        "mine.zvtpreload");
}

// The short form: no attribute at its default, as a script writes
// the bank. Run 1 loads it and does nothing else; run 2 finds the bank as
// that file's, and fills a place; run 3 asks about that place.
TEST_F(bankunsavedwork_e2e, a_short_bank_file_loaded_in_the_run_before_is_the_banks_file_after_a_restart) {
    const std::string blue = folder + "blue.png";
    const std::string green = folder + "green.png";
    const std::string mine = folder + "short.zvtpreload";
    ASSERT_TRUE(zvt_testpicture(64, 48, {0, 0, 255, 255}).save(blue));
    ASSERT_TRUE(zvt_testpicture(64, 48, {0, 255, 0, 255}).save(green));
    zvt_testenv::write_file(
        mine, "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" + blue +
                  "\"><InnerWidget id=\"000005\" /></Clip><Layer clipid=\"000005\" "
                  "positioninstack=\"0\" /></clipdescription></zentravis_preload_file>");

    start();
    ASSERT_FALSE(HasFatalFailure());
    load_preload();
    choose_in_file_dialog(bank_dialog_title, mine);
    ASSERT_FALSE(HasFatalFailure());
    wait_until_painted();
    close_and_wait(main, false);
    ASSERT_EQ(written_places(), (std::vector<std::string>{"0:" + blue})) << "the short file loaded";

    start_with_the_bank_of(mine);
    ASSERT_FALSE(HasFatalFailure());
    fill_place(3, green);
    close_and_wait(main, false);

    start(hidden_output + last_files());
    ASSERT_FALSE(HasFatalFailure());
    load_preload();
    answer_question("Return", "Load Preload drops the place the run before filled");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(display.wait_for_window(program.pid(), bank_dialog_title, 2000), 0u) << "No loads nothing";
    close_and_wait(main, false);
    EXPECT_EQ(written_places(), (std::vector<std::string>{"0:" + blue, "2:" + green}));
}

} // namespace
