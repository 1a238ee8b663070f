/*
 * Tests the media cache's memory scheme. It covers how use against a budget read from settings
 * becomes a level, what a paint frees at each level, and how frame-cache chunks are stripped from
 * unused movies or trimmed to those their clips predict. The fixture writes chunk files for flat
 * movies, loads them, attaches clips at chosen key frames, and drives paints by setting
 * frame_time_ms before update and process_load_requests. Teardown resets the paint clock and
 * empties load records and the frame cache so no chunk carries into the next test.
 */
#include "clips/zvt_clip.h"
#include "media/zvt_framecache.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_loadrecords.h"
#include "widgets/zvt_textbutton.h"
#include "zvt_chunkfile.h"
#include "zvt_flatmovie.h"
#include "zvt_mediatest.h"
#include "zvt_registryscope.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>

namespace {

// One MiB in bytes as a long long, so products such as 4096 * mib stay in 64 bits.
constexpr long long mib = 1LL << 20;

class memoryscheme_test : public zvt_mediatest {
protected:
    // The paint clock goes back to 0 before the base teardown; load records and frame cache are
    // emptied after it.
    void TearDown() override {
        frame_time_ms = 0;
        zvt_mediatest::TearDown();
        zvt_loadrecords::clear();
        zvt_framecache::drop_all();
    }

    // A movie of the cache with chunk 0 loaded from its file.
    void load_first_chunk(zvt_flatmovie& m, const std::string& name) { load_chunks(m, name, 60, {0}); }
    // A movie of frames frames with the chunks of the starts loaded from their files.
    void load_chunks(zvt_flatmovie& m, const std::string& name, unsigned frames, std::vector<int> starts) {
        // The movie is opened only on the first call, so later calls add chunks to the same movie.
        // load_first_chunk opens it with 60 frames.
        if (m.get_frame_count() == 0) {
            zvt_testenv::write_file(folder + name, "movie bytes");
            m.next_frames = frames;
            ASSERT_TRUE(m.open(wxString(folder + name)));
        }
        for (int start : starts) {
            // Chunks hold 50 frames and the last one is shorter: with 120 frames, the chunk at 100
            // holds 20.
            const int count = std::min(50, int(frames) - start);
            zvt_testenv::write_file(
                std::string(zvt_framecachefile::chunk_file(m, start).GetFullPath().utf8_str()),
                zvt_chunk_bytes(start, count, count));
            // Loading a chunk from its file puts it in the frame cache and adds a load record,
            // which loaded_starts reads back.
            ASSERT_TRUE(zvt_framecachefile::load_cache_chunk(&m, start));
        }
    }
    // A clip playing the movie at normal speed between the frames, at the first.
    template <class clip_kind = zvt_clip>
    zvt_clip& play(zvt_flatmovie& m, int keyin_frame, int keyout_frame) {
        clips.push_back(std::make_unique<clip_kind>());
        zvt_clip& clip = *clips.back();
        clip.set_media(&m);
        // Sliders take a fraction of the last frame index. For example, key out 40 of a 120-frame
        // movie is 40/119, about 0.336.
        const float last = float(m.get_frame_count() - 1);
        clip.keyin_slider.set_value(float(keyin_frame) / last);
        clip.keyout_slider.set_value(float(keyout_frame) / last);
        clip.position_slider.set_value(0.0f);
        clip.advance();
        return clip;
    }
    // Returns the first frames of the movie's load records in record order, checking that each
    // recorded chunk is still in the frame cache.
    static std::vector<int> loaded_starts(zvt_cached_media* m) {
        std::vector<int> starts;
        for (const tloadproto& record : zvt_loadrecords::records_of(m)) {
            EXPECT_TRUE(zvt_framecache::has_chunk(m, record.first_frame)) << record.first_frame;
            starts.push_back(record.first_frame);
        }
        return starts;
    }
    // Clips are detached before they are destroyed, so the movie is left with no user that no
    // longer exists.
    void detach_clips() {
        for (auto& clip : clips)
            clip->set_media(nullptr);
        clips.clear();
    }
    // One paint: the clock is set to the given time, then the cache updates and serves queued load
    // requests.
    void paint_at(int ms) {
        frame_time_ms = ms;
        cache->update();
        cache->process_load_requests();
    }

    zvt_registryscope registry;
    std::vector<std::unique_ptr<zvt_clip>> clips;
};

// A clip waiting in the preload bank, as the movie sees it.
class waiting_clip : public zvt_clip {
public:
    zvt_wtype get_type() const override { return WT_PRELOADCLIP; }
};

// The level is the number of whole half-budgets in use, capped at 4. For example, 300 MiB of 512
// is 300/256, giving 1; 600 gives 2; 100 gives 0; 5000 gives 19, capped to 4.
TEST_F(memoryscheme_test, levels_count_halves_of_the_budget) {
    EXPECT_EQ(zvt_globalmediacache::memory_level(300 * mib, 512.0 * mib), 1);
    EXPECT_EQ(zvt_globalmediacache::memory_level(600 * mib, 512.0 * mib), 2);
    EXPECT_EQ(zvt_globalmediacache::memory_level(100 * mib, 512.0 * mib), 0);
    EXPECT_EQ(zvt_globalmediacache::memory_level(5000 * mib, 512.0 * mib), 4);
    EXPECT_EQ(zvt_globalmediacache::memory_level(1, 0.0), 4) << "a budget of 0 is full at once";
    EXPECT_EQ(zvt_globalmediacache::memory_level(0, 0.0), 0);

    // The frame cache's byte count is raised by 3000 MiB only around the evaluation and lowered
    // again. Against a fixed 4096 MiB budget, 3000/2048 gives level 1.
    store->set_int("/memory/fixed/", "amount", 4096);
    zvt_framecache::add_bytes(3000 * mib);
    const zvt_globalmediacache::t_memory_state state = cache->evaluate_memory_scheme();
    zvt_framecache::add_bytes(-3000 * mib);
    EXPECT_EQ(state.budget, double(4096 * mib)) << "4 GiB, not a wrapped 32-bit shift";
    EXPECT_GE(state.bytes_in_use, 3000 * mib);
    EXPECT_EQ(state.level, 1);
}

// An amount edited by hand in the settings file is read within the range
// the budget takes: a negative one as no budget, a percentage past 100 as all
// the memory free at start, and any int of MiB whole. The paints weigh it as
// the start's first paints do.
TEST_F(memoryscheme_test, hand_edited_amounts_give_a_budget_within_its_range) {
    store->set_string("/memory/", "scheme", "relative");
    store->set_int("/memory/relative/", "amount", 100);
    // The budget at 100 percent relative is the reference for any percentage above 100.
    const long long all_free = cache->memory_budget();
    ASSERT_GT(all_free, 0);
    struct amount_case {
        const char* scheme;
        const char* amount;
        long long budget;
    };
    // Zero and every negative amount, even one past the int range, give no budget. The largest int
    // is taken whole as MiB; a relative amount above 100 gives all the free memory.
    const amount_case cases[] = {{"fixed", "-1", 0},
                                 {"fixed", "-512", 0},
                                 {"fixed", "-2147483648", 0},
                                 {"fixed", "-1e308", 0},
                                 {"fixed", "0", 0},
                                 {"fixed", "2147483647", 2147483647LL * mib},
                                 {"relative", "-1", 0},
                                 {"relative", "-2147483648", 0},
                                 {"relative", "150", all_free},
                                 {"relative", "2147483647", all_free}};
    int ms = 0;
    for (const amount_case& c : cases) {
        const std::string amount_path = std::string("/memory/") + c.scheme + "/";
        store->set_string("/memory/", "scheme", c.scheme);
        store->set_string(amount_path, "amount", c.amount);
        EXPECT_EQ(cache->memory_budget(), c.budget) << c.scheme << " " << c.amount;
        // Each paint comes 1000 ms after the last, the gap at which paints_999_ms_apart_trim_once
        // sees a paint act again, so every case is weighed by a paint as well.
        paint_at(ms += 1000);
        EXPECT_EQ(cache->evaluate_memory_scheme().budget, double(c.budget)) << c.scheme << " " << c.amount;
        EXPECT_EQ(store->get_string(amount_path, "amount", ""), c.amount) << "the file keeps its text";
    }
}

// A released texture waits in the free pool. At the default budget the paint keeps it; with a
// fixed amount of 0, meaning no budget, the next paint empties the pool.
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

// Only played has a user, so stripping removes every chunk and load record of unused. Both movies
// held one chunk of equal size, so half the bytes remain.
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
    // The user is taken off before the clip widget is destroyed.
    played.set_user(false, zvt_wptr<zvt_widget>(&clip));
}

// With no budget, a paint frees the frame's data, and its format reads 0. A paint 999 ms later
// leaves the refilled frame alone; one 1000 ms after the trim frees it again.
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

// Chunks 0, 50 and 100 are loaded, and the clip predicts frames only in chunk 0. An excess of a
// single byte still removes both unpredicted chunks, since a movie is trimmed whole once trimming
// reaches it.
TEST_F(memoryscheme_test, over_budget_the_chunks_the_clips_will_not_show_soon_go) {
    zvt_flatmovie movie;
    load_chunks(movie, "played.mov", 120, {0, 50, 100});
    // Frames 0 to 40 at 25 steps a second: six steps stay in chunk 0.
    play(movie, 0, 40);
    const long long before = zvt_framecache::bytes();
    const long long chunk_bytes = zvt_loadrecords::records_of(&movie)[1].bytes;
    // The second argument is the number of bytes over budget that trimming must free.
    zvt_globalmediacache::trim_unpredicted_chunks({&movie}, 1);
    EXPECT_EQ(loaded_starts(&movie), std::vector<int>{0}) << "the whole movie is handled once begun";
    EXPECT_FALSE(zvt_framecache::has_chunk(&movie, 50));
    EXPECT_FALSE(zvt_framecache::has_chunk(&movie, 100));
    EXPECT_LE(zvt_framecache::bytes(), before - chunk_bytes);
    detach_clips();
}

// The excess equals one chunk. Freeing the first movie's chunk 50 covers it, so the second movie
// keeps both chunks, and a later excess of 0 trims nothing.
TEST_F(memoryscheme_test, trimming_stops_once_the_excess_is_gone) {
    zvt_flatmovie first, second;
    load_chunks(first, "first.mov", 120, {0, 50});
    load_chunks(second, "second.mov", 120, {0, 50});
    play(first, 0, 40);
    play(second, 0, 40);
    const long long chunk_bytes = zvt_loadrecords::records_of(&first)[1].bytes;
    zvt_globalmediacache::trim_unpredicted_chunks({&first, &second}, chunk_bytes);
    EXPECT_EQ(loaded_starts(&first), std::vector<int>{0});
    EXPECT_EQ(loaded_starts(&second), (std::vector<int>{0, 50})) << "the excess was used up";
    zvt_globalmediacache::trim_unpredicted_chunks({&first, &second}, 0);
    EXPECT_EQ(loaded_starts(&second), (std::vector<int>{0, 50})) << "nothing to trim under the budget";
    detach_clips();
}

// The preload clip predicts only chunk 0, yet even a 1 TiB excess leaves all three chunks, because
// the movie's only user waits in the preload bank.
TEST_F(memoryscheme_test, preload_only_users_keep_chunks) {
    zvt_flatmovie movie;
    load_chunks(movie, "waiting.mov", 120, {0, 50, 100});
    zvt_clip& waiting = play<waiting_clip>(movie, 0, 40);
    std::list<int> predicted;
    ASSERT_TRUE(waiting.predict_frame_times(predicted, 6));
    ASSERT_EQ(std::set<int>(predicted.begin(), predicted.end()), std::set<int>{0})
        << "asked, it would give up chunks 50 and 100";
    zvt_globalmediacache::trim_unpredicted_chunks({&movie}, 1LL << 40);
    EXPECT_EQ(loaded_starts(&movie), (std::vector<int>{0, 50, 100}));
    detach_clips();
}

} // namespace
