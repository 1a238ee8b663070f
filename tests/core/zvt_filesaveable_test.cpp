#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_filesaveable.h"
#include "core/zvt_singleton.h"

#include "zvt_dialogfilters.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testdocument.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each test is a fresh run of the program (its own settings) with a folder
// for documents and every file dialog answered from a script.
class filesaveable_test : public testing::Test {
protected:
    std::string file(const std::string& name) const { return folder + "/" + name; }
    int stored_int(const wxString& path, const wxString& name) {
        Singleton<zvt_config>::scoped store;
        return store->get_int(path, name, -1);
    }

    zvt_tempresources resources{"filesaveable"};
    std::string folder = zvt_testenv::make_temp_dir("documents");
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

TEST_F(filesaveable_test, the_last_file_of_a_previous_run_is_offered_once) {
    {
        zvt_testdocument first;
        answers.choose(file("show.zvs"));
        ASSERT_TRUE(first.save());
    }
    zvt_testdocument next;
    EXPECT_EQ(next.get_current_file().GetFullPath(), file("show.zvs"));
    EXPECT_TRUE(next.is_untitled());

    answers.files.clear();
    answers.choose(file("show.zvs"));
    answers.message_answers.push_back(wxYES);
    ASSERT_TRUE(next.save());
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(answers.messages.size(), 1u) << "the file there is replaced when the operator agrees";
    const zvt_questions::file_request& asked = answers.files[0];
    EXPECT_EQ(asked.message, "Please Select a Set File ");
    EXPECT_EQ(asked.default_dir, folder);
    EXPECT_EQ(asked.default_file, "show.zvs");
    EXPECT_EQ(asked.wildcard, "*.zvs");
    EXPECT_EQ(asked.style, long(wxFD_SAVE));

    next.text = "second save";
    ASSERT_TRUE(next.save());
    EXPECT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(zvt_testenv::read_file(file("show.zvs")), "second save");
}

// Not the working folder, which may be the bundle's or a checkout's.
TEST_F(filesaveable_test, a_kind_without_a_last_file_is_offered_the_operators_folder) {
    zvt_testdocument document("playlist", "*.zvtplaylist", "Please Select a Playlist");
    answers.cancel_file();
    EXPECT_FALSE(document.open());
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(answers.files[0].default_dir + "/", resources.path());
    EXPECT_EQ(answers.files[0].default_file, "");
}

TEST_F(filesaveable_test, save_asks_again_when_the_file_is_gone) {
    zvt_testdocument document;
    answers.choose(file("a.zvs"));
    ASSERT_TRUE(document.save());
    std::remove(file("a.zvs").c_str());

    answers.choose(file("b.zvs"));
    ASSERT_TRUE(document.save());
    EXPECT_EQ(answers.files.size(), 2u);
    EXPECT_EQ(answers.files[1].style, long(wxFD_SAVE));
    EXPECT_TRUE(zvt_testenv::file_exists(file("b.zvs")));
}

// Every kind of document the operator saves, as its file dialogs name it.
const struct document_kind {
    const char* kind;
    const char* wildcard;
} every_document_kind[] = {
    {"set", "*.zvs"},
    {"preload", "*.zvtpreload"},
    {"preloadbank", "*.zvtpreload"},
    {"playlist", "*.zvtplaylist"},
    {"keystone2", "*.zvtkeystone2"},
    {"keystone1", "*.zvtkeystone"},
    {"keystone2bitmap", "*.png"},
    {"fixture", "*.zvt_dmx_fixture"},
    {"settings_midimappings", "*.midimappings"},
    {"settings_dmxmappings", "*.dmxmappings"},
    {"settings_keyboardmappings", "*.keyboardmappings"},
};

std::string upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A name holding the extension as one of its parts, anywhere, is saved as
// chosen (the kept copies "x.zvs.1", backups "x.zvs.old"); any other name
// gets the extension once. A folder's name and an extension that only
// starts a part ("x.zvtkeystone2" for ".zvtkeystone") do not count.
TEST_F(filesaveable_test, a_name_chosen_for_saving_gets_the_extension_unless_it_holds_it) {
    std::filesystem::create_directories(folder + "/old.ext");
    for (const document_kind& each : every_document_kind) {
        SCOPED_TRACE(each.kind);
        const std::string ext = wxString(each.wildcard).AfterFirst('*').utf8_string();
        const struct {
            std::string chosen;
            std::string becomes;
        } cases[] = {
            {"plain", "plain" + ext},
            {"kept" + ext, "kept" + ext},
            {"copy" + ext + ".1", "copy" + ext + ".1"},
            {"backup" + ext + ".old", "backup" + ext + ".old"},
            {"UPPER" + upper(ext), "UPPER" + upper(ext)},
            {"twice" + ext + ext, "twice" + ext + ext},
            {"longer" + ext + "2", "longer" + ext + "2" + ext},
            {"dotted.name", "dotted.name" + ext},
            {"old.ext/inside", "old.ext/inside" + ext},
        };
        zvt_testdocument document(each.kind, each.wildcard, "Please Select a File");
        for (const auto& c : cases) {
            answers.choose(file(c.chosen));
            // Another kind of the same extension saved there before.
            if (std::filesystem::exists(file(c.becomes)))
                answers.message_answers.push_back(wxYES);
            ASSERT_TRUE(document.save_as()) << c.chosen;
            EXPECT_EQ(document.get_current_file().GetFullPath(), file(c.becomes)) << c.chosen;
            EXPECT_EQ(document.saved.back(), file(c.becomes)) << c.chosen;
        }
    }
    EXPECT_EQ(zvt_filesaveable::with_extension("/shows/old.zvs/all", ".zvs"), "/shows/old.zvs/all.zvs");
    EXPECT_EQ(zvt_filesaveable::with_extension("all.zvtkeystone", ".zvtkeystone2"),
              "all.zvtkeystone.zvtkeystone2");
}

// Save As, and the save of an untitled document (Save, Save All), ask
// before they replace what is there, also where the extension is added
// after the dialog: No keeps the file and shows the dialog again on that
// name, Yes replaces it.
TEST_F(filesaveable_test, every_save_dialog_asks_before_it_replaces_a_file) {
    for (const document_kind& each : every_document_kind) {
        SCOPED_TRACE(each.kind);
        const std::string ext = wxString(each.wildcard).AfterFirst('*').utf8_string();
        const std::string there = file("there" + ext);
        for (const std::string& chosen : {"there" + ext, std::string("there")})
            for (const bool save_as : {true, false}) {
                SCOPED_TRACE(chosen + (save_as ? " save as" : " save"));
                zvt_testenv::write_file(there, "kept");
                zvt_testdocument document(each.kind, each.wildcard, "Please Select a File");
                answers.files.clear();
                answers.messages.clear();
                answers.choose(file(chosen));
                answers.message_answers.push_back(wxNO);
                EXPECT_FALSE(save_as ? document.save_as() : document.save());
                ASSERT_EQ(answers.messages.size(), 1u);
                EXPECT_EQ(answers.messages[0].message,
                          "\"" + there + "\" already exists. Do you want to replace it?");
                EXPECT_EQ(answers.messages[0].style & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
                ASSERT_EQ(answers.files.size(), 2u) << "No shows the dialog again";
                EXPECT_EQ(answers.files[1].default_file, "there" + ext);
                EXPECT_EQ(answers.files[1].default_dir, folder);
                EXPECT_TRUE(document.saved.empty());
                EXPECT_EQ(zvt_testenv::read_file(there), "kept");

                answers.choose(file(chosen));
                answers.message_answers.push_back(wxYES);
                EXPECT_TRUE(save_as ? document.save_as() : document.save());
                EXPECT_EQ(answers.messages.size(), 2u);
                EXPECT_EQ(zvt_testenv::read_file(there), "document");
            }
    }
}

// What the operator picks to open is read as picked, whatever its name: the
// program's own kept copies ("default.zvtpreload.1") among them, which do
// not become the document's file.
TEST_F(filesaveable_test, a_file_chosen_for_opening_is_opened_by_its_name_as_chosen) {
    for (const document_kind& each : every_document_kind) {
        SCOPED_TRACE(each.kind);
        const std::string ext = wxString(each.wildcard).AfterFirst('*').utf8_string();
        for (const std::string& name : {"kept" + ext + ".1", "backup" + ext + ".old", std::string("bare"),
                                        "UPPER" + upper(ext), "kept" + ext}) {
            zvt_testenv::write_file(file(name), "content of " + name);
            zvt_testdocument document(each.kind, each.wildcard, "Please Select a File");
            answers.choose(file(name));
            ASSERT_TRUE(document.open()) << name;
            EXPECT_EQ(document.loaded, std::vector<wxString>{file(name)}) << name;
            EXPECT_EQ(document.text, "content of " + name);
            if (name == "kept" + ext + ".1") {
                EXPECT_TRUE(document.is_untitled());
                continue;
            }
            EXPECT_EQ(document.get_current_file().GetFullPath(), file(name)) << name;

            document.text = "saved again";
            ASSERT_TRUE(document.save()) << name;
            EXPECT_EQ(zvt_testenv::read_file(file(name)), "saved again") << "saved where it was opened";
        }
    }
}

// Each kind's open dialog lists the kind's files as before and offers, in a
// second filter, the copies the program keeps of them: a save's previous
// content and a kept document set aside ("default.zvtpreload.1"), also as
// the config folder's dot files (".lastset.zvs.1"), which the chooser lists
// only with hidden files shown. A save asks for the kind's files alone, and
// a kind whose files are pictures offers no copies.
TEST_F(filesaveable_test, an_open_dialog_offers_the_kinds_kept_copies) {
    for (const document_kind& each : every_document_kind) {
        SCOPED_TRACE(each.kind);
        const wxString ext = wxString(each.wildcard).AfterFirst('*');
        const bool picture = ext == ".png";
        zvt_testdocument document(each.kind, each.wildcard, "Please Select a File",
                                  picture ? zvt_filesaveable::kept_copies::none
                                          : zvt_filesaveable::kept_copies::offered);
        answers.files.clear();
        EXPECT_FALSE(document.open());
        EXPECT_FALSE(document.save_as());
        ASSERT_EQ(answers.files.size(), 2u);
        const zvt_questions::file_request& opening = answers.files[0];
        const std::vector<zvt_dialogfilter> offered = zvt_dialogfilters(opening.wildcard);
        ASSERT_EQ(offered.size(), picture ? 1u : 2u) << opening.wildcard;
        EXPECT_EQ(offered[0].patterns, each.wildcard);
        EXPECT_EQ((opening.style & wxFD_SHOW_HIDDEN) != 0, !picture);
        EXPECT_EQ(answers.files[1].wildcard, each.wildcard);
        EXPECT_EQ(answers.files[1].style & wxFD_SHOW_HIDDEN, 0);
        if (picture)
            continue;
        EXPECT_EQ(offered[1].description, "Kept copies (" + wxString(each.wildcard) + ".1)");
        for (const wxString& kept : {"default" + ext + ".1", ".last" + ext.Mid(1) + ext + ".1"})
            EXPECT_TRUE(offered[1].lists(kept)) << kept;
        for (const wxString& other : {"default" + ext, "default" + ext + ".2", wxString("default.other.1")})
            EXPECT_FALSE(offered[1].lists(other)) << other;
        EXPECT_TRUE(offered[0].lists("default.conflict-20261215-061502" + ext))
            << "a conflict copy is a file of the kind";
    }
}

// A kept copy read (a save's previous content "x.zvs.1", a kept document of
// the config folder ".lastset.zvs", or a version kept beside one) is the
// document's content, not its file: Save asks, Save As offers the file the
// document had before, or no name, so a name typed there ends with one
// extension, and the copy stays as it was. An earlier run's last file that
// names a kept copy is not offered either.
TEST_F(filesaveable_test, a_kept_copy_read_is_never_offered_as_the_documents_name) {
    const std::string config = resources.path() + "config/";
    std::filesystem::create_directories(config);
    for (const document_kind& each : every_document_kind) {
        SCOPED_TRACE(each.kind);
        const std::string ext = wxString(each.wildcard).AfterFirst('*').utf8_string();
        const std::string kind = each.kind;
        for (const std::string& kept : {file("show" + ext + ".1"), config + ".last" + kind + ext,
                                        config + ".last" + kind + ".conflict-20261215-061502" + ext})
            for (const bool had_file : {false, true}) {
                SCOPED_TRACE(kept + (had_file ? " after a save" : ""));
                zvt_testenv::write_file(kept, "kept content");
                {
                    Singleton<zvt_config>::scoped store;
                    store->set_string("/filesaving/lastfile/" + kind, "lastfilename", "");
                }
                zvt_testdocument document(each.kind, each.wildcard, "Please Select a File");
                if (had_file) {
                    answers.choose(file("own" + ext));
                    ASSERT_TRUE(document.save_as());
                }
                answers.choose(kept);
                ASSERT_TRUE(document.open());
                EXPECT_EQ(document.text, "kept content");
                EXPECT_TRUE(document.is_untitled());

                answers.files.clear();
                EXPECT_FALSE(document.save()) << "Save asks";
                ASSERT_EQ(answers.files.size(), 1u);
                EXPECT_EQ(answers.files[0].default_file, had_file ? "own" + ext : "");
                answers.choose(file("pl_b" + ext));
                ASSERT_TRUE(document.save_as());
                EXPECT_EQ(answers.files[1].default_file, had_file ? "own" + ext : "");
                EXPECT_EQ(document.saved.back(), file("pl_b" + ext));
                EXPECT_EQ(zvt_testenv::read_file(kept), "kept content");
                std::remove(file("pl_b" + ext).c_str());
                std::remove(file("own" + ext).c_str());
            }
        {
            Singleton<zvt_config>::scoped store;
            store->set_string("/filesaving/lastfile/" + kind, "lastfilename", ".last" + kind + ext);
            store->set_string("/filesaving/lastfile/" + kind, "lastdirname", config);
        }
        zvt_testdocument next(each.kind, each.wildcard, "Please Select a File");
        EXPECT_EQ(next.get_current_file().GetFullPath(), "");
    }
}

// The next save writes the file the title names, without a dialog; a file
// that failed to write is not the document's.
TEST_F(filesaveable_test, save_as_makes_the_chosen_file_the_documents_own) {
    zvt_testdocument document;
    answers.choose(file("once.zvs"));
    ASSERT_TRUE(document.save_as());
    EXPECT_FALSE(document.is_untitled());
    document.text = "second";
    ASSERT_TRUE(document.save());
    EXPECT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(zvt_testenv::read_file(file("once.zvs")), "second");
    EXPECT_FALSE(document.is_untitled());

    document.fail_saving = true;
    answers.choose(file("failed.zvs"));
    EXPECT_FALSE(document.save_as());
    EXPECT_EQ(document.get_current_file().GetFullPath(), file("once.zvs"));
}

// Work no file keeps goes only when the operator says so; No, the default,
// keeps it and asks for no file.
TEST_F(filesaveable_test, open_asks_before_it_replaces_unsaved_work) {
    zvt_testenv::write_file(file("other.zvs"), "other");
    struct {
        const char* label;
        bool unsaved;
        int answer;
        bool asked;
        bool loaded;
    } cases[] = {
        {"nothing unsaved", false, wxNO, false, true},
        {"unsaved, kept", true, wxNO, true, false},
        {"unsaved, given up", true, wxYES, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        zvt_testdocument document;
        document.unsaved_work = c.unsaved;
        answers.messages.clear();
        answers.files.clear();
        answers.message_answers.push_back(c.answer);
        answers.choose(file("other.zvs"));
        EXPECT_EQ(document.open(), c.loaded);
        EXPECT_EQ(answers.messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(answers.messages[0].message, "Discard the unsaved changes of the set?");
            EXPECT_TRUE(answers.messages[0].style & wxNO_DEFAULT);
        }
        EXPECT_EQ(document.text, c.loaded ? "other" : "document");
        answers.message_answers.clear();
        answers.file_answers.clear();
    }
}

// As an editor does, Save asks before it writes over what another program
// wrote; No, the default, writes nothing.
TEST_F(filesaveable_test, save_asks_before_it_writes_over_a_file_changed_elsewhere) {
    zvt_testenv::write_file(file("shared.zvs"), "first");
    zvt_testdocument document;
    ASSERT_TRUE(document.open_file(file("shared.zvs")));
    document.text = "mine";
    ASSERT_TRUE(document.save());
    EXPECT_TRUE(answers.messages.empty()) << "a file as this copy wrote it is written over unasked";

    std::filesystem::remove(file("shared.zvs"));
    zvt_testenv::write_file(file("shared.zvs"), "theirs");
    answers.message_answers.push_back(wxNO);
    EXPECT_FALSE(document.save());
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].caption, "File changed by another program");
    EXPECT_TRUE(answers.messages[0].style & wxNO_DEFAULT);
    EXPECT_EQ(zvt_testenv::read_file(file("shared.zvs")), "theirs");

    answers.message_answers.push_back(wxYES);
    EXPECT_TRUE(document.save());
    EXPECT_EQ(zvt_testenv::read_file(file("shared.zvs")), "mine");
}

TEST_F(filesaveable_test, open_file_asks_only_for_a_missing_path) {
    zvt_testenv::write_file(file("there.zvs"), "content there");
    zvt_testdocument document;
    ASSERT_TRUE(document.open_file(file("there.zvs")));
    EXPECT_TRUE(answers.files.empty());
    EXPECT_EQ(document.text, "content there");
    EXPECT_FALSE(document.is_untitled());

    EXPECT_FALSE(document.open_file(file("missing.zvs")));
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(answers.files[0].style, long(wxFD_OPEN | wxFD_SHOW_HIDDEN));
    EXPECT_EQ(answers.files[0].default_file, "there.zvs");
    EXPECT_EQ(document.get_current_file().GetFullPath(), file("there.zvs"));
}

TEST_F(filesaveable_test, a_cancelled_dialog_changes_nothing) {
    zvt_testdocument document;
    wxFileName before = document.get_current_file();
    EXPECT_FALSE(document.save());
    EXPECT_FALSE(document.save_as());
    EXPECT_FALSE(document.open());
    EXPECT_EQ(answers.files.size(), 3u);
    EXPECT_TRUE(document.saved.empty());
    EXPECT_TRUE(document.loaded.empty());
    EXPECT_EQ(document.get_current_file(), before);
    EXPECT_TRUE(document.is_untitled());
}

// A file that failed to load must not become the file a later save
// overwrites.
TEST_F(filesaveable_test, a_file_that_fails_to_load_is_not_overwritten_by_the_next_save) {
    zvt_testenv::write_file(file("good.zvs"), "good");
    zvt_testenv::write_file(file("broken.zvs"), "broken");
    zvt_testdocument document;
    ASSERT_TRUE(document.open_file(file("good.zvs")));

    document.fail_loading = true;
    answers.choose(file("broken.zvs"));
    EXPECT_FALSE(document.open());
    EXPECT_EQ(document.get_current_file().GetFullPath(), file("good.zvs"));
    EXPECT_FALSE(document.open_file(file("broken.zvs")));
    EXPECT_EQ(document.get_current_file().GetFullPath(), file("good.zvs"));
    EXPECT_EQ(document.loaded.size(), 3u);

    document.text = "edited";
    ASSERT_TRUE(document.save());
    EXPECT_EQ(zvt_testenv::read_file(file("broken.zvs")), "broken");
    EXPECT_EQ(zvt_testenv::read_file(file("good.zvs")), "edited");
}

// Whatever shows a document's open dialog (a menu, a page's button, the
// input settings' or the DMX Grabber's "Load"), the operator chose the
// file: what fails in reading it is told in the "Error" box. A file the
// program opens by its path without asking stays its caller's to tell.
TEST_F(filesaveable_test, a_file_chosen_in_the_open_dialog_that_fails_is_told_in_a_box) {
    class reporting_document : public zvt_testdocument {
    protected:
        bool load_from_file(wxFileName file) override {
            report_error("Could not load mappings " + file.GetFullPath() +
                         ": it is not an XML document: it holds no element");
            return false;
        }
    } document;
    zvt_testenv::write_file(file("random.zvs"), "\x93\x07");
    const wxString failure =
        "Could not load mappings " + file("random.zvs") + ": it is not an XML document: it holds no element";
    answers.choose(file("random.zvs"));
    EXPECT_FALSE(document.open());
    answers.choose(file("random.zvs"));
    EXPECT_FALSE(document.open_file(file("missing.zvs")));
    answers.cancel_file();
    EXPECT_FALSE(document.open());
    EXPECT_FALSE(document.open_file(file("random.zvs")));
    ASSERT_EQ(answers.messages.size(), 2u);
    for (const zvt_questions::message_request& box : answers.messages) {
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.message, failure);
    }
}

TEST_F(filesaveable_test, the_dialog_position_is_kept_per_kind_and_pulled_inside_the_screen) {
    wxSize screen = wxGetDisplaySize();
    {
        Singleton<zvt_config>::scoped store;
        store->set_int("filedialogproperties", "setposx", 3000);
        store->set_int("filedialogproperties", "setposy", 3000);
        store->set_int("filedialogproperties", "playlistposx", -40);
    }
    zvt_testdocument set;
    zvt_testdocument playlist("playlist", "*.zvtplaylist", "Please Select a Playlist");
    answers.choose(file("s.zvs"), wxPoint(123, 45));
    ASSERT_TRUE(set.save_as());
    EXPECT_FALSE(playlist.open());

    ASSERT_EQ(answers.files.size(), 2u);
    EXPECT_EQ(answers.files[0].position,
              wxPoint(std::min(screen.x - 100, 3000), std::min(screen.y - 100, 3000)));
    EXPECT_EQ(answers.files[1].position, wxPoint(-40, 10));
    EXPECT_EQ(stored_int("filedialogproperties", "setposx"), 123);
    EXPECT_EQ(stored_int("filedialogproperties", "setposy"), 45);
    EXPECT_EQ(stored_int("filedialogproperties", "playlistposx"), -40);
}

// Stored the moment the file becomes current: the exit writes the settings
// before it tears the documents down.
TEST_F(filesaveable_test, the_current_file_is_stored_at_once_with_the_folder_and_its_separator) {
    zvt_testenv::write_file(file("kept.midimappings"), "mappings");
    Singleton<zvt_config>::scoped store;
    zvt_testdocument device("settings_midimappings", "*.midimappings", "Please Select a Filename");
    ASSERT_TRUE(device.open_file(file("kept.midimappings")));
    EXPECT_EQ(store->get_string("/filesaving/lastfile/settings_midimappings", "lastfilename", ""),
              "kept.midimappings");
    EXPECT_EQ(store->get_string("/filesaving/lastfile/settings_midimappings", "lastdirname", ""),
              folder + "/");
}

// The copy a run keeps for the next one leaves the document's own file and
// state alone; a missing copy is no load at all.
TEST_F(filesaveable_test, a_kept_copy_is_written_and_read_without_touching_the_documents_file) {
    zvt_testdocument document("playlist", "*.zvtplaylist", "Please Select a Playlist");
    answers.choose(file("show.zvtplaylist"));
    ASSERT_TRUE(document.save());
    document.text = "changed after saving";
    ASSERT_TRUE(document.write_copy(file(".lastplaylist.zvtplaylist")));
    EXPECT_EQ(zvt_testenv::read_file(file(".lastplaylist.zvtplaylist")), "changed after saving");
    EXPECT_EQ(zvt_testenv::read_file(file("show.zvtplaylist")), "document");

    zvt_testdocument next("playlist", "*.zvtplaylist", "Please Select a Playlist");
    answers.choose(file("other.zvtplaylist"));
    ASSERT_TRUE(next.save_as());
    EXPECT_FALSE(next.read_copy(file("missing.zvtplaylist")));
    EXPECT_EQ(next.loaded.size(), 0u);
    ASSERT_TRUE(next.read_copy(file(".lastplaylist.zvtplaylist")));
    EXPECT_EQ(next.text, "changed after saving");
    EXPECT_EQ(next.get_current_file().GetFullPath(), file("other.zvtplaylist"))
        << "still the operator's file";
    EXPECT_FALSE(next.is_untitled()) << "titled as before the copy";
    zvt_testdocument untitled("playlist", "*.zvtplaylist", "Please Select a Playlist");
    ASSERT_TRUE(untitled.read_copy(file(".lastplaylist.zvtplaylist")));
    EXPECT_TRUE(untitled.is_untitled()) << "untitled as before the copy";

    next.fail_loading = true;
    EXPECT_FALSE(next.read_copy(file(".lastplaylist.zvtplaylist")));
    document.fail_saving = true;
    EXPECT_FALSE(document.write_copy(file(".lastplaylist.zvtplaylist")));
    EXPECT_EQ(answers.files.size(), 2u) << "copies ask for nothing";
}

} // namespace
