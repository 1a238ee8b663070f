/*
 * Checks the arithmetic and bookkeeping of the cached-media base through a test subclass: how a
 * frame size maps onto a power-of-two texture and its S3TC byte count, how a play position wraps
 * onto a frame, and how frame records and users are counted. It also checks how the cache folder
 * is chosen from the stored settings and the environment. Each case sets the format or the
 * settings first, because every query reads them when it is called. The cache-folder fixture gives
 * each test its own config store and temporary folders, so settings written by one test do not
 * leak into the next.
 */
#include "core/zvt_config.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_defaultcachefolder.h"
#include "gl/zvt_texturepool.h"
#include "widgets/zvt_button.h"
#include "zvt_registryscope.h"
#include "zvt_scopedenv.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"
#include "zvt_testmedia.h"

#include <gtest/gtest.h>

namespace {

// Each texture side is the frame side raised to the next power of two, and s and t are the
// fraction of it in use: 640 x 480 gives 1024 x 512, with s = 640 / 1024 = 0.625 and t = 480 / 512
// = 0.9375.
TEST(cached_media, texture_layout_follows_the_frame_size) {
    struct layout_case {
        unsigned width, height;
        int tex_width, tex_height;
        float s, t;
        uint32_t dxt1;
    };
    // DXT1 takes half a byte a pixel over sides rounded up to fours: 640 x 480 gives 153600, 257 x
    // 129 counts as 260 x 132, and 642 x 481 as 644 x 484 = 311696 / 2 = 155848. A 0 x 0 frame
    // still gets a 1 x 1 texture and one 8-byte block, the same as 1 x 1.
    for (layout_case c : {layout_case{640, 480, 1024, 512, 0.625f, 0.9375f, 153600},
                          {300, 200, 512, 256, 300.0f / 512, 200.0f / 256, 30000},
                          {257, 129, 512, 256, 257.0f / 512, 129.0f / 256, 260 * 132 / 2},
                          {1, 1, 1, 1, 1.0f, 1.0f, 8},
                          {0, 0, 1, 1, 0.0f, 0.0f, 8},
                          {642, 481, 1024, 512, 642.0f / 1024, 481.0f / 512, 155848}}) {
        zvt_testmedia media;
        media.set_format(c.width, c.height, 1, 40);
        EXPECT_EQ(media.get_tex_width(), c.tex_width) << c.width;
        EXPECT_EQ(media.get_tex_height(), c.tex_height) << c.height;
        EXPECT_FLOAT_EQ(media.get_tex_s(), c.s) << c.width;
        EXPECT_FLOAT_EQ(media.get_tex_t(), c.t) << c.height;
        EXPECT_EQ(media.get_dxt1_bytes(), c.dxt1) << c.width << " x " << c.height;
    }
}

// A 4 x 4 block is 8 bytes in DXT1 and 16 in DXT5: 512 x 512 is 128 x 128 blocks x 8 = 131072, and
// 2 x 2 still fills one whole DXT5 block. A format that is not S3TC gives 0.
TEST(cached_media, s3tc_sizes) {
    EXPECT_EQ(zvt_texturepool::s3tc_image_size(512, 512, GL_COMPRESSED_RGB_S3TC_DXT1_EXT), 131072);
    EXPECT_EQ(zvt_texturepool::s3tc_image_size(4, 4, GL_COMPRESSED_RGB_S3TC_DXT1_EXT), 8);
    EXPECT_EQ(zvt_texturepool::s3tc_image_size(2, 2, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), 16);
    EXPECT_EQ(zvt_texturepool::s3tc_image_size(8, 8, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), 64);
    EXPECT_EQ(zvt_texturepool::s3tc_image_size(8, 8, GL_RGBA), 0);
    // 65536 x 65536 in DXT5 is 16384 x 16384 blocks x 16 = 2^32 bytes, so the result must be held
    // in more than 32 bits.
    EXPECT_EQ(zvt_texturepool::s3tc_image_size(65536, 65536, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), 1LL << 32)
        << "sizes past 2 GiB stay exact";
}

// With 10 frames a position wraps modulo the count and is then truncated: 12.7 gives 2, -0.5 and
// -1 give 9, and -10 gives 0. Media without frames answers 0 for any position.
TEST(cached_media, frame_positions_wrap_onto_the_frames) {
    zvt_testmedia media;
    media.set_format(8, 8, 10, 40);
    struct wrap_case {
        float position;
        unsigned frame;
    };
    for (wrap_case c : {wrap_case{12.7f, 2}, {-1.0f, 9}, {-0.5f, 9}, {0.0f, 0}, {9.99f, 9}, {-10.0f, 0}})
        EXPECT_EQ(media.wrap_frame_index(c.position), c.frame) << c.position;
    zvt_testmedia empty;
    EXPECT_EQ(empty.wrap_frame_index(3.0f), 0u);
}

// No records exist before a format is set. After that, an index past the end, unsigned -1
// included, is clamped to the last record. A later set_format with more frames leaves the records
// already made as they are.
TEST(cached_media, frame_records_are_made_once_and_clamped) {
    Singleton<zvt_heapmanager>::scoped heap;
    zvt_testmedia media;
    EXPECT_EQ(media.get_frame(0), nullptr) << "no frames, no record";
    media.set_format(8, 8, 10, 40);
    zvt_cachedmediaframe* first = media.get_frame(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(media.get_frame(15)->get_index(), 9);
    EXPECT_EQ(media.get_frame(static_cast<unsigned>(-1))->get_index(), 9);
    EXPECT_EQ(media.get_frame(0), first) << "a second call makes no new records";
    media.set_format(8, 8, 20, 40);
    EXPECT_EQ(media.get_frame(15)->get_index(), 9) << "records are not resized";
}

// Setting the same link as a user twice counts one user, yet users_changed reports on every call,
// hence the repeated 1 before the 0. register_clip adds the link to the registered list and
// removes it again.
TEST(cached_media, users_are_counted_once_each) {
    zvt_registryscope registry;
    struct counting_media : zvt_testmedia {
        std::vector<int> reports;
        void users_changed(int count) override { reports.push_back(count); }
    } media;
    zvt_button clip;
    zvt_wptr<zvt_widget> link(&clip);
    media.set_user(true, link);
    media.set_user(true, link);
    EXPECT_EQ(media.user_count(), 1);
    media.set_user(false, link);
    EXPECT_EQ(media.reports, (std::vector<int>{1, 1, 0}));

    media.register_clip(true, link);
    EXPECT_EQ(media.registered_clips().size(), 1u);
    media.register_clip(false, link);
    EXPECT_TRUE(media.registered_clips().empty());
}

// Halves round away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, while -0.4 goes to 0.
TEST(cached_media, rounding_goes_away_from_zero) {
    EXPECT_EQ(zvt_cached_media::round_to_int(2.5), 3);
    EXPECT_EQ(zvt_cached_media::round_to_int(-2.5), -3);
    EXPECT_EQ(zvt_cached_media::round_to_int(2.49), 2);
    EXPECT_EQ(zvt_cached_media::round_to_int(-0.4), 0);
}

// The absolute folder ends in a slash so it compares directly with paths the code returns with a
// separator.
class cache_folder_test : public testing::Test {
protected:
    // Writes the absolute root only when a path is given; an empty path leaves the stored root
    // alone.
    void use(int usecache, const wxString& abspath = "") {
        store->set_int("/filecache/", "usecache", usecache);
        if (!abspath.empty())
            store->set_string("/filecache/", "abspath", abspath);
    }

    zvt_tempresources resources{"cachefolder"};
    Singleton<zvt_config>::scoped store;
    std::string movies = zvt_testenv::make_temp_dir("movies");
    std::string absolute = zvt_testenv::make_temp_dir("abscache") + "/";
};

// usecache 1 puts the cache in a cache folder beside the file, named after the file name with its
// dot dropped (show.mov gives showmov). A value of 2 puts it under the absolute root, and an
// unknown value such as 5 gives an empty path.
TEST_F(cache_folder_test, the_setting_chooses_beside_the_file_or_one_absolute_root) {
    wxFileName show(movies + "/show.mov");
    store->set_string("/filecache/", "abspath", absolute);
    // Called before usecache is set, so this read falls back to its default and writes it to the
    // store.
    zvt_cached_media::cache_folder_for(show, zvt_mediakind::quicktime);
    EXPECT_EQ(store->get_int("/filecache/", "usecache", -1), 2) << "the first read stores the default";

    use(1);
    EXPECT_EQ(
        zvt_cached_media::cache_folder_for(show, zvt_mediakind::quicktime).GetPath(wxPATH_GET_SEPARATOR),
        movies + "/cache/showmov/");
    use(2, absolute);
    EXPECT_EQ(
        zvt_cached_media::cache_folder_for(show, zvt_mediakind::quicktime).GetPath(wxPATH_GET_SEPARATOR),
        absolute + "showmov/");
    EXPECT_EQ(
        zvt_cached_media::cache_folder_for(show, zvt_mediakind::picture_folder).GetPath(wxPATH_GET_SEPARATOR),
        movies + "/cache/showmov/")
        << "picture folders cache beside their files";
    EXPECT_EQ(
        zvt_cached_media::cache_folder_for(show, zvt_mediakind::live_capture).GetPath(wxPATH_GET_SEPARATOR),
        absolute)
        << "kinds outside the frame cache share the root";
    use(5);
    EXPECT_TRUE(zvt_cached_media::cache_folder_for(show, zvt_mediakind::quicktime).GetPath().empty());

    // cache_folder_for only names the folder; opening the media is what creates it.
    use(1);
    zvt_testmedia media;
    ASSERT_TRUE(media.open(show.GetFullPath()));
    EXPECT_TRUE(wxDirExists(movies + "/cache/showmov/")) << "opening creates the folder";
}

// An absolute XDG_CACHE_HOME is the base; otherwise HOME/.cache is. The program's own folder name
// and cache sit under either base.
TEST_F(cache_folder_test, the_absolute_root_is_at_first_the_users_cache_folder) {
    const std::string home = zvt_testenv::make_temp_dir("home");
    zvt_scopedenv home_set("HOME", home);
    const std::string xdg = zvt_testenv::make_temp_dir("xdg");
    const struct {
        const char* xdg_cache_home;
        std::string folder;
    } cases[] = {
        {"set", xdg + "/Zentravis/cache/"},
        // The XDG rule: a relative or empty value counts as unset.
        {"relative/cache", home + "/.cache/Zentravis/cache/"},
        {"", home + "/.cache/Zentravis/cache/"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.xdg_cache_home);
        zvt_scopedenv xdg_set("XDG_CACHE_HOME",
                              std::string(each.xdg_cache_home) == "set" ? xdg : each.xdg_cache_home);
        EXPECT_EQ(default_cache_folder(), each.folder);
    }

    // A base with . and .. parts is normalised before it is returned and stored, and reading it
    // creates the folder.
    zvt_scopedenv xdg_set("XDG_CACHE_HOME", xdg + "/./sub/..");
    use(2);
    wxFileName show(movies + "/show.mov");
    EXPECT_EQ(
        zvt_cached_media::cache_folder_for(show, zvt_mediakind::quicktime).GetPath(wxPATH_GET_SEPARATOR),
        xdg + "/Zentravis/cache/showmov/");
    EXPECT_EQ(store->get_string("/filecache/", "abspath", ""), xdg + "/Zentravis/cache/")
        << "the read stores the default";
    EXPECT_TRUE(wxDirExists(xdg + "/Zentravis/cache/"));
}

// A regular file stands where the root's parent folder should be, so the root cannot be created
// and the code asks for another folder through the scripted answerer.
TEST_F(cache_folder_test, a_root_that_cannot_be_made_asks_for_another) {
    zvt_testenv::write_file(movies + "/blocker", "a file where the root's parent should be");
    use(2, movies + "/blocker/cache/");
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed(answers);
    // A default file_answer is taken as a cancel, so the path keeps the missing root.
    answers.folder_answers.push_back(zvt_questions::file_answer());
    wxFileName show(movies + "/show.mov");
    EXPECT_EQ(
        zvt_cached_media::cache_folder_for(show, zvt_mediakind::quicktime).GetPath(wxPATH_GET_SEPARATOR),
        movies + "/blocker/cache/showmov/")
        << "cancel keeps the missing root";
    ASSERT_EQ(answers.folders.size(), 1u);
    EXPECT_TRUE(answers.folders[0].message.Contains("does not exist anymore. Please Choose another one."));

    zvt_questions::file_answer chosen;
    chosen.chosen = true;
    // The chosen folder is given without its trailing slash; the stored root comes back with one.
    chosen.paths.Add(absolute.substr(0, absolute.size() - 1));
    answers.folder_answers.push_back(chosen);
    EXPECT_EQ(
        zvt_cached_media::cache_folder_for(show, zvt_mediakind::quicktime).GetPath(wxPATH_GET_SEPARATOR),
        absolute + "showmov/");
    EXPECT_EQ(store->get_string("/filecache/", "abspath", ""), absolute);
}

} // namespace
