// The trigger bank's work that no file keeps, as the Preload menu's document
// (the editor) sees it: Load Preload and Clear Preload ask before they drop
// it, No (the default) keeps the bank, Yes goes on. A bank as the file of
// the operator's it last read or wrote holds it, and an empty one, are not
// asked about. The bank the start brought back from the default file is the
// last run's copy, which no such file holds: asked about, as the exit's
// write of it saves nothing, unless the bank's last file of the operator's
// holds it as it is. The default file loaded by hand is that copy too.
#include "clips/zvt_preloadbank.h"

#include "composition/zvt_editor.h"
#include "core/zvt_xmlfile.h"
#include "zvt_clipstagetest.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <wx/filefn.h>
#include <wx/msgdlg.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class bankunsavedwork_test : public zvt_clipstagetest {
protected:
    void SetUp() override {
        zvt_clipstagetest::SetUp();
        if (HasFatalFailure())
            return;
        for (const auto& [name, colour] : {std::pair<const char*, zvt_rgba>{"red", {200, 10, 10}},
                                           {"green", {10, 200, 10}},
                                           {"blue", {10, 10, 200}}})
            ASSERT_TRUE(zvt_testpicture(16, 8, colour).save(folder + name + ".png"));
        write_bank(path("other.zvtpreload"), {{4, "green"}});
    }

    wxString path(const std::string& name) const { return wxString::FromUTF8(folder + name); }
    // A bank file of pictures in places (from 0), as another run wrote it.
    void write_bank(const wxString& file, const std::vector<std::pair<int, std::string>>& pictures) const {
        std::string text = "<zentravis_preload_file version=\"1735\">";
        for (const auto& [place, name] : pictures)
            text += "<clipdescription place=\"" + std::to_string(place) + "\"><Clip movie=\"" + folder +
                    name + ".png\"/></clipdescription>";
        wxString error;
        ASSERT_TRUE(zvt_xmlfile::make_folder_of(file, error)) << error;
        zvt_testenv::write_file(file.utf8_string(), text + "</zentravis_preload_file>");
    }
    // A start: the editor, and its bank read from the default file.
    void start() {
        editor = std::make_unique<zvt_editor>();
        global_editor = editor.get();
        editor->set_bbox(0.0f, 0.5f, 8.5f, 10.0f);
    }
    zvt_preloadbank& bank() { return editor->get_preload_bank(); }
    // "number:file" of each place that shows a medium.
    std::vector<std::string> filled() {
        std::vector<std::string> found;
        for (std::size_t i = 0; i < bank().place_count(); ++i)
            if (const zvt_cached_media* shown = bank().place(i).clip.get_media())
                found.push_back(std::to_string(i + 1) + ":" +
                                shown->get_file_name().GetFullName().utf8_string());
        return found;
    }
};

// How the bank holds place 1 red and place 3 blue when the row begins.
enum class bank_start {
    // No default bank, nothing put in: the bank is empty.
    first,
    // Brought back by the start from the default file; the bank's last file
    // is none.
    brought_back,
    // Brought back by the start from the default file, which holds what the
    // bank's last file, the operator's, holds.
    brought_back_as_its_file_holds,
    // No default bank; the operator's file loaded.
    opened,
};

struct bankwork_row {
    const char* what;
    bank_start start;
    std::function<void()> since;
    bool unsaved;
};

// The place's own delete button, answered Yes.
void clear_place(zvt_preloadbank& bank, std::size_t index) {
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer scope(answers);
    answers.message_answers.push_back(wxYES);
    bank.place(index).clip.on_command(
        t_command{float(zvt_preloadclip::CONTROL_CLEAR), 0.0f, 0.0f, float(zvt_mousekind::release)});
}

TEST_F(bankunsavedwork_test, LoadAndClearPreloadAskOnlyOverWorkNoFileKeeps) {
    const wxString saved = path("saved.zvtpreload");
    const wxString mine = path("mine.zvtpreload");
    const wxString kept_copy = zvt_preloadbank::default_path() + zvt_xmlfile::backup_suffix;
    const auto fill = [this](std::size_t index, const char* name) {
        ASSERT_TRUE(bank().place(index).clip.open_media_file(path(name)));
    };
    const auto open_chosen = [this](const wxString& file) {
        zvt_scriptedanswerer answers;
        zvt_questions::scoped_answerer scope(answers);
        answers.choose(file);
        ASSERT_TRUE(editor->open());
        ASSERT_TRUE(answers.messages.empty()) << answers.messages[0].message;
    };
    // Save: an untitled bank asks for a new file, so the dialog asks nothing
    // about replacing one; a bank opened from its file writes there.
    const auto save_bank = [&]() {
        zvt_scriptedanswerer answers;
        zvt_questions::scoped_answerer scope(answers);
        if (wxFileExists(saved))
            wxRemoveFile(saved);
        answers.choose(saved);
        ASSERT_TRUE(editor->save());
    };
    const bankwork_row rows[] = {
        {"brought back at start", bank_start::brought_back, []() {}, true},
        {"as its file holds it", bank_start::opened, []() {}, false},
        {"no default bank, nothing put in", bank_start::first, []() {}, false},
        {"a place filled since the file was read", bank_start::opened, [&]() { fill(1, "green.png"); }, true},
        {"a place filled where no bank was read", bank_start::first, [&]() { fill(1, "green.png"); }, true},
        {"brought back at start, then saved", bank_start::brought_back, save_bank, false},
        {"a place filled, then the bank saved", bank_start::opened,
         [&]() {
             fill(1, "green.png");
             save_bank();
         },
         false},
        {"a place filled, then the exit's default bank written", bank_start::opened,
         [&]() {
             fill(1, "green.png");
             bank().keep_default();
         },
         true},
        {"brought back at start as its last file holds it", bank_start::brought_back_as_its_file_holds,
         []() {}, false},
        {"brought back at start as its last file holds it, then a place filled",
         bank_start::brought_back_as_its_file_holds, [&]() { fill(1, "green.png"); }, true},
        {"another bank loaded", bank_start::first, [&]() { open_chosen(path("other.zvtpreload")); }, false},
        {"another bank loaded over a filled one", bank_start::opened,
         [&]() { open_chosen(path("other.zvtpreload")); }, false},
        {"a place's Speed set", bank_start::opened,
         [this]() { bank().place(0).clip.speed_slider.set_value(0.7f); }, true},
        {"a place played on by itself", bank_start::opened,
         [this]() {
             zvt_preloadclip& red = bank().place(0).clip;
             for (int ms = 40; ms <= 1200; ms += 40) {
                 set_clock(ms);
                 next_frame();
                 red.advance();
             }
             ASSERT_GT(red.get_current_frame(), 0.0f) << "the still plays on in the bank";
         },
         false},
        {"a one-shot place played to its end by itself", bank_start::opened,
         [&]() {
             zvt_preloadclip& red = bank().place(0).clip;
             // Set and saved by the operator.
             red.mode_slider.set_value(float(t_playstate::mode_oneshot / 6.0));
             ASSERT_TRUE(editor->save());
             for (int ms = 40; ms <= 4000; ms += 40) {
                 set_clock(ms);
                 next_frame();
                 red.advance();
             }
             ASSERT_EQ(red.get_play_speed(), 0.0f) << "the one-shot stopped at its end";
         },
         false},
        {"one place emptied by its own button", bank_start::opened, [this]() { clear_place(bank(), 0); },
         true},
        {"every place emptied by its own button", bank_start::brought_back,
         [this]() {
             clear_place(bank(), 0);
             clear_place(bank(), 2);
         },
         false},
        {"a kept copy of the bank loaded", bank_start::first,
         [&]() {
             write_bank(kept_copy, {{0, "blue"}});
             open_chosen(kept_copy);
         },
         true},
        {"a kept copy of the bank loaded over a filled one", bank_start::opened,
         [&]() {
             write_bank(kept_copy, {{0, "blue"}});
             open_chosen(kept_copy);
         },
         true},
        {"the default bank loaded by hand", bank_start::first,
         [&]() {
             write_bank(zvt_preloadbank::default_path(), {{0, "blue"}});
             open_chosen(zvt_preloadbank::default_path());
         },
         true},
    };
    const std::vector<std::string> loaded = {"5:green.png"};
    enum class command { load, clear };
    for (const bankwork_row& row : rows) {
        for (const command run : {command::load, command::clear}) {
            for (const int answer : {wxNO, wxYES}) {
                SCOPED_TRACE(std::string(row.what) +
                             (run == command::load ? ", Load Preload" : ", Clear Preload") +
                             (answer == wxNO ? ", No" : ", Yes"));
                if (wxFileExists(zvt_preloadbank::default_path()))
                    wxRemoveFile(zvt_preloadbank::default_path());
                write_bank(mine, {{0, "red"}, {2, "blue"}});
                const bool brought_back = row.start == bank_start::brought_back ||
                                          row.start == bank_start::brought_back_as_its_file_holds;
                if (brought_back)
                    write_bank(zvt_preloadbank::default_path(), {{0, "red"}, {2, "blue"}});
                zvt_filesaveable::remember_last_file("preload", wxFileName());
                set_clock(0);
                if (row.start == bank_start::brought_back_as_its_file_holds) {
                    // Mine as the program writes it, the bank's file in the run before.
                    start();
                    ASSERT_TRUE(bank().save_file(mine));
                    zvt_filesaveable::remember_last_file("preload", wxFileName(mine));
                }
                start();
                if (row.start == bank_start::opened)
                    open_chosen(mine);
                ASSERT_FALSE(HasFatalFailure());
                row.since();
                ASSERT_FALSE(HasFatalFailure());
                const std::vector<std::string> before = filled();
                EXPECT_EQ(editor->holds_unsaved_work(), row.unsaved);

                zvt_scriptedanswerer answers;
                zvt_questions::scoped_answerer scope(answers);
                answers.message_answers.push_back(answer);
                answers.choose(path("other.zvtpreload"));
                if (run == command::load)
                    editor->open();
                else
                    editor->clear_preload_places();

                ASSERT_EQ(answers.messages.size(), row.unsaved ? 1u : 0u);
                if (row.unsaved) {
                    EXPECT_EQ(answers.messages[0].message,
                              "Discard the unsaved changes of the trigger bank?");
                    EXPECT_TRUE(answers.messages[0].style & wxNO_DEFAULT);
                }
                const bool goes_on = !row.unsaved || answer == wxYES;
                const std::vector<std::string> emptied;
                if (run == command::load) {
                    EXPECT_EQ(answers.files.size(), goes_on ? 1u : 0u) << "the file dialog";
                    EXPECT_EQ(filled(), goes_on ? loaded : before);
                } else {
                    EXPECT_EQ(filled(), goes_on ? emptied : before);
                }
                EXPECT_EQ(editor->holds_unsaved_work(), !goes_on) << "as read, emptied, or the work kept";
                if (!row.unsaved)
                    break;
            }
        }
    }
}

// Opened from the dialog, the default file the exit writes is the last
// run's copy: the bank is unsaved, Save asks for a name, and the kind's last
// file stays the operator's.
TEST_F(bankunsavedwork_test, TheDefaultBankOpenedByHandNeverBecomesTheBanksFile) {
    const wxString mine = path("mine.zvtpreload");
    write_bank(mine, {{0, "red"}});
    write_bank(zvt_preloadbank::default_path(), {{2, "blue"}});
    zvt_filesaveable::remember_last_file("preload", wxFileName());
    start();
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer scope(answers);
    answers.message_answers.push_back(wxYES);
    answers.choose(mine);
    ASSERT_TRUE(editor->open());
    answers.choose(zvt_preloadbank::default_path());
    ASSERT_TRUE(editor->open());
    EXPECT_EQ(filled(), std::vector<std::string>{"3:blue.png"});
    EXPECT_TRUE(editor->holds_unsaved_work());
    EXPECT_TRUE(editor->is_untitled());
    EXPECT_EQ(zvt_filesaveable::last_file("preload").GetFullPath(), mine);

    answers.files.clear();
    const wxString saved = path("saved from the default.zvtpreload");
    answers.choose(saved);
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(answers.files.size(), 1u) << "Save asks for a name";
    EXPECT_TRUE(wxFileExists(saved));
}

} // namespace
