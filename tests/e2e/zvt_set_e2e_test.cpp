// End-to-end: the set of the last run comes back at start and is written
// again when the program closes in order, beside the settings file; New Set
// asks before patches made since the last save go.
#include "zvt_e2ecanvassession.h"
#include "zvt_e2esession.h"

#include "zvt_specialfile.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class set_e2e : public zvt_e2esession {
protected:
    set_e2e() : zvt_e2esession("set") {}
    std::string lastset() const { return program.user_folder() + "config/.lastset.zvs"; }
};

TEST_F(set_e2e, TheLastSetLoadsAtStartAndIsWrittenBackAtACleanExit) {
    program.write_config("<stability verbose=\"0\"/>");
    // On one line: the set writes it back indented.
    zvt_testenv::write_file(
        lastset(), "<ZentravisSet_V2_0><ZentravisPatch_V2_0/><ZentravisPatch_V2_0/></ZentravisSet_V2_0>");
    launch();
    stop(false);
    EXPECT_EQ(zvt_testenv::read_file(lastset()), "<ZentravisSet_V2_0>\n"
                                                 "    <ZentravisPatch_V2_0 />\n"
                                                 "    <ZentravisPatch_V2_0 />\n"
                                                 "</ZentravisSet_V2_0>\n");
    EXPECT_EQ(program.error_output().find(" set"), std::string::npos) << program.error_output();
}

struct new_set_case {
    const char* label;
    // Typed into the question (xdotool's key names).
    const char* key;
    int patches_kept;
};

class canvasset_e2e : public zvt_e2ecanvassession {
protected:
    explicit canvasset_e2e(const std::string& label) : zvt_e2ecanvassession(label) {}

    // Answers the set's file dialog (or another, by its title) with the
    // path, as the operator types it.
    void choose_in_set_dialog(const std::string& path, const char* title = set_dialog_title) {
        choose_in_file_dialog(title, path);
    }
    static constexpr const char* set_dialog_title = "Please Select a Set File ";

    int patches_in_last_set() {
        TiXmlDocument written;
        const std::string path = program.user_folder() + "config/.lastset.zvs";
        if (!written.LoadFile(path.c_str()))
            return -1;
        int count = 0;
        for (const TiXmlElement* patch = written.RootElement()->FirstChildElement("ZentravisPatch_V2_0");
             patch; patch = patch->NextSiblingElement("ZentravisPatch_V2_0"))
            ++count;
        return count;
    }
};

class newset_e2e : public canvasset_e2e, public testing::WithParamInterface<new_set_case> {
protected:
    newset_e2e() : canvasset_e2e("newset") {}
};

// Two patches made, then Ctrl+N: the question's default keeps them, Yes lets
// them go; the set written at the end shows which.
TEST_P(newset_e2e, NewSetAsksBeforeUnsavedPatchesGo) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    create_patch();
    create_patch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display.type(main, "ctrl+n"));
    const Window question = display.wait_for_window(program.pid(), "Confirm", start_bound_ms);
    ASSERT_NE(question, 0u) << "no question; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.answer(question, GetParam().key));
    close_and_wait(main, false);
    EXPECT_EQ(patches_in_last_set(), GetParam().patches_kept) << program.error_output();
}

INSTANTIATE_TEST_SUITE_P(answers, newset_e2e,
                         testing::Values(new_set_case{"TheDefaultKeeps", "Return", 2},
                                         new_set_case{"YesDiscards", "alt+y", 0}),
                         [](const testing::TestParamInfo<new_set_case>& info) {
                             return std::string(info.param.label);
                         });

class failedopen_e2e : public canvasset_e2e {
protected:
    failedopen_e2e() : canvasset_e2e("failedopen") {}
    // With the log on, the error the box told is kept in the settings.
    void start_logging() {
        start("<windows><out showoutwin=\"0\"/></windows>", "<stability verbose=\"1\"/>");
    }
    std::string last_error() const {
        return attribute(section(program.read_config(), {"stability"}), "lasterror");
    }
    // The box that tells a failed request; answered.
    void expect_error_box() {
        const Window box = display.wait_for_window(program.pid(), "Error", start_bound_ms);
        ASSERT_NE(box, 0u) << "the failure is not shown; stderr:\n" << program.error_output();
        ASSERT_TRUE(display.answer(box, "Return"));
    }
    std::string folder = zvt_testenv::make_temp_dir("e2e_failedopen") + "/";
};

// Mended: a failed Import Set marked the set saved, and the next New Set
// dropped the two patches without asking; the failure showed nowhere on
// screen.
TEST_F(failedopen_e2e, AFailedImportKeepsThePatchesUnsavedAndIsShown) {
    zvt_testenv::write_file(folder + "garbage.zvs", "garbage");
    start_logging();
    ASSERT_FALSE(HasFatalFailure());
    create_patch();
    create_patch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display.type(main, "ctrl+i"));
    choose_in_set_dialog(folder + "garbage.zvs");
    ASSERT_FALSE(HasFatalFailure());
    expect_error_box();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display.type(main, "ctrl+n"));
    const Window question = display.wait_for_window(program.pid(), "Confirm", start_bound_ms);
    ASSERT_NE(question, 0u) << "New Set asks; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.answer(question, "Return"));
    close_and_wait(main, true);
    EXPECT_EQ(patches_in_last_set(), 2) << program.error_output();
    EXPECT_EQ(last_error().rfind("Cannot load set " + folder + "garbage.zvs: ", 0), 0u) << last_error();
}

// Mended: a Load Set of a named pipe closed the dialog and showed nothing.
TEST_F(failedopen_e2e, AFailedLoadIsToldInABoxNamingTheFile) {
    const zvt_specialfile pipe(zvt_specialfile::kind::pipe, folder + "pipe.zvs");
    ASSERT_TRUE(pipe.made()) << pipe.why();
    start_logging();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display.type(main, "ctrl+l"));
    choose_in_set_dialog(pipe.path());
    ASSERT_FALSE(HasFatalFailure());
    expect_error_box();
    ASSERT_FALSE(HasFatalFailure());
    close_and_wait(main, true);
    EXPECT_EQ(last_error(), "Cannot load set " + pipe.path() + ": " + pipe.path() + " is not a regular file");
}

class setsaving_e2e : public canvasset_e2e {
protected:
    setsaving_e2e() : canvasset_e2e("setsaving") {}

    // Two patches made and saved with Ctrl+S into a.zvs, the name asked for.
    void make_and_save_two_patches() {
        start();
        ASSERT_FALSE(HasFatalFailure());
        create_patch();
        create_patch();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(display.type(main, "ctrl+s"));
        choose_in_set_dialog(own);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(zvt_testenv::wait_until([&] { return patches_in(own) == 2; }, start_bound_ms))
            << program.error_output();
    }
    static int patches_in(const std::string& path) {
        TiXmlDocument written;
        if (!written.LoadFile(path.c_str()) || !written.RootElement())
            return -1;
        int count = 0;
        for (const TiXmlElement* patch = written.RootElement()->FirstChildElement("ZentravisPatch_V2_0");
             patch; patch = patch->NextSiblingElement("ZentravisPatch_V2_0"))
            ++count;
        return count;
    }

    // The main window's title once it reads so within the bound; the last
    // one read otherwise.
    std::string title_until(const std::string& expected) {
        std::string seen;
        zvt_testenv::wait_until([&] { return (seen = display.title(main)) == expected; }, start_bound_ms);
        return seen;
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_setsaving") + "/";
    std::string own = folder + "a.zvs";
};

// Mended: Ctrl+S after Import Set wrote the three patches over the file
// imported from, and the set's own file kept two.
TEST_F(setsaving_e2e, SaveAfterImportSetWritesTheSetsOwnFile) {
    const std::string imported = folder + "b.zvs";
    zvt_testenv::write_file(imported, "<ZentravisSet_V2_0><ZentravisPatch_V2_0/></ZentravisSet_V2_0>");
    const std::string imported_bytes = zvt_testenv::read_file(imported);
    make_and_save_two_patches();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display.type(main, "ctrl+i"));
    choose_in_set_dialog(imported);
    ASSERT_FALSE(HasFatalFailure());
    // The import is done once the dialog is gone and the canvas painted.
    wait_until_painted();
    ASSERT_TRUE(display.type(main, "ctrl+s"));
    EXPECT_TRUE(zvt_testenv::wait_until([&] { return patches_in(own) == 3; }, start_bound_ms))
        << "the set's own file holds " << patches_in(own) << " patches; stderr:\n"
        << program.error_output();
    // Compared as a whole: a set written there holds pictures, too long to
    // show.
    EXPECT_TRUE(zvt_testenv::read_file(imported) == imported_bytes) << "the file imported from is written";
    close_and_wait(main, false);
    EXPECT_TRUE(zvt_testenv::read_file(imported) == imported_bytes) << "the file imported from is written";
}

// Mended: Ctrl+S after New Set wrote the empty set over the file saved
// last, without a word. A new set asks for a name; cancelled, the saved set
// stays as it was.
TEST_F(setsaving_e2e, SaveAfterNewSetAsksForAName) {
    make_and_save_two_patches();
    ASSERT_FALSE(HasFatalFailure());
    const std::string saved = zvt_testenv::read_file(own);
    ASSERT_TRUE(display.type(main, "ctrl+n"));
    wait_until_painted();
    ASSERT_TRUE(display.type(main, "ctrl+s"));
    const Window dialog = display.wait_for_window(program.pid(), set_dialog_title, start_bound_ms);
    EXPECT_NE(dialog, 0u) << "no name asked; stderr:\n" << program.error_output();
    if (dialog) {
        ASSERT_TRUE(display.answer(dialog, "Escape"));
    }
    close_and_wait(main, false);
    EXPECT_EQ(patches_in(own), 2);
    EXPECT_TRUE(zvt_testenv::read_file(own) == saved) << "the saved set is written over";
}

// Mended: after Load Set the title still named the file the set had before,
// marked unsaved, though the next Ctrl+S wrote the file loaded; a failed
// Load Set marked a set unsaved whose patches had not changed. The title
// names the file Ctrl+S writes: the one loaded, as it is there; after an
// import the set's own, changed; after a failed load what it named before.
TEST_F(setsaving_e2e, TheTitleNamesTheFileSaveWrites) {
    const std::string loaded = folder + "b.zvs";
    const std::string imported = folder + "c.zvs";
    const std::string damaged = folder + "damaged.zvs";
    const std::string one_patch = "<ZentravisSet_V2_0><ZentravisPatch_V2_0/></ZentravisSet_V2_0>";
    zvt_testenv::write_file(loaded, one_patch);
    zvt_testenv::write_file(imported, one_patch);
    zvt_testenv::write_file(damaged, "<ZentravisSet_V2_0><ZentravisPatch_V2_0>");
    make_and_save_two_patches();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(title_until(main_title + own + " "), main_title + own + " ");
    const std::string own_bytes = zvt_testenv::read_file(own);

    ASSERT_TRUE(display.type(main, "ctrl+l"));
    choose_in_set_dialog(loaded);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(title_until(main_title + loaded + " "), main_title + loaded + " ");
    ASSERT_TRUE(display.type(main, "ctrl+s"));
    // Written by the program, the file is indented.
    EXPECT_TRUE(
        zvt_testenv::wait_until([&] { return zvt_testenv::read_file(loaded) != one_patch; }, start_bound_ms))
        << "Ctrl+S wrote not the file loaded; stderr:\n"
        << program.error_output();
    EXPECT_EQ(patches_in(loaded), 1);
    EXPECT_TRUE(zvt_testenv::read_file(own) == own_bytes) << "the file the set had before is written";

    ASSERT_TRUE(display.type(main, "ctrl+i"));
    choose_in_set_dialog(imported);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(title_until(main_title + loaded + "*"), main_title + loaded + "*");

    ASSERT_TRUE(display.type(main, "ctrl+l"));
    const Window question = display.wait_for_window(program.pid(), "Confirm", start_bound_ms);
    ASSERT_NE(question, 0u) << "the imported patches are unsaved; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.answer(question, "alt+y"));
    choose_in_set_dialog(damaged);
    ASSERT_FALSE(HasFatalFailure());
    const Window box = display.wait_for_window(program.pid(), "Error", start_bound_ms);
    ASSERT_NE(box, 0u) << "the failure is not shown; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.answer(box, "Return"));
    wait_until_painted();
    EXPECT_EQ(title_until(main_title + loaded + "*"), main_title + loaded + "*");
    close_and_wait(main, false);
    EXPECT_EQ(patches_in(loaded), 1) << "nothing is saved but by Ctrl+S";
    EXPECT_TRUE(zvt_testenv::read_file(own) == own_bytes) << "the file the set had before is written";
}

// Mended: Save Set as.. left the set untitled, so the next Ctrl+S asked
// for a name again, offering the one the title showed.
TEST_F(setsaving_e2e, SaveSetAsMakesTheChosenFileTheOneCtrlSWrites) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    create_patch();
    ASSERT_FALSE(HasFatalFailure());
    // File: Open Movie, Undo, Redo, Save Set, Save Set as..
    ASSERT_TRUE(display.type(main, "alt+f Down Down Down Down Return"));
    choose_in_set_dialog(own);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(zvt_testenv::wait_until([&] { return patches_in(own) == 1; }, start_bound_ms))
        << program.error_output();
    EXPECT_EQ(title_until(main_title + own + " "), main_title + own + " ");
    create_patch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display.type(main, "ctrl+s"));
    EXPECT_TRUE(zvt_testenv::wait_until([&] { return patches_in(own) == 2; }, start_bound_ms))
        << "Ctrl+S did not write " << own << "; stderr:\n"
        << program.error_output();
    EXPECT_EQ(display.wait_for_window(program.pid(), set_dialog_title, 0), 0u) << "Ctrl+S asked for a name";
    EXPECT_EQ(title_until(main_title + own + " "), main_title + own + " ");
    close_and_wait(main, false);
}

// Mended: the set brought back from the last run showed no mark, though no
// file the operator saved holds it and Ctrl+N asked before it went.
TEST_F(setsaving_e2e, TheLastRunsSetIsMarkedUnsavedAtStart) {
    std::filesystem::create_directories(program.user_folder() + "config");
    zvt_testenv::write_file(program.user_folder() + "config/.lastset.zvs",
                            "<ZentravisSet_V2_0><ZentravisPatch_V2_0/></ZentravisSet_V2_0>");
    start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(title_until(std::string(main_title) + "*"), std::string(main_title) + "*");
    close_and_wait(main, false);
}

// Mended: a set saved in the run before and left so came back marked
// unsaved, though the settings named its file, and Ctrl+S asked for a name.
// It comes back as its file: the title names the file without the mark, and
// Ctrl+S writes it unasked. A patch made after that save is unsaved at the
// next start, which then names no file.
TEST_F(setsaving_e2e, TheSetTheLastRunSavedComesBackAsItsFile) {
    make_and_save_two_patches();
    ASSERT_FALSE(HasFatalFailure());
    close_and_wait(main, false);

    const std::string hidden_output = "<windows><out showoutwin=\"0\"/></windows>";
    start(hidden_output + last_files());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(title_until(main_title + own + " "), main_title + own + " ");
    std::error_code error;
    const std::filesystem::file_time_type saved_at = std::filesystem::last_write_time(own, error);
    ASSERT_TRUE(display.type(main, "ctrl+s"));
    EXPECT_TRUE(zvt_testenv::wait_until(
        [&] { return std::filesystem::last_write_time(own, error) != saved_at; }, start_bound_ms))
        << "Ctrl+S wrote not " << own << "; stderr:\n"
        << program.error_output();
    EXPECT_EQ(display.wait_for_window(program.pid(), set_dialog_title, 0), 0u) << "Ctrl+S asked for a name";
    create_patch();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(title_until(main_title + own + "*"), main_title + own + "*");
    close_and_wait(main, false);

    start(hidden_output + last_files());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(title_until(std::string(main_title) + "*"), std::string(main_title) + "*");
    close_and_wait(main, false);
    EXPECT_EQ(patches_in(own), 2) << "nothing but Ctrl+S writes the set's file";
}

// Mended: Ctrl+S wrote over what another program had written into the set
// file since it was loaded, without a word. It asks; No, the default,
// writes nothing.
TEST_F(setsaving_e2e, SaveAsksBeforeWritingOverAFileChangedOnDisk) {
    const std::string loaded = folder + "b.zvs";
    zvt_testenv::write_file(loaded, "<ZentravisSet_V2_0><ZentravisPatch_V2_0/></ZentravisSet_V2_0>");
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display.type(main, "ctrl+l"));
    choose_in_set_dialog(loaded);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(title_until(main_title + loaded + " "), main_title + loaded + " ");
    const std::string outside = "<ZentravisSet_V2_0><ZentravisPatch_V2_0/><ZentravisPatch_V2_0/"
                                "><ZentravisPatch_V2_0/></ZentravisSet_V2_0>";
    zvt_testenv::write_file(loaded + ".new", outside);
    ASSERT_EQ(std::rename((loaded + ".new").c_str(), loaded.c_str()), 0);
    create_patch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display.type(main, "ctrl+s"));
    const Window question =
        display.wait_for_window(program.pid(), "File changed by another program", start_bound_ms);
    ASSERT_NE(question, 0u) << "Ctrl+S asked nothing; stderr:\n" << program.error_output();
    ASSERT_TRUE(display.answer(question, "Return"));
    wait_until_painted();
    EXPECT_TRUE(zvt_testenv::read_file(loaded) == outside) << "the other program's change is written over";
    close_and_wait(main, false);
    EXPECT_TRUE(zvt_testenv::read_file(loaded) == outside) << "the other program's change is written over";
}

// Mended: Load Showfile replaced a set of unsaved patches without a
// question, and the title showed no mark. One question names it; No, the
// default, loads nothing of the show; Yes loads it.
TEST_F(setsaving_e2e, LoadShowfileAsksBeforeUnsavedPatchesGo) {
    const std::string show_set = folder + "c.zvs";
    const std::string show = folder + "show.zvtshowfile";
    zvt_testenv::write_file(show_set, "<ZentravisSet_V2_0><ZentravisPatch_V2_0/></ZentravisSet_V2_0>");
    zvt_testenv::write_file(show, "<zvt_showfile zvt_showfile=\"1735\"><showfilemembers setfile=\"" +
                                      show_set + "\" /></zvt_showfile>");
    start();
    ASSERT_FALSE(HasFatalFailure());
    create_patch();
    create_patch();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(title_until(std::string(main_title) + "*"), std::string(main_title) + "*");
    for (const char* key : {"Return", "alt+y"}) {
        SCOPED_TRACE(key);
        // File, from the bottom: Exit, Create Showfile, Load Showfile.
        ASSERT_TRUE(display.type(main, "alt+f Up Up Up Return"));
        choose_in_set_dialog(show, "Load Showfile");
        ASSERT_FALSE(HasFatalFailure());
        const Window question = display.wait_for_window(program.pid(), "Confirm", start_bound_ms);
        ASSERT_NE(question, 0u) << "the unsaved patches went unasked; stderr:\n" << program.error_output();
        ASSERT_TRUE(display.answer(question, key));
    }
    EXPECT_EQ(title_until(main_title + show_set + " "), main_title + show_set + " ");
    close_and_wait(main, false);
    EXPECT_EQ(patches_in_last_set(), 1) << program.error_output();
}

} // namespace
