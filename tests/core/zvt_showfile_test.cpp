/*
 * Checks how a show file, a small XML file holding one path per member document, is written, read
 * back and loaded. Loading hands each non-empty path to the matching entry of a loader table. The
 * fixture's recorders only append a (member, path) pair to calls, so each test compares calls with
 * the order and paths it expects. Dialogs and message boxes go through a scripted answerer
 * installed for the fixture's life: it records every request and returns the answers queued with
 * choose and message_answers. Load and save errors are read back from the configuration entry
 * /stability/lasterror.
 */
#include "core/zvt_config.h"
#include "core/zvt_showfile.h"
#include "core/zvt_singleton.h"

#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testdocument.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <string>
#include <vector>

namespace {

using member = zvt_showfile::member;

// Member and path are compared together, so a whole vector of calls can be checked in one
// EXPECT_EQ.
struct call {
    member which;
    wxString path;
    bool operator==(const call& other) const { return which == other.which && path == other.path; }
};

// Lets gtest print a mismatching call as attribute name and UTF-8 path instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const call& c) {
    return out << zvt_showfile::attribute_name(c.which) << "(" << c.path.utf8_string() << ")";
}

// Loaders that only record which member was loaded with which path.
class showfile_test : public testing::Test {
protected:
    // Fills every slot of the loader table, indices 0 to member_count - 1. which is captured by
    // value, so each recorder keeps its own index after the loop ends.
    void SetUp() override {
        for (int which = 0; which < zvt_showfile::member_count; ++which)
            recorders[which] = [this, which](const wxString& path) {
                calls.push_back({member(which), path});
            };
    }

    std::string file(const std::string& name) const { return folder + "/" + name; }
    // Holds the configuration singleton only for this one read; the scope releases it on return.
    // "noerror" comes back when nothing was recorded, so a StartsWith check on the path fails
    // visibly.
    wxString last_error() {
        Singleton<zvt_config>::scoped store;
        return store->get_string("/stability/", "lasterror", "noerror");
    }
    // A show file whose "showfilemembers" carries the given attributes.
    std::string write_members(const std::string& attributes, const std::string& root_value = "1735") {
        // Every call writes the same file name, so each call replaces the last one. root_value
        // lets a test change the root attribute while the members stay as given.
        std::string path = file("written.zvtshowfile");
        zvt_testenv::write_file(path, "<zvt_showfile zvt_showfile=\"" + root_value +
                                          "\">\n    <showfilemembers " + attributes +
                                          " />\n</zvt_showfile>\n");
        return path;
    }

    zvt_tempresources resources{"showfile"};
    std::string folder = zvt_testenv::make_temp_dir("showfiles");
    zvt_scriptedanswerer answers;
    // Declared after answers, so answers is built before it is installed and is uninstalled before
    // it is destroyed (members are destroyed in reverse order).
    zvt_questions::scoped_answerer installed{answers};
    // Filled in SetUp; a test may null or replace single entries before loading.
    zvt_showfile::loader_table recorders;
    std::vector<call> calls;
};

// The members are set out of order, yet come out in a fixed attribute order. Unset members are
// written as empty attributes rather than left out.
TEST_F(showfile_test, the_writer_prints_the_members_in_attribute_order) {
    zvt_showfile showfile;
    showfile.set(zvt_showfile::keyboardfile, "keys.keyboardmappings");
    showfile.set(zvt_showfile::setfile, "/shows/opening.zvs");
    showfile.set(zvt_showfile::playlistfile, "relative/list.zvtplaylist");
    ASSERT_TRUE(showfile.write(file("show.zvtshowfile")));
    EXPECT_EQ(zvt_testenv::read_file(file("show.zvtshowfile")),
              "<zvt_showfile zvt_showfile=\"1735\">\n"
              "    <showfilemembers setfile=\"/shows/opening.zvs\" preloadfile=\"\" "
              "playlistfile=\"relative/list.zvtplaylist\" keystonefile=\"\" midifile=\"\" dmxfile=\"\" "
              "keyboardfile=\"keys.keyboardmappings\" />\n"
              "</zvt_showfile>\n");
}

TEST_F(showfile_test, paths_come_back_as_they_were_written) {
    zvt_showfile showfile;
    // Each value carries something an attribute must escape or keep exactly: an ampersand, angle
    // brackets, double quotes, non-ASCII letters, surrounding blanks, an empty string and an
    // apostrophe. There is one per member, so every attribute is exercised.
    const wxString odd[zvt_showfile::member_count] = {"a & b.zvs",
                                                      "<x>.zvtpreload",
                                                      "say \"hi\".zvtplaylist",
                                                      wxString::FromUTF8("Bühne/ü.zvtkeystone2"),
                                                      "  spaced  ",
                                                      "",
                                                      "it's.keyboardmappings"};
    for (int which = 0; which < zvt_showfile::member_count; ++which)
        showfile.set(member(which), odd[which]);
    ASSERT_TRUE(showfile.write(file("odd.zvtshowfile")));
    std::optional<zvt_showfile> read = zvt_showfile::read(file("odd.zvtshowfile"));
    ASSERT_TRUE(read);
    for (int which = 0; which < zvt_showfile::member_count; ++which)
        EXPECT_EQ(read->get(member(which)), odd[which]) << zvt_showfile::attribute_name(member(which));
}

// The attributes are listed in reverse. Loading follows its own member order, which is not the
// writer's attribute order: keystone loads before playlist here, while the writer prints playlist
// first.
TEST_F(showfile_test, members_load_in_load_order) {
    zvt_showfile::load(write_members("keyboardfile=\"k\" dmxfile=\"d\" midifile=\"m\" keystonefile=\"ks\" "
                                     "playlistfile=\"pl\" preloadfile=\"pr\" setfile=\"s\""),
                       recorders);
    EXPECT_EQ(calls, (std::vector<call>{{zvt_showfile::setfile, "s"},
                                        {zvt_showfile::preloadfile, "pr"},
                                        {zvt_showfile::keystonefile, "ks"},
                                        {zvt_showfile::playlistfile, "pl"},
                                        {zvt_showfile::midifile, "m"},
                                        {zvt_showfile::dmxfile, "d"},
                                        {zvt_showfile::keyboardfile, "k"}}));
}

TEST_F(showfile_test, missing_and_empty_members_load_nothing) {
    // An absent attribute and an empty one both skip their loader. The root value 42 differs from
    // the 1735 the writer puts, and the members still load.
    zvt_showfile::load(write_members("setfile=\"set.zvs\" dmxfile=\"map.dmxmappings\" midifile=\"\"", "42"),
                       recorders);
    EXPECT_EQ(calls, (std::vector<call>{{zvt_showfile::setfile, "set.zvs"},
                                        {zvt_showfile::dmxfile, "map.dmxmappings"}}));

    calls.clear();
    // A default-constructed show file writes every member as empty, so loading it calls no loader.
    ASSERT_TRUE(zvt_showfile().write(file("empty.zvtshowfile")));
    zvt_showfile::load(file("empty.zvtshowfile"), recorders);
    EXPECT_TRUE(calls.empty());
}

TEST_F(showfile_test, a_member_without_a_loader_is_skipped) {
    // A null entry in the table is passed over, and the member after it still loads.
    recorders[zvt_showfile::playlistfile] = nullptr;
    zvt_showfile::load(write_members("playlistfile=\"p\" midifile=\"m\""), recorders);
    EXPECT_EQ(calls, (std::vector<call>{{zvt_showfile::midifile, "m"}}));
}

TEST_F(showfile_test, a_broken_show_file_loads_nothing_and_is_reported) {
    // Each case breaks a different step: the XML itself, the file ending early, the root name, the
    // showfilemembers element, and an empty file. All share one path that is rewritten each time.
    // calls is never cleared because it must stay empty throughout.
    struct {
        const char* name;
        const char* content;
    } cases[] = {
        {"not xml", "this is no XML at all"},
        {"truncated", "<zvt_showfile zvt_showfile=\"1735\">\n    <showfilemembers setfile=\"s\""},
        {"other root", "<zvt_playlist><showfilemembers setfile=\"s\" /></zvt_playlist>"},
        {"no members", "<zvt_showfile zvt_showfile=\"1735\"><other setfile=\"s\" /></zvt_showfile>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        std::string path = file("broken.zvtshowfile");
        zvt_testenv::write_file(path, c.content);
        zvt_showfile::load(path, recorders);
        EXPECT_TRUE(calls.empty()) << c.name;
        // Only the prefix with the path is fixed; the reason after it differs from case to case.
        EXPECT_TRUE(last_error().StartsWith("Could not load showfile " + path))
            << c.name << ": " << last_error();
    }
    zvt_showfile::load(file("absent.zvtshowfile"), recorders);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(last_error().StartsWith("Could not load showfile " + file("absent.zvtshowfile")));
}

TEST_F(showfile_test, a_failed_write_is_reported) {
    zvt_showfile showfile;
    // The folder does not exist, so the write fails with the system's reason. The same full text
    // must go both to lasterror and into exactly one message box.
    EXPECT_FALSE(showfile.write(file("no/such/folder/show.zvtshowfile")));
    const wxString expected =
        "Could not save showfile " + file("no/such/folder/show.zvtshowfile") + ": No such file or directory";
    EXPECT_EQ(last_error(), expected);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].message, expected);
}

TEST_F(showfile_test, load_showfile_asks_for_the_file_then_loads_it) {
    // No file is queued, so the dialog yields nothing and no loader runs. The empty document table
    // means no unsaved-work question can arise.
    zvt_showfile::ask_and_load(nullptr, recorders, {});
    ASSERT_EQ(answers.files.size(), 1u);
    const zvt_questions::file_request& asked = answers.files[0];
    EXPECT_EQ(asked.message, "Load Showfile");
    EXPECT_EQ(asked.wildcard, "*.zvtshowfile");
    EXPECT_EQ(asked.style, long(wxFD_OPEN));
    EXPECT_EQ(asked.position, wxDefaultPosition);
    EXPECT_TRUE(asked.default_file.empty());
    EXPECT_TRUE(calls.empty());

    // choose queues the path that the next file dialog returns.
    answers.choose(write_members("midifile=\"m\""));
    zvt_showfile::ask_and_load(nullptr, recorders, {});
    EXPECT_EQ(calls, (std::vector<call>{{zvt_showfile::midifile, "m"}}));
}

// The first dialog starts in the operator's folder, not the working
// folder; the next ones, of this run or a later one, where the last show
// file was chosen, loaded or saved.
TEST_F(showfile_test, the_dialogs_start_in_the_operators_folder_then_where_the_last_show_file_was) {
    // Expected start folder: the temp resources folder, with its volume, and without a trailing
    // separator, as GetPath gives it for a DirName.
    const wxString operators = wxFileName::DirName(resources.path()).GetPath(wxPATH_GET_VOLUME);
    zvt_showfile::ask_and_load(nullptr, recorders, {});
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(answers.files[0].default_dir, operators);
    // A cancelled Save As makes ask_and_write return false and leaves the remembered folder
    // unchanged, so the second dialog also opens in the operator's folder.
    EXPECT_EQ(zvt_showfile().ask_and_write(nullptr), false);
    ASSERT_EQ(answers.files.size(), 2u);
    EXPECT_EQ(answers.files[1].default_dir, operators);

    const std::string shows = zvt_testenv::make_temp_dir("showfolder");
    answers.choose(shows + "/show.zvtshowfile");
    // Saving into shows remembers that folder. The next load dialog, the fourth request after
    // load, cancelled save and this save, must start there.
    ASSERT_TRUE(zvt_showfile().ask_and_write(nullptr));
    zvt_showfile::ask_and_load(nullptr, recorders, {});
    ASSERT_EQ(answers.files.size(), 4u);
    EXPECT_EQ(answers.files[3].default_dir, wxString::FromUTF8(shows));
}

// One question for every document the show would replace that holds work
// no file keeps; a document the show leaves alone is not named. The start's
// show file asks nothing: an installation starts unattended.
TEST_F(showfile_test, load_showfile_asks_once_before_it_replaces_unsaved_work) {
    // MIDI holds unsaved work but the show names no midifile, so it must stay out of the question.
    // The keystone, DMX and keyboard slots stay null through the {} initialiser.
    zvt_testdocument set("set"), bank("trigger bank"), playlist("playlist"), midi("MIDI mappings");
    set.unsaved_work = bank.unsaved_work = midi.unsaved_work = true;
    zvt_showfile::document_table documents{};
    documents[zvt_showfile::setfile] = &set;
    documents[zvt_showfile::preloadfile] = &bank;
    documents[zvt_showfile::playlistfile] = &playlist;
    documents[zvt_showfile::midifile] = &midi;
    const std::string show = write_members("setfile=\"s\" preloadfile=\"p\" playlistfile=\"l\"");

    answers.choose(show);
    // The queued No answers the discard question, and nothing loads. The question names only the
    // replaced documents with unsaved work, joined by "and", and defaults to No.
    answers.message_answers.push_back(wxNO);
    zvt_showfile::ask_and_load(nullptr, recorders, documents);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].message, "Discard the unsaved changes of the set and the trigger bank?");
    EXPECT_TRUE(answers.messages[0].style & wxNO_DEFAULT);
    EXPECT_TRUE(calls.empty());

    answers.choose(show);
    answers.message_answers.push_back(wxYES);
    zvt_showfile::ask_and_load(nullptr, recorders, documents);
    // After Yes, all three members the show names load.
    EXPECT_EQ(calls.size(), 3u);

    set.unsaved_work = bank.unsaved_work = false;
    answers.messages.clear();
    calls.clear();
    answers.choose(show);
    // Once the replaced documents hold no unsaved work, no question is asked, even though MIDI
    // still holds some.
    zvt_showfile::ask_and_load(nullptr, recorders, documents);
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_EQ(calls.size(), 3u);

    set.unsaved_work = true;
    calls.clear();
    // load, the path used for the start's show file, takes no document table, so it can neither
    // ask nor be stopped by unsaved work.
    zvt_showfile::load(show, recorders);
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_EQ(calls.size(), 3u);
}

// The show file takes its extension by the rule of every other document.
TEST_F(showfile_test, create_showfile_writes_to_the_chosen_name_with_its_extension) {
    zvt_showfile showfile;
    showfile.set(zvt_showfile::setfile, "s.zvs");
    // No name is queued, so the Save As dialog yields nothing and nothing is written.
    EXPECT_FALSE(showfile.ask_and_write(nullptr));
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(answers.files[0].message, "Save Showfile As ...");
    EXPECT_EQ(answers.files[0].style, long(wxFD_SAVE));

    // A chosen name without the extension gets .zvtshowfile appended; a name that already has it
    // is not given a second one.
    answers.choose(file("noextension"));
    ASSERT_TRUE(showfile.ask_and_write(nullptr));
    std::optional<zvt_showfile> read = zvt_showfile::read(file("noextension.zvtshowfile"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->get(zvt_showfile::setfile), "s.zvs");
    answers.choose(file("kept.zvtshowfile"));
    ASSERT_TRUE(showfile.ask_and_write(nullptr));
    EXPECT_TRUE(zvt_testenv::file_exists(file("kept.zvtshowfile")));
    EXPECT_FALSE(zvt_testenv::file_exists(file("kept.zvtshowfile.zvtshowfile")));
}

// A show file there is replaced only when the operator agrees, also when
// the name chosen lacks the extension.
TEST_F(showfile_test, create_showfile_asks_before_it_replaces_a_show_file) {
    zvt_testenv::write_file(file("there.zvtshowfile"), "kept");
    zvt_showfile showfile;
    // "there" resolves to the existing there.zvtshowfile, and the overwrite question names that
    // full path. After No, the save dialog opens again; that makes the second file request.
    // Nothing is queued for it, so the write fails and the old content stays.
    answers.choose(file("there"));
    answers.message_answers.push_back(wxNO);
    EXPECT_FALSE(showfile.ask_and_write(nullptr));
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_TRUE(answers.messages[0].message.Contains(file("there.zvtshowfile")));
    EXPECT_EQ(answers.files.size(), 2u);
    EXPECT_EQ(zvt_testenv::read_file(file("there.zvtshowfile")), "kept");

    // With Yes queued this time, the same choice replaces the file.
    answers.choose(file("there"));
    answers.message_answers.push_back(wxYES);
    EXPECT_TRUE(showfile.ask_and_write(nullptr));
    EXPECT_NE(zvt_testenv::read_file(file("there.zvtshowfile")), "kept");
}

// The members' documents open their own dialog for a path that names no
// file; cancelling it leaves that document alone and the rest still load.
TEST_F(showfile_test, a_member_that_names_no_file_asks_and_the_rest_still_load) {
    // Real files exist for the preload and keyboard members; gone.zvs, named for the set, does
    // not.
    zvt_testenv::write_file(file("bank.zvtpreload"), "bank");
    zvt_testenv::write_file(file("keys.keyboardmappings"), "keys");
    zvt_testdocument set;
    zvt_testdocument preload("preload", "*.zvtpreload", "Please Select a Triggerbank File");
    zvt_testdocument keyboard("settings_keyboardmappings", "*.keyboardmappings", "Please Select a Filename");
    zvt_showfile::loader_table documents;
    documents[zvt_showfile::setfile] = [&](const wxString& path) { set.open_file(path); };
    documents[zvt_showfile::preloadfile] = [&](const wxString& path) { preload.open_file(path); };
    documents[zvt_showfile::keyboardfile] = [&](const wxString& path) { keyboard.open_file(path); };

    zvt_showfile showfile;
    showfile.set(zvt_showfile::setfile, file("gone.zvs"));
    showfile.set(zvt_showfile::preloadfile, file("bank.zvtpreload"));
    showfile.set(zvt_showfile::keyboardfile, file("keys.keyboardmappings"));
    // Loads from the show file in memory, without writing it. The set finds no gone.zvs and opens
    // its own dialog, the only file request. Nothing is queued for it, so the set loads nothing,
    // while preload and keyboard read their files' text.
    showfile.load_members(documents);

    ASSERT_EQ(answers.files.size(), 1u);
    // The set's dialog also offers its kept copies, because the test document's default is
    // kept_copies::offered.
    EXPECT_EQ(answers.files[0].wildcard, "*.zvs|*.zvs|Kept copies (*.zvs.1)|*.zvs.1");
    EXPECT_TRUE(set.loaded.empty());
    EXPECT_EQ(preload.text, "bank");
    EXPECT_EQ(keyboard.text, "keys");
}

} // namespace
