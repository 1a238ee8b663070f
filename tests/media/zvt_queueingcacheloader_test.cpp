/*
 * Tests the queueing cache loader. It reads the DXT1 chunks a movie's users will need back from
 * their chunk files, and it must run on a cache thread at reduced priority. The fixture builds a
 * 120-frame 64 x 48 movie, lets the compression thread write its three chunk files, then drops
 * everything from memory, so only loads the test triggers put frames back. Clips attached through
 * play decide, by their predicted frames and key in, which chunks are loaded. Teardown detaches
 * clips, removes the movie from the compression thread, then clears load records, frame cache and
 * the global editor.
 */
#include "clips/zvt_clip.h"
#include "composition/zvt_editor.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_compressthread.h"
#include "media/zvt_framecache.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_loadrecords.h"
#include "media/zvt_queueingcacheloader.h"
#include "platform/zvt_threadpriority.h"
#include "widgets/zvt_textbutton.h"
#include "zvt_flatmovie.h"
#include "zvt_backgroundwait.h"
#include "zvt_mediatest.h"
#include "zvt_procthreads.h"
#include "zvt_registryscope.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <list>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

// A clip waiting in the preload bank, as the movie sees it.
class loader_waiting_clip : public zvt_clip {
public:
    zvt_wtype get_type() const override { return WT_PRELOADCLIP; }
};

class loader_test : public zvt_mediatest {
protected:
    void TearDown() override {
        for (auto& clip : clips)
            clip->set_media(nullptr);
        clips.clear();
        // The cache can already be gone, as in the priority test.
        if (cache)
            cache->get_compressthread().remove_task(&movie);
        zvt_mediatest::TearDown();
        zvt_loadrecords::clear();
        zvt_framecache::drop_all();
        global_editor = nullptr;
    }

    // 120 flat frames of 64 x 48 whose three chunk files the compression
    // thread wrote; nothing of them left in memory.
    void compressed_movie() {
        zvt_testenv::write_file(folder + "flat.mov", "movie bytes");
        movie.next_width = 64;
        movie.next_height = 48;
        movie.next_frames = 120;
        ASSERT_TRUE(movie.open(wxString(folder + "flat.mov")));
        global_editor = create_toplevel<zvt_editor>();
        for (int start : {0, 50, 100})
            cache->get_compressthread().add_task(&movie, start);
        // The test waits until the compression thread reports the movie compressed, then takes it
        // off that thread.
        ASSERT_TRUE(wait_for_background_work([&] { return movie.is_compressed(); }));
        cache->get_compressthread().remove_task(&movie);
        zvt_loadrecords::clear();
        zvt_framecache::drop_all();
        for (int start : {0, 50, 100})
            ASSERT_FALSE(dxt1_in_memory(start));
    }
    // True only when the frame record holds DXT1 data; a missing record counts as not in memory.
    bool dxt1_in_memory(int frame) {
        zvt_cachedmediaframe* record = movie.get_frame(static_cast<unsigned>(frame));
        return record && record->get_format() == GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    }
    std::vector<int> loaded_starts() {
        std::vector<int> starts;
        for (const tloadproto& record : zvt_loadrecords::records_of(&movie))
            starts.push_back(record.first_frame);
        return starts;
    }
    // A clip of the kind at normal speed between the frames, at the first.
    template <class clip_kind = zvt_clip> zvt_clip& play(int keyin_frame, int keyout_frame) {
        clips.push_back(std::make_unique<clip_kind>());
        zvt_clip& clip = *clips.back();
        clip.set_media(&movie);
        const float last = float(movie.get_frame_count() - 1);
        clip.keyin_slider.set_value(float(keyin_frame) / last);
        clip.keyout_slider.set_value(float(keyout_frame) / last);
        clip.position_slider.set_value(0.0f);
        clip.advance();
        return clip;
    }

    zvt_registryscope registry;
    zvt_flatmovie movie;
    std::vector<std::unique_ptr<zvt_clip>> clips;
};

TEST_F(loader_test, the_chunks_a_clip_will_show_soon_come_from_their_files) {
    compressed_movie();
    // Frames 0 to 40 at 25 steps a second: eight steps stay in chunk 0.
    play(0, 40);
    // The clip predicts only frames of chunk 0, so frames 0 to 49 come back and chunks 50 and 100
    // stay on disk.
    zvt_queueingcacheloader::load_for_users(movie);
    EXPECT_TRUE(dxt1_in_memory(0));
    EXPECT_TRUE(dxt1_in_memory(49));
    EXPECT_FALSE(dxt1_in_memory(50));
    EXPECT_FALSE(dxt1_in_memory(100));
    EXPECT_EQ(loaded_starts(), std::vector<int>{0});
    const long long held = zvt_framecache::bytes();
    // A second call finds chunk 0 resident and the byte count is unchanged.
    zvt_queueingcacheloader::load_for_users(movie);
    EXPECT_EQ(zvt_framecache::bytes(), held) << "a resident chunk is not read again";
    EXPECT_EQ(errors(), 0);
}

TEST_F(loader_test, a_waiting_clip_keeps_its_key_in_chunk_resident) {
    compressed_movie();
    // Standing still half-way, the clip predicts chunk 50 only, while its
    // key in lies in chunk 0.
    zvt_clip& clip = play<loader_waiting_clip>(40, 119);
    // Half speed and half-way keep the predicted frames inside chunk 50.
    clip.speed_slider.set_value(0.5f);
    clip.position_slider.set_value(0.5f);
    clip.advance();
    std::list<int> predicted;
    ASSERT_TRUE(clip.predict_frame_times(predicted, zvt_queueingcacheloader::prediction_steps));
    ASSERT_EQ(std::set<int>(predicted.begin(), predicted.end()), std::set<int>{50});
    ASSERT_EQ(clip.get_published_keyin_frame(), 40);
    zvt_queueingcacheloader::load_for_users(movie);
    EXPECT_TRUE(dxt1_in_memory(50));
    EXPECT_TRUE(dxt1_in_memory(40));
    EXPECT_FALSE(dxt1_in_memory(100));
    // The predicted chunk is loaded first and the key-in chunk after it, as the order of the
    // records shows.
    EXPECT_EQ(loaded_starts(), (std::vector<int>{50, 0}));
}

// The widget is destroyed while still registered as a user. The loader stops its walk with a
// single error, and the stale user is taken off afterwards.
TEST_F(loader_test, a_user_gone_without_detaching_ends_the_walk_with_one_report) {
    compressed_movie();
    auto gone = std::make_unique<zvt_textbutton>();
    const zvt_wptr<zvt_widget> stale(gone.get());
    movie.set_user(true, stale);
    gone.reset();
    zvt_queueingcacheloader::load_for_users(movie);
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(last_error(), "you trigger too heavy ...");
    movie.set_user(false, stale);
}

TEST_F(loader_test, the_cache_runs_its_loader_below_normal_priority_while_it_lives) {
    // Threads of this process at the niceness for priority 20 are counted. One exists while the
    // cache lives, and none once it is destroyed, so destroying the cache stops and joins its
    // loader.
    const int loader_nice = zvt_threadpriority::nice_for(20);
    auto count = [&] {
        const std::vector<zvt_procthread> threads = zvt_procthreads(getpid());
        return std::count_if(threads.begin(), threads.end(),
                             [&](const zvt_procthread& thread) { return thread.nice == loader_nice; });
    };
    EXPECT_TRUE(wait_for_background_work([&] { return count() == 1; }));
    global_mediacache = nullptr;
    cache.reset();
    EXPECT_EQ(count(), 0) << "stopped and joined with the cache";
}

} // namespace
