#include "media/zvt_framecache.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_loadrecords.h"
#include "widgets/zvt_textbutton.h"
#include "zvt_chunkfile.h"
#include "zvt_flatmovie.h"
#include "zvt_mediatest.h"
#include "zvt_registryscope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr long long mib = 1LL << 20;

class memoryscheme_test : public zvt_mediatest {
protected:
    void TearDown() override {
        frame_time_ms = 0;
        zvt_mediatest::TearDown();
        zvt_loadrecords::clear();
        zvt_framecache::drop_all();
    }

    // A movie of the cache with chunk 0 loaded from its file.
    void load_first_chunk(zvt_flatmovie& m, const std::string& name) {
        if (m.get_frame_count() == 0) {
            zvt_testenv::write_file(folder + name, "movie bytes");
            m.next_frames = 60;
            ASSERT_TRUE(m.open(wxString(folder + name)));
        }
        zvt_testenv::write_file(std::string(zvt_framecachefile::chunk_file(m, 0).GetFullPath().utf8_str()),
                                zvt_chunk_bytes(0, 50, 50));
        ASSERT_TRUE(zvt_framecachefile::load_cache_chunk(&m, 0));
    }
    void paint_at(int ms) {
        frame_time_ms = ms;
        cache->update();
        cache->process_load_requests();
    }

    zvt_registryscope registry;
};

TEST_F(memoryscheme_test, levels_count_halves_of_the_budget) {
    EXPECT_EQ(zvt_globalmediacache::memory_level(300 * mib, 512.0 * mib), 1);
    EXPECT_EQ(zvt_globalmediacache::memory_level(600 * mib, 512.0 * mib), 2);
    EXPECT_EQ(zvt_globalmediacache::memory_level(100 * mib, 512.0 * mib), 0);
    EXPECT_EQ(zvt_globalmediacache::memory_level(5000 * mib, 512.0 * mib), 4);
    EXPECT_EQ(zvt_globalmediacache::memory_level(1, 0.0), 4) << "a budget of 0 is full at once";
    EXPECT_EQ(zvt_globalmediacache::memory_level(0, 0.0), 0);

    store->set_int("/memory/fixed/", "amount", 4096);
    zvt_framecache::add_bytes(3000 * mib);
    const zvt_globalmediacache::t_memory_state state = cache->evaluate_memory_scheme();
    zvt_framecache::add_bytes(-3000 * mib);
    EXPECT_EQ(state.budget, double(4096 * mib)) << "4 GiB, not a wrapped 32-bit shift";
    EXPECT_GE(state.bytes_in_use, 3000 * mib);
    EXPECT_EQ(state.level, 1);
}

TEST_F(memoryscheme_test, free_textures_are_purged_at_every_paint_from_level_two) {
    GLuint texture = zvt_texturepool::acquire_texture(64, 64, 2, zvt_texturepool::mode_plain, GL_BGRA);
    zvt_texturepool::release_texture(texture);
    ASSERT_EQ(zvt_texturepool::free_count(), 1u);
    paint_at(40);
    EXPECT_EQ(zvt_texturepool::free_count(), 1u) << "level 0 keeps free textures";
    store->set_int("/memory/fixed/", "amount", 0);
    paint_at(80);
    EXPECT_EQ(zvt_texturepool::free_count(), 0u);
}

TEST_F(memoryscheme_test, unused_movies_lose_their_chunks_and_used_ones_keep_them) {
    zvt_flatmovie unused, played;
    load_first_chunk(unused, "unused.mov");
    load_first_chunk(played, "played.mov");
    zvt_textbutton clip;
    played.set_user(true, zvt_wptr<zvt_widget>(&clip));
    const long long chunk = zvt_framecache::bytes() / 2;
    zvt_globalmediacache::strip_unused_movies({&unused, &played});
    EXPECT_FALSE(zvt_framecache::has_chunk(&unused, 0));
    EXPECT_TRUE(zvt_loadrecords::records_of(&unused).empty());
    EXPECT_TRUE(zvt_framecache::has_chunk(&played, 0));
    EXPECT_EQ(zvt_framecache::bytes(), chunk);
    played.set_user(false, zvt_wptr<zvt_widget>(&clip));
}

TEST_F(memoryscheme_test, paints_999_ms_apart_trim_once) {
    zvt_testmedia movie;
    movie.set_format(4, 4, 2, 40);
    std::vector<unsigned char> pixels(64, 1);
    auto fill = [&] { movie.get_frame(0)->setData(pixels.data(), 64, GL_BGRA); };
    store->set_int("/memory/fixed/", "amount", 0);
    fill();
    paint_at(5000);
    EXPECT_EQ(movie.get_frame(0)->get_format(), 0u);
    fill();
    paint_at(5999);
    EXPECT_EQ(movie.get_frame(0)->get_format(), GLenum(GL_BGRA));
    paint_at(6000);
    EXPECT_EQ(movie.get_frame(0)->get_format(), 0u);
}

} // namespace
