// Playlist files: the document's frame, what a load replaces, and what a
// file that cannot be a playlist leaves alone.
#include "zvt_playlisttest.h"

#include "core/zvt_globals.h"
#include "zvt_logcapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class playlistfile_test : public zvt_playlisttest {
protected:
    // The last error reported, which is then forgotten.
    wxString take_error() {
        const wxString error = services.store->get_string("/stability/", "lasterror", "");
        services.store->set_string("/stability/", "lasterror", "");
        return error;
    }
};

TEST_F(playlistfile_test, two_columns_round_trip_byte_for_byte) {
    add_title(column(), 3).fadeintime.set_int_value(250);
    add_title(playlist->add_container(), 2).playmode.select_text("loop");
    ASSERT_TRUE(playlist->save_file(file("a.zvtplaylist")));
    const std::string saved = read(file("a.zvtplaylist"));
    EXPECT_EQ(saved.rfind("<zentravis_playlist_file version=\"1735\">", 0), 0u)
        << "no declaration: " << saved;
    zvt_playlist again;
    ASSERT_TRUE(again.load_file(file("a.zvtplaylist")));
    ASSERT_EQ(again.get_containers().size(), 2u);
    ASSERT_TRUE(again.save_file(file("b.zvtplaylist")));
    EXPECT_EQ(read(file("b.zvtplaylist")), saved);
}

TEST_F(playlistfile_test, loading_replaces_the_columns_selects_the_first_and_rewinds) {
    playlist->add_container();
    playlist->select_container(1);
    write(file("three.zvtplaylist"),
          "<zentravis_playlist_file version=\"1735\">"
          "<playlistcontainer><playlistelement/><playlistelement/></playlistcontainer>"
          "<playlistcontainer/><junk><playlistelement/></junk>"
          "</zentravis_playlist_file>");
    ASSERT_TRUE(playlist->load_file(file("three.zvtplaylist")));
    ASSERT_EQ(playlist->get_containers().size(), 3u) << "a sibling of another name is a column too";
    EXPECT_EQ(playlist->get_current_container(), 0);
    EXPECT_TRUE(column(0).is_active());
    EXPECT_EQ(column(0).get_current(), 0);
    EXPECT_EQ(column(2).count(), 1);
}

TEST_F(playlistfile_test, a_file_without_columns_leaves_one_empty_column) {
    add_title(column(), 1);
    write(file("empty.zvtplaylist"), "<zentravis_playlist_file version=\"1735\"/>");
    ASSERT_TRUE(playlist->load_file(file("empty.zvtplaylist")));
    ASSERT_EQ(playlist->get_containers().size(), 1u);
    EXPECT_EQ(column().count(), 0);
    EXPECT_TRUE(column().is_active());
}

TEST_F(playlistfile_test, what_is_no_playlist_is_reported_and_changes_nothing) {
    add_title(column(), 1);
    write(file("text.zvtplaylist"), "not xml at all");
    write(file("foreign.zvtplaylist"), "<zentravis_preload_file version=\"1735\"/>");
    std::string deep = "<zentravis_playlist_file><playlistcontainer><playlistelement>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    write(file("deep.zvtplaylist"), deep);
    for (const std::string name :
         {"missing.zvtplaylist", "text.zvtplaylist", "foreign.zvtplaylist", "deep.zvtplaylist"}) {
        zvt_logcapture log(false);
        take_error();
        EXPECT_FALSE(playlist->load_file(file(name))) << name;
        EXPECT_TRUE(take_error().StartsWith("Could not load playlist")) << name;
        EXPECT_EQ(playlist->get_containers().size(), 1u) << name;
        EXPECT_EQ(column().count(), 1) << name;
    }
}

TEST_F(playlistfile_test, a_failed_save_is_reported) {
    zvt_logcapture log(false);
    take_error();
    EXPECT_FALSE(playlist->save_file(file("no/such/folder/a.zvtplaylist")));
    EXPECT_EQ(take_error(), "Could not save playlist");
}

TEST_F(playlistfile_test, many_titles_and_a_long_title_load_whole) {
    std::string text = "<zentravis_playlist_file version=\"1735\"><playlistcontainer>";
    text += "<playlistelement playtitle=\"" + std::string(1 << 20, 'x') + "\"/>";
    for (int i = 0; i < 10000; ++i)
        text += "<playlistelement preloadnumber=\"" + std::to_string(i) + "\"/>";
    text += "</playlistcontainer></zentravis_playlist_file>";
    write(file("big.zvtplaylist"), text);
    ASSERT_TRUE(playlist->load_file(file("big.zvtplaylist")));
    ASSERT_EQ(column().count(), 10001);
    EXPECT_EQ(column().title_name(0).length(), std::size_t(1) << 20);
    EXPECT_EQ(column().title_at(10000)->preloadnumber.value, 75);
}

} // namespace
