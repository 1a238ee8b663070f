/*
 * Tests zvt_regularfile, which accepts regular files and links to them and refuses other kinds by
 * path before opening them. zvt_specialfile makes each other kind at a path, and returns_promptly
 * runs the checks and reports whether they finished. The SWF loader and the movie decoder are held
 * to the same refusal.
 */
#include "platform/zvt_regularfile.h"

#include "platform/zvt_moviedecoder.h"
#include "platform/zvt_swfmovie.h"
#include "zvt_specialfile.h"
#include "zvt_testenv.h"
#include "zvt_testswf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string regular_folder() {
    // Static, so the folder is made once and shared by every test.
    static const std::string made = zvt_testenv::make_temp_dir("regularfile") + "/";
    return made;
}

TEST(zvt_regularfile, refuses_every_other_kind_by_path_before_opening_it) {
    const std::string path = regular_folder() + "other";
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        const zvt_specialfile special(kind, path);
        ASSERT_TRUE(special.made()) << special.why();
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const wxString expected = path + " is not a regular file";
        wxString reason;
        EXPECT_TRUE(special.returns_promptly([&] {
            EXPECT_FALSE(zvt_regularfile::check(path, reason));
            EXPECT_EQ(reason, expected);
            // reason is cleared so that is_special must fill it in itself.
            reason.clear();
            EXPECT_TRUE(zvt_regularfile::is_special(path, reason));
            EXPECT_EQ(reason, expected);
            zvt_regularfile file(path);
            EXPECT_FALSE(file.is_open());
            EXPECT_TRUE(file.names_other_kind());
            EXPECT_EQ(file.get_error(), expected);
            std::string bytes;
            // A refused file reads nothing: read_all fails and read_at gives an empty string.
            EXPECT_FALSE(file.read_all(bytes));
            EXPECT_EQ(file.read_at(0, 16), "");
        }));
    }
}

TEST(zvt_regularfile, folders_are_no_files_but_not_special_and_missing_paths_say_so) {
    wxString reason;
    EXPECT_FALSE(zvt_regularfile::check(regular_folder(), reason));
    EXPECT_EQ(reason, regular_folder() + " is not a regular file");
    reason.clear();
    // A folder fails check but is not counted as special.
    EXPECT_FALSE(zvt_regularfile::is_special(regular_folder(), reason)) << "a folder is taken where one is";
    const std::string missing = regular_folder() + "missing";
    EXPECT_FALSE(zvt_regularfile::check(missing, reason));
    // A missing path gives the system's error text, not the "not a regular file" message.
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_FALSE(zvt_regularfile::is_special(missing, reason));
    const zvt_regularfile file(missing);
    EXPECT_FALSE(file.is_open());
    EXPECT_FALSE(file.names_other_kind());
}

TEST(zvt_regularfile, reads_a_file_and_one_through_a_link_whole_or_in_parts) {
    const std::string path = regular_folder() + "plain.txt", link = regular_folder() + "link.txt";
    zvt_testenv::write_file(path, "0123456789");
    std::filesystem::create_symlink(path, link);
    for (const std::string& name : {path, link}) {
        zvt_regularfile file(name);
        ASSERT_TRUE(file.is_open()) << file.get_error();
        EXPECT_EQ(file.get_state().st_size, 10);
        EXPECT_EQ(file.read_at(3, 4), "3456");
        // Reading from offset 8 of a 10-byte file gives only the two bytes left.
        EXPECT_EQ(file.read_at(8, 4), "89") << "fewer at the end";
        std::string bytes;
        EXPECT_TRUE(file.read_all(bytes));
        EXPECT_EQ(bytes, "0123456789");
    }
    zvt_regularfile bounded(path);
    std::string bytes;
    // With a bound of 4, read_all still succeeds but reads bound + 1 bytes, five here.
    EXPECT_TRUE(bounded.read_all(bytes, 4));
    EXPECT_EQ(bytes, "01234") << "one byte past the bound shows a longer file";
}

// SWF movies and FFmpeg's movies are read by path for the media above.
TEST(zvt_regularfile, the_movie_readers_refuse_other_kinds_without_opening_them) {
    const std::string swf = regular_folder() + "other.swf", movie = regular_folder() + "other.mp4";
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const zvt_specialfile flash(kind, swf);
        ASSERT_TRUE(flash.made()) << flash.why();
        EXPECT_TRUE(flash.returns_promptly([&] {
            std::string why;
            EXPECT_FALSE(zvt_swfmovie::load(swf, &why));
            EXPECT_EQ(why, swf + " is not a regular file");
        }));
        const zvt_specialfile film(kind, movie);
        ASSERT_TRUE(film.made()) << film.why();
        EXPECT_TRUE(film.returns_promptly([&] {
            zvt_moviedecoder decoder(movie);
            // The decoder refuses the other kinds with open_failed.
            EXPECT_EQ(decoder.open(), zvt_moviedecoder::open_failed);
        }));
    }
    std::string why;
    // A real SWF written to the same path loads, so load does not refuse every file.
    EXPECT_TRUE(zvt_swfmovie::load(zvt_testswf::write(swf, zvt_testswf::movie()), &why)) << why;
}

} // namespace
