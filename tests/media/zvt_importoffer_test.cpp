/*
 * Checks the import offer that compresses a movie into chunk files. It covers the dialog's time
 * estimate and the settings it stores, queuing only missing or cut-short chunks on the compress
 * thread, and skipping the dialog for short imports, first runs and start-up. It also covers the
 * cache-source record that drops chunks once the source file changes size or time. The fixture
 * opens a 1920 x 1080, 120-frame flat movie whose chunks start at 0, 50 and 100. write_chunk fakes
 * chunk files on disk, and queued() reads which chunk starts are queued for the movie. TearDown
 * removes the movie's task, because the compress thread is the cache's and outlives each fixture.
 */
#include "core/zvt_globals.h"
#include "media/zvt_cachesource.h"
#include "media/zvt_compressiondlg.h"
#include "media/zvt_compressthread.h"
#include "media/zvt_framecachefile.h"
#include "media/zvt_importoffer.h"
#include "zvt_chunkfile.h"
#include "zvt_flatmovie.h"
#include "zvt_mediatest.h"
#include "zvt_scriptedanswerer.h"

#include <gtest/gtest.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <string>

namespace {

class importoffer_test : public zvt_mediatest {
protected:
    void SetUp() override {
        zvt_mediatest::SetUp();
        if (HasFatalFailure())
            return;
        // With a run count of 3 the program counts as past its first run, so the dialog may be
        // shown. A count of 0 suppresses it, as the short-imports test shows.
        store->set_int("/stability/", "runcount", 3);
        // "movie bytes" is 11 bytes long, the size the cache-source record is expected to hold.
        zvt_testenv::write_file(folder + "show.mov", "movie bytes");
        movie.next_width = 1920;
        movie.next_height = 1080;
        movie.next_frames = 120;
        ASSERT_TRUE(movie.open(wxString(folder + "show.mov")));
    }
    void TearDown() override {
        // Tasks are keyed by the movie's address, so one left queued would outlive the fixture's
        // movie.
        cache->get_compressthread().remove_task(&movie);
        zvt_mediatest::TearDown();
    }

    std::string chunk_path(int start) {
        return std::string(zvt_framecachefile::chunk_file(movie, start).GetFullPath().utf8_str());
    }
    // A chunk file as the writer leaves it, with records of the first count
    // frames; complete when count is all the chunk holds.
    void write_chunk(int start, int count = -1) {
        // A count of -1 writes every record, making the chunk complete. A smaller count leaves it
        // short, as an interrupted writer would.
        const int frames = zvt_framecachefile::frames_in_chunk(movie.get_frame_count(), start);
        zvt_testenv::write_file(chunk_path(start),
                                zvt_chunk_bytes(start, frames, count < 0 ? frames : count));
    }
    // copy_tasks returns a copy. operator[] on it yields an empty task, and so an empty set, when
    // nothing is queued for the movie.
    std::set<long> queued() { return cache->get_compressthread().copy_tasks()[&movie].chunks; }
    static wxString estimate(wxDialog& dialog) {
        return static_cast<wxStaticText*>(dialog.FindWindow(zvt_compressiondlg::id_estimate))->GetLabel();
    }
    // wxSlider::SetValue sends no event, so a slider event is built and processed to make the
    // dialog recompute its estimate.
    static void move_slider(wxDialog& dialog, int position) {
        auto* slider = static_cast<wxSlider*>(dialog.FindWindow(zvt_compressiondlg::id_quality));
        slider->SetValue(position);
        wxCommandEvent moved(wxEVT_SLIDER, zvt_compressiondlg::id_quality);
        moved.SetInt(position);
        moved.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(moved);
    }

    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering{answers};
    zvt_flatmovie movie;
};

TEST_F(importoffer_test, the_dialog_estimates_the_import_and_stores_its_choice_on_import) {
    wxString at_fast, at_excellent;
    answers.dialog_answers.push_back([&](wxDialog& dialog) {
        at_fast = estimate(dialog);
        move_slider(dialog, 2);
        at_excellent = estimate(dialog);
        static_cast<wxSpinCtrl*>(dialog.FindWindow(zvt_compressiondlg::id_maxtime))->SetValue(30);
        return int(wxID_OK);
    });
    // On OK the offer returns true and stores the dialog's quality and maxtime.
    EXPECT_TRUE(zvt_importoffer::offer_import(&movie));
    ASSERT_EQ(answers.dialogs.size(), 1u);
    EXPECT_EQ(answers.dialogs[0], "Compress To Hardware");
    // The estimate runs at 5242880 pixels a second: 120 frames x 2073600 pixels is 248832000
    // pixels, or 47.46 s, shown as 00:00:47. Slider position 2 raises it to 00:10:07.
    EXPECT_EQ(at_fast, "show.mov / 00:00:47");
    EXPECT_EQ(at_excellent, "show.mov / 00:10:07");
    EXPECT_EQ(store->get_int("/compression/", "quality", -1), 2);
    EXPECT_EQ(store->get_int("/compression/", "maxtime", -1), 30);
    // All three chunks are queued for 120 frames. The movie counts as compressed only once chunk
    // files exist.
    EXPECT_EQ(queued(), (std::set<long>{0, 50, 100}));
    EXPECT_EQ(cache->get_compressthread().copy_tasks()[&movie].total_frames, 120);
    EXPECT_FALSE(movie.is_compressed());
}

// Cancel keeps the earlier quality 1 and maxtime 5 although the slider was moved, and queues
// nothing.
TEST_F(importoffer_test, declining_queues_and_stores_nothing) {
    store->set_int("/compression/", "quality", 1);
    store->set_int("/compression/", "maxtime", 5);
    answers.dialog_answers.push_back([&](wxDialog& dialog) {
        move_slider(dialog, 0);
        return int(wxID_CANCEL);
    });
    EXPECT_FALSE(zvt_importoffer::offer_import(&movie));
    EXPECT_EQ(store->get_int("/compression/", "quality", -1), 1);
    EXPECT_EQ(store->get_int("/compression/", "maxtime", -1), 5);
    EXPECT_TRUE(cache->get_compressthread().copy_tasks().empty());
}

TEST_F(importoffer_test, only_missing_chunks_are_offered) {
    // Complete chunks at 0 and 100 exist, so only the chunk at 50 is offered and estimated.
    write_chunk(0);
    write_chunk(100);
    wxString offered;
    answers.dialog_answers.push_back([&](wxDialog& dialog) {
        offered = estimate(dialog);
        return int(wxID_OK);
    });
    EXPECT_TRUE(zvt_importoffer::offer_import(&movie));
    // 50 frames of 1920 x 1080 at 5242880 pixels a second: 19775 ms.
    EXPECT_EQ(offered, "show.mov / 00:00:19");
    EXPECT_EQ(queued(), (std::set<long>{50}));
}

// An import stopped inside a chunk leaves its file short; the reader takes
// it, so only counting its frames finds it.
TEST_F(importoffer_test, chunks_cut_short_are_offered_again) {
    // A maxtime of 1000 s is far above any estimate here, so no dialog is raised and every offer
    // returns true.
    store->set_int("/compression/", "maxtime", 1000);
    const struct {
        const char* what;
        int records;
        bool offered;
    } cases[] = {
        {"8 of 50 frames", 8, true},
        {"49 of 50 frames", 49, true},
        {"only the header", 0, true},
        {"all 50 frames", 50, false},
    };
    for (const auto& c : cases) {
        // Every round rewrites all three files, so only the first chunk's record count differs
        // between cases.
        write_chunk(0, c.records);
        write_chunk(50);
        write_chunk(100);
        EXPECT_TRUE(zvt_importoffer::offer_import(&movie)) << c.what;
        EXPECT_EQ(queued(), c.offered ? std::set<long>{0} : std::set<long>{}) << c.what;
        // The movie is compressed only when no chunk is left to queue.
        EXPECT_EQ(movie.is_compressed(), !c.offered) << c.what;
        // Empties the queue so the next case starts from nothing.
        cache->get_compressthread().remove_task(&movie);
    }
}

TEST_F(importoffer_test, short_imports_first_runs_and_starts_import_without_asking) {
    // maxtime is compared with the 47.46 s estimate: 48 covers it, so the import starts without a
    // dialog.
    store->set_int("/compression/", "maxtime", 48);
    EXPECT_TRUE(zvt_importoffer::offer_import(&movie));
    EXPECT_TRUE(answers.dialogs.empty()) << "47 s are within 48";
    EXPECT_EQ(queued(), (std::set<long>{0, 50, 100}));

    cache->get_compressthread().remove_task(&movie);
    store->set_int("/compression/", "maxtime", 47);
    // A run count of 0 starts the import without asking, even when the estimate exceeds maxtime.
    store->set_int("/stability/", "runcount", 0);
    EXPECT_TRUE(zvt_importoffer::offer_import(&movie));
    EXPECT_TRUE(answers.dialogs.empty()) << "no dialog before the first run ended";
    EXPECT_EQ(queued(), (std::set<long>{0, 50, 100}));

    cache->get_compressthread().remove_task(&movie);
    store->set_int("/stability/", "runcount", 1);
    // starting_up is a global flag; it is put back right after the call so later offers may ask.
    starting_up = true;
    const bool opened_at_start = zvt_importoffer::offer_import(&movie);
    starting_up = false;
    EXPECT_TRUE(opened_at_start);
    EXPECT_TRUE(answers.dialogs.empty()) << "no question while the program starts";
    EXPECT_EQ(queued(), (std::set<long>{0, 50, 100}));

    cache->get_compressthread().remove_task(&movie);
    // No scripted dialog answer is queued, so the dialog is shown once and declined, and the offer
    // returns false.
    EXPECT_FALSE(zvt_importoffer::offer_import(&movie)) << "47.46 s exceed 47: asked, and declined";
    EXPECT_EQ(answers.dialogs.size(), 1u);
}

// With every chunk present the movie is marked compressed at once: no dialog and no task.
TEST_F(importoffer_test, a_movie_whose_chunks_all_exist_is_compressed_without_a_dialog) {
    for (int start : {0, 50, 100})
        write_chunk(start);
    EXPECT_TRUE(zvt_importoffer::offer_import(&movie));
    EXPECT_TRUE(movie.is_compressed());
    EXPECT_TRUE(answers.dialogs.empty());
    EXPECT_TRUE(cache->get_compressthread().copy_tasks().empty());
}

TEST_F(importoffer_test, a_replaced_source_file_invalidates_its_chunks) {
    // Run count 0 keeps any dialog away in every offer below.
    store->set_int("/stability/", "runcount", 0);
    const std::string record =
        std::string(movie.get_cache_folder().GetPath().utf8_str()) + "/" + zvt_cachesource::file_name;
    for (int start : {0, 50, 100})
        write_chunk(start);
    EXPECT_FALSE(zvt_testenv::file_exists(record));
    EXPECT_TRUE(zvt_importoffer::offer_import(&movie));
    EXPECT_TRUE(movie.is_compressed()) << "a folder without a record adopts the movie";
    const std::string written = zvt_testenv::read_file(record);
    // The record holds the source path, its size of 11 bytes and its modification time.
    EXPECT_NE(written.find("<ZentravisCacheSource path=\"" + folder + "show.mov\" size=\"11\" mtime=\""),
              std::string::npos)
        << written;

    // A second offer for an unchanged file leaves the chunks where they are.
    EXPECT_TRUE(zvt_importoffer::offer_import(&movie));
    EXPECT_TRUE(zvt_testenv::file_exists(chunk_path(50))) << "the same file keeps its chunks";

    // Rendered anew: another size.
    zvt_testenv::write_file(folder + "show.mov", "a longer movie");
    zvt_flatmovie rendered;
    rendered.next_frames = 120;
    ASSERT_TRUE(rendered.open(wxString(folder + "show.mov")));
    // The mismatch deletes all three chunks, leaves the movie uncompressed and rewrites the record
    // with size 14.
    EXPECT_TRUE(zvt_importoffer::offer_import(&rendered));
    for (int start : {0, 50, 100})
        EXPECT_FALSE(zvt_testenv::file_exists(chunk_path(start))) << start;
    EXPECT_FALSE(rendered.is_compressed());
    EXPECT_NE(zvt_testenv::read_file(record).find("size=\"14\""), std::string::npos);
    cache->get_compressthread().remove_task(&rendered);

    // Another time only.
    for (int start : {0, 50, 100})
        write_chunk(start);
    // Only the modification time moves, back 3 hours, while the size stays 14; that alone deletes
    // the chunks.
    const wxDateTime earlier = wxDateTime::Now() - wxTimeSpan::Hours(3);
    wxFileName(folder + "show.mov").SetTimes(nullptr, &earlier, nullptr);
    zvt_flatmovie touched;
    touched.next_frames = 120;
    ASSERT_TRUE(touched.open(wxString(folder + "show.mov")));
    EXPECT_TRUE(zvt_importoffer::offer_import(&touched));
    EXPECT_FALSE(zvt_testenv::file_exists(chunk_path(0)));
    cache->get_compressthread().remove_task(&touched);
}

} // namespace
