/*
 * Checks how a movie prepared elsewhere is recognised and kept from opening. A marker file with a
 * doubled extension, inside the media's folder under the file cache, makes it external. SetUp
 * turns the file cache on with the relative path "cache" and writes the media file. The marker
 * folder is that cache folder plus the file name without its dot.
 */
#include "media/zvt_externalcachedmedia.h"
#include "media/zvt_globalmediacache.h"

#include "zvt_mediatest.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace {

class externalcachedmedia_test : public zvt_mediatest {
protected:
    void SetUp() override {
        zvt_mediatest::SetUp();
        store->set_int("/filecache/", "usecache", 1);
        store->set_string("/filecache/", "relpath", "cache");
        path = folder + "movie.xyz";
        zvt_testenv::write_file(path, "prepared elsewhere");
    }
    std::string marker_folder() const { return folder + "cache/moviexyz/"; }

    std::string path;
};

TEST_F(externalcachedmedia_test, the_marker_in_the_cache_folder_decides) {
    struct marker_case {
        const char* marker;
        bool folder;
        bool found;
    };
    // Four cases are checked: no folder, an empty folder, a marker with a single name, and the
    // marker with the doubled extension. Only the last is found.
    for (const marker_case& c :
         {marker_case{nullptr, false, false}, marker_case{nullptr, true, false},
          marker_case{"zvtvideoinfo", true, false}, marker_case{"zvtvideoinfo.zvtvideoinfo", true, true}}) {
        // The folder is removed at the start of each case, so one case's marker never reaches the
        // next.
        wxFileName::Rmdir(marker_folder(), wxPATH_RMDIR_RECURSIVE);
        if (c.folder) {
            ASSERT_TRUE(wxFileName::Mkdir(marker_folder(), 0777, wxPATH_MKDIR_FULL));
        }
        if (c.marker)
            zvt_testenv::write_file(marker_folder() + c.marker, "");
        const char* name = c.marker ? c.marker : c.folder ? "empty folder" : "no folder";
        EXPECT_EQ(zvt_externalcachedmedia::has_video_info(wxFileName(path)), c.found) << name;
        // classify_media agrees with has_video_info: external when the marker is found, unknown
        // otherwise.
        EXPECT_EQ(zvt_globalmediacache::classify_media(wxFileName(path)),
                  c.found ? zvt_mediakind::external : zvt_mediakind::unknown)
            << name;
    }
}

TEST_F(externalcachedmedia_test, a_file_with_an_external_cache_opens_no_media) {
    ASSERT_TRUE(wxFileName::Mkdir(marker_folder(), 0777, wxPATH_MKDIR_FULL));
    zvt_testenv::write_file(marker_folder() + "zvtvideoinfo.zvtvideoinfo", "");
    // Even with the marker in place, open_media returns null and reports the type as one it cannot
    // open.
    EXPECT_EQ(cache->open_media(path), nullptr);
    EXPECT_EQ(last_error(), "Cannot open this media type: " + path);

    // An external media built directly states its kind and counts as a cached movie, but opening
    // it fails.
    zvt_externalcachedmedia media;
    EXPECT_EQ(media.get_type(), zvt_mediakind::external);
    EXPECT_TRUE(media.is_cached_movie());
    EXPECT_FALSE(media.open(path));
}

} // namespace
