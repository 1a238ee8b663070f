// The playlist as the main frame's menus reach it: the Playlist menu's
// items, "Save All" and the playlist creation wizards' commands.
#include "app/zvt_frame.h"
#include "mapping/zvt_outputcorrection.h"
#include "playlists/zvt_dialog_dvd2playlist.h"
#include "playlists/zvt_playlist.h"
#include "playlists/zvt_playlistcontainer.h"
#include "playlists/zvt_playlistfactory.h"

#include "zvt_gltestcontext.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testservices.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>

namespace {

class playlistmenu_test : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        services.store->set_int("/windows/keystone2/", "use_keystone2", 0);
        services.start();
        correction = std::make_unique<zvt_outputcorrection>();
        playlist = dynamic_cast<zvt_playlist*>(services.live_editor->get_playlist().get());
        ASSERT_NE(playlist, nullptr);
        frame = new zvtFrame(nullptr, "playlist menu test", wxDefaultPosition, wxDefaultSize,
                             wxDEFAULT_FRAME_STYLE);
        frame->create_menus();
    }
    void TearDown() override {
        if (frame)
            frame->Destroy();
        correction.reset();
        services.stop();
    }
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
    zvt_questions::scoped_answerer installed{answers};
    zvtFrame* frame = nullptr;
};

TEST_F(playlistmenu_test, the_playlist_menu_items_are_enabled) {
    wxMenuBar* bar = frame->GetMenuBar();
    for (int item : {zvtFrame::id_load_playlist, zvtFrame::id_save_playlist, zvtFrame::id_save_playlist_as,
                     zvtFrame::id_playlist_from_triggerbank})
        EXPECT_TRUE(bar->IsEnabled(item)) << item;
    EXPECT_EQ(bar->FindItem(zvtFrame::id_playlist_from_dvd), nullptr) << "no menu item sends 6041";
}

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
