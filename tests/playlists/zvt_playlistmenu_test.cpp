// The playlist as the main frame's menus reach it: the Playlist menu's
// items, "Save All" and the playlist creation wizards' commands.
#include "app/zvt_frame.h"
#include "core/zvt_peeranswerer.h"
#include "mapping/zvt_outputcorrection.h"
#include "playlists/zvt_dialog_dvd2playlist.h"
#include "playlists/zvt_playlist.h"
#include "playlists/zvt_playlistcontainer.h"
#include "playlists/zvt_playlistfactory.h"
#include "platform/zvt_bundle.h"

#include "zvt_gltestcontext.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testservices.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each test gets a GL context, started services, an output correction, the editor's own playlist
// and a main frame with its menus.
class playlistmenu_test : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        // keystone2 is turned off before the services start, so the correction documents are the
        // older keystone kind; the Save All test expects "*.zvtkeystone".
        services.store->set_int("/windows/keystone2/", "use_keystone2", 0);
        services.start();
        correction = std::make_unique<zvt_outputcorrection>();
        // The menus act on the editor's playlist, so the test works on that object rather than one
        // of its own.
        playlist = dynamic_cast<zvt_playlist*>(services.live_editor->get_playlist().get());
        ASSERT_NE(playlist, nullptr);
        frame = new zvtFrame(nullptr, "playlist menu test", wxDefaultPosition, wxDefaultSize,
                             wxDEFAULT_FRAME_STYLE);
        frame->create_menus();
    }
    // Teardown runs in reverse of setup: the frame first, then the correction, then the services.
    void TearDown() override {
        if (frame)
            frame->Destroy();
        correction.reset();
        services.stop();
    }
    // The menu event goes through the frame's own event handling, as if the user had chosen the
    // item.
    void choose_item(int item) {
        wxCommandEvent event(wxEVT_MENU, item);
        frame->ProcessWindowEvent(event);
    }
    wxString path(const char* name) const { return wxString(services.files) + name; }

    zvt_playlistfactory factory;
    zvt_testservices services{
        "playlistmenu",
        zvt_testservices::widget_registry | zvt_testservices::system_packs | zvt_testservices::media_cache |
            zvt_testservices::effects_manager | zvt_testservices::track_manager | zvt_testservices::editor |
            zvt_testservices::layer_manager | zvt_testservices::bottom_panel | zvt_testservices::set};
    std::unique_ptr<zvt_outputcorrection> correction;
    zvt_playlist* playlist = nullptr;
    zvt_scriptedanswerer answers;
    // Declared after answers so that answers exists when this installs it. For the fixture's
    // lifetime, questions, file dialogs and dialogs are answered from the script.
    zvt_questions::scoped_answerer installed{answers};
    zvtFrame* frame = nullptr;
};

TEST_F(playlistmenu_test, the_playlist_menu_items_are_enabled) {
    wxMenuBar* bar = frame->GetMenuBar();
    for (int item : {zvtFrame::id_load_playlist, zvtFrame::id_save_playlist, zvtFrame::id_save_playlist_as,
                     zvtFrame::id_playlist_from_triggerbank})
        EXPECT_TRUE(bar->IsEnabled(item)) << item;
    // The DVD wizard command exists but has no menu item; the last test sends it directly.
    EXPECT_EQ(bar->FindItem(zvtFrame::id_playlist_from_dvd), nullptr) << "no menu item sends 6041";
}

// A two-column playlist is saved, then replaced by one empty column so that the load can be seen.
TEST_F(playlistmenu_test, load_playlist_opens_a_file_into_the_playlist) {
    playlist->get_containers()[0]->append_title();
    playlist->add_container().append_title();
    const wxString file = path("two.zvtplaylist");
    ASSERT_TRUE(playlist->save_file(file));
    playlist->delete_containers();
    playlist->add_container();
    answers.choose(file);
    choose_item(zvtFrame::id_load_playlist);
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_TRUE(answers.files[0].message.StartsWith("Please Select a Playlist"));
    // The open dialog also offers kept copies ending in ".1".
    EXPECT_EQ(answers.files[0].wildcard,
              "*.zvtplaylist|*.zvtplaylist|Kept copies (*.zvtplaylist.1)|*.zvtplaylist.1");
    EXPECT_EQ(playlist->get_containers().size(), 2u);
    answers.cancel_file();
    choose_item(zvtFrame::id_load_playlist);
    EXPECT_EQ(playlist->get_containers().size(), 2u) << "a cancelled open loads nothing";
}

// Every document is untitled, so each asks for its file: the questions
// come in the order of saving.
TEST_F(playlistmenu_test, save_all_saves_set_preload_playlist_and_correction_in_this_order) {
    const wxString files[] = {path("all.zvs"), path("all.zvtpreload"), path("all.zvtplaylist"),
                              path("all.zvtkeystone")};
    for (const wxString& file : files)
        answers.choose(file);
    choose_item(zvtFrame::id_save_all);
    ASSERT_EQ(answers.files.size(), 4u);
    const char* wildcards[] = {"*.zvs", "*.zvtpreload", "*.zvtplaylist", "*.zvtkeystone"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(answers.files[std::size_t(i)].wildcard.Contains(wildcards[i]))
            << i << ": " << answers.files[std::size_t(i)].wildcard;
        EXPECT_EQ(answers.files[std::size_t(i)].style, long(wxFD_SAVE)) << i;
        EXPECT_TRUE(wxFileExists(files[i])) << files[i];
    }
}

// Load Playlist asks before it drops titles of any column that no file
// holds, keeping them by default; a playlist empty or as its file holds it
// is not asked about. Each case starts from what it reads; the first from
// the playlist as the editor made it.
TEST_F(playlistmenu_test, load_playlist_asks_only_over_titles_no_file_holds) {
    // The result has one count per column, each followed by a space; file a reads "1 1 " and file
    // b reads "3 ".
    const auto titles = [this] {
        std::string counts;
        for (const zvt_playlistcontainer* column : playlist->get_containers())
            counts += std::to_string(column->count()) + " ";
        return counts;
    };
    // Written by hand, so the playlist stays as the editor made it.
    const auto make_file = [](const wxString& file, std::vector<int> counts) {
        std::string text = "<zentravis_playlist_file version=\"1735\">";
        for (int count : counts) {
            text += "<playlistcontainer>";
            for (int k = 0; k < count; ++k)
                text += "<playlistelement playtitle=\"t\" />";
            text += "</playlistcontainer>";
        }
        std::ofstream(file.utf8_string()) << text << "</zentravis_playlist_file>";
    };
    const wxString empty = path("empty.zvtplaylist");
    const wxString a = path("a.zvtplaylist");
    const wxString b = path("b.zvtplaylist");
    const wxString kept = zvt_bundle::user_dir() + "config/.lastplaylist.zvtplaylist";
    // The config folder must exist before the kept copy can be written or copied into it.
    ASSERT_TRUE(wxFileName::Mkdir(zvt_bundle::user_dir() + "config", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    make_file(a, {1, 1});
    make_file(b, {3});
    make_file(empty, {0});
    const auto read = [this](const wxString& file) { ASSERT_TRUE(playlist->open_file(file)); };
    // at() throws on a column index past the end instead of writing out of bounds.
    const auto add_title = [this](std::size_t column) {
        playlist->get_containers().at(column)->append_title();
    };

    // answer is the reply queued for the discard question, if any. asked says whether that
    // question must appear, and loads says whether file b must end up loaded.
    struct t_case {
        const char* name;
        std::function<void()> before;
        std::optional<int> answer;
        bool asked;
        bool loads;
    };
    // Saving clears the unsaved state, but writing the kept copy does not. Reading a kept copy
    // that holds titles counts as unsaved, while an empty one does not.
    const t_case cases[] = {
        {"a new playlist", [] {}, std::nullopt, false, true},
        {"as read from its file", [&] { read(a); }, std::nullopt, false, true},
        {"a title added to the first column since, No",
         [&] {
             read(a);
             add_title(0);
         },
         wxNO, true, false},
        {"a title added to the first column since, Yes",
         [&] {
             read(a);
             add_title(0);
         },
         wxYES, true, true},
        {"a title added to a column not shown since, No",
         [&] {
             read(a);
             add_title(1);
         },
         wxNO, true, false},
        {"a title added, then saved",
         [&] {
             read(a);
             add_title(1);
             ASSERT_TRUE(playlist->save_file(path("saved.zvtplaylist")));
         },
         std::nullopt, false, true},
        {"a title added, then kept for the next start",
         [&] {
             read(a);
             add_title(1);
             ASSERT_TRUE(playlist->write_copy(kept));
         },
         wxNO, true, false},
        {"read from the copy kept for the next start",
         [&] {
             ASSERT_TRUE(wxCopyFile(a, kept));
             ASSERT_TRUE(playlist->read_copy(kept));
         },
         wxNO, true, false},
        {"read empty from the copy kept for the next start",
         [&] {
             ASSERT_TRUE(wxCopyFile(empty, kept));
             ASSERT_TRUE(playlist->read_copy(kept));
         },
         std::nullopt, false, true},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kept copy is removed so that one case's copy does not affect the next.
        std::filesystem::remove(kept.utf8_string());
        c.before();
        answers.files.clear();
        // No question may be left over from the setup of a case.
        ASSERT_TRUE(answers.messages.empty());
        if (c.answer)
            answers.message_answers.push_back(*c.answer);
        const std::string before = titles();
        answers.choose(b);

        choose_item(zvtFrame::id_load_playlist);

        ASSERT_EQ(answers.messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(answers.messages[0].message, "Discard the unsaved changes of the playlist?");
            EXPECT_EQ(zvt_peeranswerer::default_answer(answers.messages[0].style), wxNO)
                << "keeping is the default";
        }
        EXPECT_EQ(answers.files.size(), c.loads ? 1u : 0u)
            << "the file dialog opens only when the titles may go";
        // A completed load leaves b's single column of three titles. A refused one leaves the
        // counts exactly as they were before.
        EXPECT_EQ(titles(), c.loads ? "3 " : before);
        // Everything recorded and queued is cleared so that the next case starts with an empty
        // script.
        answers.messages.clear();
        answers.files.clear();
        answers.message_answers.clear();
        answers.file_answers.clear();
    }
}

// The triggerbank wizard is cancelled and the DVD wizard is confirmed. Both must be shown under
// their titles, and even the confirmed wizard adds no title to the first column.
TEST_F(playlistmenu_test, the_wizards_commands_show_their_wizards) {
    answers.dialog_answers.push_back([](wxDialog&) { return int(wxID_CANCEL); });
    choose_item(zvtFrame::id_playlist_from_triggerbank);
    answers.dialog_answers.push_back([](wxDialog&) { return int(wxID_OK); });
    choose_item(zvtFrame::id_playlist_from_dvd);
    ASSERT_EQ(answers.dialogs.size(), 2u);
    EXPECT_EQ(answers.dialogs[0], "Create Playlist from Triggerbank");
    EXPECT_EQ(answers.dialogs[1], "Create Playlist from DVD");
    EXPECT_EQ(playlist->get_containers()[0]->count(), 0);
}

} // namespace
