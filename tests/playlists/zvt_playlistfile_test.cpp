// Playlist files: the document's frame, what a load replaces, and what a
// file that cannot be a playlist leaves alone.
#include "zvt_playlisttest.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "zvt_logcapture.h"
#include "zvt_scriptedanswerer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>

namespace {

// The whole file is returned byte for byte. A missing file inserts nothing and so yields an empty
// string.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the file is complete before the next
// line reads it.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class playlistfile_test : public zvt_playlisttest {
protected:
    // The last error reported, which is then forgotten.
    wxString take_error() {
        // The error is cleared after reading so that each check sees only the report from the call
        // that follows.
        const wxString error = services.store->get_string("/stability/", "lasterror", "");
        services.store->set_string("/stability/", "lasterror", "");
        return error;
    }
};

// rfind with position 0 is a prefix test. The file must begin with the root element, with no XML
// declaration before it. Loading into a fresh playlist and saving again must reproduce the same
// bytes.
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

// Loading replaces the two existing columns, including the selection of column 1. It yields three
// columns, because the junk element also loads as a column with its one title. The first column
// then becomes active with its first title current.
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

// A root with no children replaces the old column and its title with one empty, active column.
TEST_F(playlistfile_test, a_file_without_columns_leaves_one_empty_column) {
    add_title(column(), 1);
    write(file("empty.zvtplaylist"), "<zentravis_playlist_file version=\"1735\"/>");
    ASSERT_TRUE(playlist->load_file(file("empty.zvtplaylist")));
    ASSERT_EQ(playlist->get_containers().size(), 1u);
    EXPECT_EQ(column().count(), 0);
    EXPECT_TRUE(column().is_active());
}

// Four inputs each fail: a missing file, text that is not XML, a root of another name, and 100000
// unclosed nested elements. Each is reported and leaves the single column with its one title.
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
        // Any earlier error is cleared so that the check below sees only this load's report.
        take_error();
        EXPECT_FALSE(playlist->load_file(file(name))) << name;
        EXPECT_TRUE(take_error().StartsWith("Could not load playlist")) << name;
        EXPECT_EQ(playlist->get_containers().size(), 1u) << name;
        EXPECT_EQ(column().count(), 1) << name;
    }
}

// As the set and the bank: the path and the system's reason, logged and
// shown in a box, even past the limit of shown reports and with errors
// not logged; the file that was there stays as it was.
TEST_F(playlistfile_test, a_failed_save_is_reported_with_path_and_reason_and_shown) {
    // Verbose logging is turned on so that each failed save also leaves one log line.
    services.store->set_bool("/stability/", "verbose", true);
    zvt_logcapture log(true);
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer scope(answers);
    // Eleven earlier reports push past the limit on shown reports, yet each failed save below must
    // still show its box.
    for (int i = 1; i <= 11; ++i)
        report_error(wxString::Format("could not resolve /nowhere/%d", i));
    const std::string read_only = file("locked");
    ASSERT_TRUE(wxMkdir(read_only));
    write(read_only + "/kept.zvtplaylist", "kept");
    // 0555 removes write permission from the folder, and the next line makes a directory under the
    // playlist's own name.
    ASSERT_EQ(chmod(read_only.c_str(), 0555), 0);
    ASSERT_TRUE(wxMkdir(file("blocked.zvtplaylist")));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {file("no/such/folder/a.zvtplaylist"), "No such file or directory"},
        {read_only + "/kept.zvtplaylist", "Permission denied"},
        {file("blocked.zvtplaylist"), "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // When the user can write into the folder anyway, for example as root, the permission case
        // cannot fail, so it is skipped.
        if (c.path.rfind(read_only, 0) == 0 && access(read_only.c_str(), W_OK) == 0)
            continue; // this user writes into read-only folders
        answers.messages.clear();
        const std::size_t logged = log.lines().size();
        EXPECT_FALSE(playlist->save_file(c.path));
        const wxString expected = "Could not save playlist " + c.path + ": " + c.reason;
        ASSERT_EQ(log.lines().size(), logged + 1);
        EXPECT_EQ(log.lines().back(), expected);
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0].message, expected);
        EXPECT_EQ(answers.messages[0].caption, "Not saved");
        EXPECT_TRUE(answers.messages[0].style & wxICON_ERROR);
    }
    if (access(read_only.c_str(), W_OK) != 0) {
        EXPECT_EQ(read(read_only + "/kept.zvtplaylist"), "kept") << "the file that was there stays";
    }
    // Write permission is restored so that the folder can be cleaned up.
    chmod(read_only.c_str(), 0755);
    services.store->set_bool("/stability/", "verbose", false);
    // With verbose logging off the box still appears. The last loop pass left 1 message, so one
    // more makes 2.
    EXPECT_FALSE(playlist->save_file(cases[0].path));
    EXPECT_EQ(answers.messages.size(), 2u) << "shown even when errors are not logged";
}

// A title of 2^20 characters and 10000 further titles must all load. The last one asks for place
// 9999, which is clamped to 75.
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
