#include "media/zvt_cachedquicktime.h"

#include "composition/zvt_editor.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_compressthread.h"
#include "media/zvt_framecache.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_loadrecords.h"
#include "zvt_backgroundwait.h"
#include "zvt_mediatest.h"
#include "zvt_registryscope.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testmovies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

namespace movies = zvt_testmovies;

class cachedquicktime_test : public zvt_mediatest {
protected:
    void SetUp() override {
        zvt_mediatest::SetUp();
        if (HasFatalFailure())
            return;
        store->set_int("/stability/", "runcount", 3);
        store->set_int("/compression/", "maxtime", 100000);
        path = folder + "show.mov";
        zvt_testenv::write_file(path, zvt_testenv::read_file(movies::counted_in("mov")));
        store->set_string("/media/mediafilesettings/" + zvt_config::make_key(path), "internal_externalcodec",
                          "internal");
        // The compression thread works while the editor runs.
        global_editor = create_toplevel<zvt_editor>();
    }
    void TearDown() override {
        zvt_mediatest::TearDown();
        zvt_loadrecords::clear();
        zvt_framecache::drop_all();
        global_editor = nullptr;
    }

    // The frame the centre colour of a texture codes, -1 when none.
    int frame_in(GLuint texture, const zvt_cached_media& media) {
        const zvt_rgba centre =
            texel(texture, static_cast<int>(media.get_width() / 2), static_cast<int>(media.get_height() / 2));
        return movies::frame_of_colour(centre.r, centre.g, centre.b);
    }
    GLuint frame_texture(zvt_cached_media& media, unsigned frame) {
        GLuint texture = frame;
        media.loadFrameIntoTexture(texture, zvt_wptr<zvt_widget>());
        return texture;
    }

    // The wait ends at the import's first outcome: every chunk on disk, or a
    // failed chunk reported (a frame that never fills fails its chunk after
    // 20 s).
    bool imported(const zvt_cached_media& media) {
        wait_for_background_work([&] { return media.is_compressed() || errors() > 0; });
        return media.is_compressed();
    }

    zvt_registryscope registry;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering{answers};
    std::string path;
};

// DXT1 keeps flat colours within a few steps; the colour codes lie 16 apart.
int near_frame(const zvt_rgba& c) {
    for (int frame = 0; frame < 256; ++frame) {
        const movies::colour code = movies::counted_colour(frame);
        if (std::abs(code.r - c.r) <= 7 && std::abs(code.g - c.g) <= 7 && std::abs(code.b - c.b) <= 9)
            return frame;
    }
    return -1;
}

TEST_F(cachedquicktime_test, an_internal_movie_imports_into_its_frame_cache_and_plays_from_the_chunks) {
    zvt_cached_media* media = cache->open_media(path);
    ASSERT_NE(media, nullptr) << last_error();
    EXPECT_EQ(media->get_type(), zvt_mediakind::quicktime);
    EXPECT_EQ(media->get_kind(), zvt_mediakind::quicktime);
    EXPECT_TRUE(media->is_cached_movie());
    EXPECT_EQ(media->get_frame_count(), 250u);
    EXPECT_EQ(media->get_frame_ms(), 40);
    EXPECT_EQ(media->get_width(), 320u);
    EXPECT_EQ(media->get_height(), 240u);
    EXPECT_EQ(cache->get_movie_names().Index(path), 0);
    ASSERT_TRUE(imported(*media)) << last_error();
    for (int start : {0, 50, 100, 150, 200})
        EXPECT_TRUE(zvt_framecachefile::chunk_file(*media, start).FileExists()) << start;

    // By default drawing fetches nothing: a frame outside the loaded chunks stays empty.
    media->loadFrame(10, 0);
    EXPECT_EQ(media->get_frame(10)->get_format(), 0u);
    for (int behaviour : {0, 1}) {
        const unsigned frame = 10 + static_cast<unsigned>(behaviour);
        store->set_int("/media/avi/", "loadbehaviour", behaviour);
        EXPECT_EQ(frame_in(frame_texture(*media, frame), *media), static_cast<int>(frame)) << behaviour;
        EXPECT_EQ(media->get_frame(frame)->get_format(), static_cast<GLenum>(GL_BGRA)) << behaviour;
    }
    store->set_int("/media/avi/", "loadbehaviour", 2);

    ASSERT_TRUE(zvt_framecachefile::load_cache_chunk(media, 100));
    for (unsigned frame : {100u, 123u, 149u}) {
        const GLuint texture = frame_texture(*media, frame);
        EXPECT_EQ(near_frame(texel(texture, 160, 120)), static_cast<int>(frame));
    }

    // Opened again, the movie is found whole in its five chunk files: it
    // counts as compressed, queues no import, and plays from the chunks.
    zvt_cachedquicktime again;
    const bool opened = again.open(path);
    const bool compressed = again.is_compressed();
    const bool queued = cache->get_compressthread().copy_tasks().count(&again) > 0;
    // Whatever it found, no task may outlive the movie.
    cache->get_compressthread().remove_task(&again);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(compressed);
    EXPECT_FALSE(queued);
    ASSERT_TRUE(zvt_framecachefile::load_cache_chunk(&again, 200));
    EXPECT_EQ(near_frame(texel(frame_texture(again, 230), 160, 120)), 230);
}

TEST_F(cachedquicktime_test, a_movie_already_in_its_frame_cache_keeps_no_import_reader) {
    // One chunk's worth of pictures is enough here.
    const std::string short_movie = folder + "short.mov";
    zvt_testenv::write_file(short_movie, zvt_testenv::read_file(movies::top_red_bottom_blue()));
    {
        zvt_cachedquicktime first;
        ASSERT_TRUE(first.open(short_movie));
        ASSERT_TRUE(imported(first)) << last_error();
        cache->get_compressthread().remove_task(&first);
    }
    zvt_cachedquicktime again;
    ASSERT_TRUE(again.open(short_movie));
    EXPECT_TRUE(again.is_compressed());
    EXPECT_TRUE(cache->get_compressthread().copy_tasks().empty());
    again.loadFrame(7, 4);
    EXPECT_EQ(again.get_frame(7)->get_format(), 0u) << "the compression thread has nothing left to read";
    // Had it queued an import after all, the task must not outlive the movie.
    cache->get_compressthread().remove_task(&again);
}

// Frames between the movie's own picture times hold the picture shown then,
// so no chunk waits for a frame that never fills.
TEST_F(cachedquicktime_test, a_variable_rate_movie_imports_every_chunk) {
    const std::string variable = folder + "variable.mov";
    zvt_testenv::write_file(variable, zvt_testenv::read_file(movies::variable_rate()));
    zvt_cachedquicktime movie;
    ASSERT_TRUE(movie.open(variable));
    EXPECT_EQ(movie.get_frame_count(), 250u);
    EXPECT_TRUE(imported(movie));
    cache->get_compressthread().remove_task(&movie);
    EXPECT_EQ(errors(), 0) << last_error();
}

TEST_F(cachedquicktime_test, failed_opens_say_why) {
    struct failing_case {
        std::string file;
        bool quicktime_on;
        bool accept_import;
        wxString text;
    };
    const std::string sound = folder + "sound.mov";
    zvt_testenv::write_file(sound, zvt_testenv::read_file(movies::sound_only()));
    const std::string garbage = folder + "garbage.mov";
    zvt_testenv::write_file(garbage, zvt_testenv::read_file(movies::garbage()));
    for (const failing_case& c :
         {failing_case{folder + "missing.mov", true, true, "File does not exist"},
          failing_case{path, false, true, "Do not open QT by preferences"},
          failing_case{garbage, true, true, "QuickTime returned: 1"}, failing_case{sound, true, true, ""},
          failing_case{path, true, false, "User Canceled"}}) {
        store->set_bool("/media/quicktime/", "open", c.quicktime_on);
        store->set_int("/compression/", "maxtime", c.accept_import ? 100000 : 0);
        if (!c.accept_import)
            answers.dialog_answers.push_back([](wxDialog&) { return int(wxID_CANCEL); });
        zvt_cachedquicktime movie;
        EXPECT_FALSE(movie.open(c.file)) << c.file;
        EXPECT_EQ(movie.get_error_text(), c.text) << c.file;
        cache->get_compressthread().remove_task(&movie);
    }
    EXPECT_TRUE(answers.dialog_answers.empty()) << "the import was offered";
}

} // namespace
