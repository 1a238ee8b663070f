/*
 * Exercises the compression thread, which writes media frames into frame cache chunk files. It
 * covers chunk queuing and counting, suspension, media still opening, the memory rule for large
 * frames, error reports for unwritable, special and full targets, removal during a chunk, decoder
 * failures, and the control reset after compression. Movies are flat test movies whose size and
 * frame count are set before open. Tasks are added by frame number, and the expected totals and
 * reported ranges show chunks of 50 frames starting at multiples of 50. Tests that wait for
 * written output start the editor first, and TearDown removes both fixture tasks before clearing
 * the load records and the frame cache.
 */
#include "clips/zvt_clip.h"
#include "composition/zvt_editor.h"
#include "media/zvt_compressthread.h"
#include "media/zvt_framecache.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_loadrecords.h"
#include "zvt_flatmovie.h"
#include "zvt_backgroundwait.h"
#include "zvt_mediatest.h"
#include "zvt_privatemounts.h"
#include "zvt_registryscope.h"
#include "zvt_specialfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Every frame load throws, so any chunk of this movie fails.
class zvt_brokenmovie : public zvt_flatmovie {
public:
    void loadFrame(int, int) override { throw std::runtime_error("decoder gone"); }
};

// Takes its time over every frame, as a large movie's decoder does.
class zvt_slowmovie : public zvt_flatmovie {
public:
    void loadFrame(int frame, int requester) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The delay comes before the base load, so the movie's load count grows at most once every
        // 20 ms.
        zvt_flatmovie::loadFrame(frame, requester);
    }
};

class compressthread_test : public zvt_mediatest {
protected:
    // Removing the tasks first means the thread holds no pointer to the fixture movies when they
    // are destroyed; the load records and cached frames are cleared after the base tear-down, so
    // the next test starts empty.
    void TearDown() override {
        for (zvt_cached_media* m :
             {static_cast<zvt_cached_media*>(&movie), static_cast<zvt_cached_media*>(&other)})
            cache->get_compressthread().remove_task(m);
        zvt_mediatest::TearDown();
        zvt_loadrecords::clear();
        zvt_framecache::drop_all();
        global_editor = nullptr;
    }

    // The flat movie reports the size and frame count set here once it is opened; the written file
    // only has to exist at the path.
    void open(zvt_flatmovie& m, const std::string& name, unsigned width, unsigned height, unsigned frames) {
        zvt_testenv::write_file(folder + name, "movie bytes");
        m.next_width = width;
        m.next_height = height;
        m.next_frames = frames;
        ASSERT_TRUE(m.open(wxString(folder + name)));
    }
    void start_editor() { global_editor = create_toplevel<zvt_editor>(); }
    zvt_compressthread& thread() { return cache->get_compressthread(); }
    // The path of the chunk file that begins at frame start, as UTF-8.
    std::string chunk_path(zvt_cached_media& m, int start) {
        return std::string(zvt_framecachefile::chunk_file(m, start).GetFullPath().utf8_str());
    }
    bool on_disk(zvt_cached_media& m, int start) { return zvt_testenv::file_exists(chunk_path(m, start)); }

    zvt_registryscope registry;
    zvt_flatmovie movie;
    zvt_flatmovie other;
};

TEST_F(compressthread_test, tasks_are_counted_once_per_chunk_and_suspended_tasks_are_not_pending) {
    open(movie, "a.mov", 16, 16, 120);
    for (int frame : {0, 49, 100, 119})
        thread().add_task(&movie, frame);
    // Frames 0 and 49 fall in chunk 0 and frames 100 and 119 in chunk 100. Each chunk is counted
    // once: 50 frames plus the 20 left of a 120-frame movie give 70.
    EXPECT_EQ(thread().copy_tasks()[&movie].total_frames, 70);
    // One media with unsuspended chunks counts as one pending task, however many chunks it has.
    EXPECT_EQ(thread().count_pending_tasks(), 1);
    thread().toggle_task(&movie);
    EXPECT_EQ(thread().count_pending_tasks(), 0);
    // Toggling a media with no task creates one, suspended and without chunks.
    thread().toggle_task(&other);
    EXPECT_TRUE(thread().copy_tasks()[&other].suspended) << "a media without a task gets a suspended one";
    EXPECT_TRUE(thread().copy_tasks()[&other].chunks.empty());
}

TEST_F(compressthread_test, a_media_still_opening_keeps_its_chunk_queued) {
    open(movie, "a.mov", 16, 16, 60);
    start_editor();
    movie.set_opening(true);
    thread().add_task(&movie, 0);
    // For 400 ms the media reports it is still opening; chunk 0 must stay queued and no file may
    // appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(thread().copy_tasks()[&movie].chunks, (std::set<long>{0}));
    EXPECT_FALSE(on_disk(movie, 0));
    movie.set_opening(false);
    // Once opening ends, the queued chunk 0 is written; chunk 50 exists in a 60-frame movie but
    // was never queued.
    EXPECT_TRUE(wait_for_background_work([&] { return movie.is_compressed(); }));
    EXPECT_TRUE(on_disk(movie, 0));
    EXPECT_FALSE(on_disk(movie, 50)) << "only queued chunks are written";
}

TEST_F(compressthread_test, suspending_a_media_lets_the_next_one_proceed) {
    open(movie, "a.mov", 16, 16, 10);
    open(other, "b.mov", 16, 16, 10);
    thread().add_task(&movie, 0);
    thread().add_task(&other, 0);
    // Only the first movie is suspended, and this happens before the editor is started.
    thread().toggle_task(&movie);
    start_editor();
    EXPECT_TRUE(wait_for_background_work([&] { return other.is_compressed(); }));
    // A further 300 ms after the other movie finishes shows the suspended one is still untouched.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(movie.is_compressed());
    EXPECT_FALSE(on_disk(movie, 0));
    // Toggling again resumes the suspended task, which then completes.
    thread().toggle_task(&movie);
    EXPECT_TRUE(wait_for_background_work([&] { return movie.is_compressed(); }));
}

TEST_F(compressthread_test, frames_over_two_mebibytes_in_three_bytes_leave_memory_once_written) {
    // A storage kind outside the frame cache keeps its frames when
    // compressed, so only the size rule acts; its chunks lie in the cache
    // root itself, so one movie after the other.
    start_editor();
    zvt_flatmovie large(zvt_mediakind::picture), small(zvt_mediakind::picture);
    // 1280 × 720 × 3 = 2,764,800 bytes, over 2 MiB (2,097,152). Once written, the frame is dropped
    // from memory and reports format 0.
    open(large, "large.mov", 1280, 720, 1);
    thread().add_task(&large, 0);
    EXPECT_TRUE(wait_for_background_work([&] { return large.is_compressed(); }));
    EXPECT_EQ(large.get_frame(0)->get_format(), 0u);
    thread().remove_task(&large);
    std::remove(chunk_path(large, 0).c_str());

    // 1024 × 576 × 3 = 1,769,472 bytes, under 2 MiB, so the frame stays in memory as BGRA and is
    // not marked.
    open(small, "small.mov", 1024, 576, 1);
    thread().add_task(&small, 0);
    EXPECT_TRUE(wait_for_background_work([&] { return small.is_compressed(); }));
    EXPECT_EQ(small.get_frame(0)->get_format(), GLenum(GL_BGRA));
    EXPECT_FALSE(small.get_frame(0)->is_marked());
    thread().remove_task(&small);
}

TEST_F(compressthread_test, a_chunk_file_that_cannot_be_made_is_reported_once_with_its_path) {
    open(movie, "a.mov", 16, 16, 10);
    const std::string path = chunk_path(movie, 0);
    // A folder in the file's place: the file cannot be opened for writing.
    ASSERT_TRUE(wxFileName::Mkdir(wxString(path), 0777, wxPATH_MKDIR_FULL));
    start_editor();
    thread().add_task(&movie, 0);
    // The failure to open a folder for writing produces exactly one report, naming the chunk's
    // path.
    EXPECT_TRUE(wait_for_background_work([&] { return errors() == 1; }));
    EXPECT_EQ(last_error(), "compressor: cannot create the frame cache file " + wxString(path));
    // Queuing the same chunk again must not report a second time. The test waits for the task map
    // to empty, then 300 ms more, before counting the errors.
    thread().add_task(&movie, 0);
    EXPECT_TRUE(wait_for_background_work([&] { return thread().copy_tasks().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(errors(), 1);
    EXPECT_FALSE(movie.is_compressed());
}

// The open of a named pipe in the cache folder held the thread until some
// reader came, and whoever removed the movie's task with it.
TEST_F(compressthread_test, a_chunk_place_that_holds_no_regular_file_is_reported_with_its_path) {
    start_editor();
    // Each special file kind is placed where chunk 0's file would go, and must be reported as not
    // a regular file instead of being opened.
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        // A fresh movie per kind, with its own file name, so each kind has its own chunk path.
        zvt_flatmovie special_movie;
        open(special_movie, std::string("special_") + std::to_string(int(kind)) + ".mov", 16, 16, 10);
        const std::string path = chunk_path(special_movie, 0);
        const zvt_specialfile special(kind, path);
        ASSERT_TRUE(special.made()) << special.why();
        const int before = errors();
        thread().add_task(&special_movie, 0);
        EXPECT_TRUE(wait_for_background_work(
            [&] { return errors() == before + 1 || special_movie.is_compressed(); }));
        // Removing the task must return promptly while the special file is in place, so the thread
        // is not left blocked on it.
        EXPECT_TRUE(special.returns_promptly_here([&] { thread().remove_task(&special_movie); }));
        EXPECT_EQ(errors(), before + 1);
        EXPECT_EQ(last_error(), "compressor: cannot create the frame cache file " + wxString(path) + ": " +
                                    wxString(path) + " is not a regular file");
        EXPECT_FALSE(special_movie.is_compressed());
    }
}

// A full disk is the disk's fault, not the encoder's: the report names the
// file and the system's reason, and no half file stays.
// The cache folder lies on a small disk of the test's own (root only), full.
TEST_F(compressthread_test, a_full_disk_is_reported_with_the_file_and_the_reason) {
    const zvt_privatemounts mounts;
    if (!mounts.ready())
        GTEST_SKIP() << "no mounts of the test's own: " << mounts.why();
    const std::string disk = zvt_testenv::make_temp_dir("compress_disk");
    std::string error;
    ASSERT_TRUE(mounts.mount_small_disk(disk, 256, error)) << error;
    const std::string movie_path = mounts.outside(disk) + "/full.mov";
    zvt_testenv::write_file(movie_path, "movie bytes");
    movie.next_width = movie.next_height = 16;
    movie.next_frames = 10;
    ASSERT_TRUE(movie.open(wxString(movie_path)));
    const std::string path = chunk_path(movie, 0);
    // The chunk's folder is made before the disk is filled, so the failure comes from writing the
    // file, not from making its folder.
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(wxString(path)).GetPath(), 0777, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(mounts.fill(disk, error)) << error;
    start_editor();
    thread().add_task(&movie, 0);
    EXPECT_TRUE(wait_for_background_work([&] { return errors() == 1; }));
    // The report names the movie and the chunk's frame range: full.mov, chunk 0 gives "full frames
    // 0-49". It also carries the system's reason for the failed write.
    EXPECT_EQ(last_error(), "Compression of full frames 0-49 failed.\n"
                            "Cannot write the frame cache file " +
                                wxString(path) + ": No space left on device");
    EXPECT_FALSE(movie.is_compressed());
    struct stat status;
    // lstat fails only when nothing at all is at the path, not even a link, so no partial file may
    // remain.
    EXPECT_NE(::lstat(path.c_str(), &status), 0) << "the file that could not be written goes";
}

// Whoever removes a task may delete the media right after: the thread has
// given up its chunk by then, leaves no half file, reports nothing and goes
// on with the next task.
TEST_F(compressthread_test, removing_a_task_waits_until_the_thread_has_left_its_media) {
    // Held by unique_ptr so the test can delete the movie right after removing its task.
    auto slow = std::make_unique<zvt_slowmovie>();
    open(*slow, "slow.mov", 16, 16, 50);
    open(movie, "a.mov", 16, 16, 10);
    start_editor();
    thread().add_task(slow.get(), 0);
    // At least three loads of a 50-frame movie at 20 ms each means chunk 0 is partly done when the
    // task goes.
    ASSERT_TRUE(wait_for_background_work([&] { return slow->loads >= 3; }));
    thread().remove_task(slow.get());
    const int loads = slow->loads;
    const std::string half = chunk_path(*slow, 0);
    // 100 ms is room for about five more slow loads; the count must not have moved at all.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(slow->loads, loads) << "the thread still reads the media";
    // The movie is deleted right after removal, and its partly written chunk must be gone.
    slow.reset();
    EXPECT_FALSE(zvt_testenv::file_exists(half));
    // A later task for another movie must complete, with no error recorded for the removed one.
    thread().add_task(&movie, 0);
    EXPECT_TRUE(wait_for_background_work([&] { return movie.is_compressed(); }));
    EXPECT_EQ(errors(), 0) << last_error();
}

TEST_F(compressthread_test, a_decoder_that_throws_fails_the_chunk_and_its_file_goes) {
    zvt_brokenmovie broken;
    open(broken, "broken.mov", 16, 16, 80);
    // Frame 60 queues chunk 50–99 of an 80-frame movie; the failure message keeps that range.
    thread().add_task(&broken, 60);
    start_editor();
    // The test waits for two reports and checks the last, which is the encoder message.
    EXPECT_TRUE(wait_for_background_work([&] { return errors() == 2; }));
    EXPECT_EQ(last_error(), "Compression of broken frames 50-99 failed.\n"
                            "Built in encoder failed. Please use the standalone encoder.");
    EXPECT_FALSE(on_disk(broken, 50));
    // Frames of the failed chunk are left unmarked, and no chunk file is left on disk.
    EXPECT_FALSE(broken.get_frame(55)->is_marked());
    thread().remove_task(&broken);
}

TEST_F(compressthread_test, the_clips_of_a_movie_all_on_disk_get_default_controls_at_the_next_paint) {
    open(movie, "a.mov", 16, 16, 10);
    zvt_clip clip;
    clip.set_media(&movie);
    // A non-zero control value that a reset would return to 0.
    clip.keyin_slider.set_value(0.3f);
    start_editor();
    thread().add_task(&movie, 0);
    // Waiting without running events: the reset must not come from the thread.
    for (int waited = 0; !movie.is_compressed() && waited < 5000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(movie.is_compressed());
    EXPECT_FLOAT_EQ(clip.keyin_slider.get_value(), 0.3f);
    // The paint's work for each media of the cache.
    movie.frame_update();
    EXPECT_FLOAT_EQ(clip.keyin_slider.get_value(), 0.0f);
    clip.keyin_slider.set_value(0.3f);
    movie.frame_update();
    // A second frame_update after the value is set again leaves it unchanged.
    EXPECT_FLOAT_EQ(clip.keyin_slider.get_value(), 0.3f) << "once";

    zvt_flatmovie reported_here;
    open(reported_here, "b.mov", 16, 16, 10);
    clip.set_media(&reported_here);
    clip.keyin_slider.set_value(0.3f);
    // Setting the media compressed from this thread resets its clip's control at once, with no
    // frame_update.
    reported_here.set_compressed(true);
    EXPECT_FLOAT_EQ(clip.keyin_slider.get_value(), 0.0f) << "on the GUI thread at once";
    // reported_here is destroyed before clip, so the clip lets go of it first.
    clip.set_media(nullptr);
}

} // namespace
