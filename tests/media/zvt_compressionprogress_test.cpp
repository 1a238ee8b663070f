/*
 * Checks the compression progress view against the compression thread's task map. It covers the
 * rows built from the tasks, their progress and status texts, status clicks passed back to the
 * thread, and scrolling of a long list. SetUp opens two flat movies of 120 frames on one
 * placeholder file and registers both with the thread through toggle_task before any test adds
 * chunks. It then creates the editor that owns the view. The tests read the rows back through
 * texts() after each change, and release() builds a command by hand in place of a button release.
 */
#include "composition/zvt_editor.h"
#include "media/zvt_compressionprogress.h"
#include "media/zvt_compressthread.h"
#include "zvt_flatmovie.h"
#include "zvt_mediatest.h"
#include "zvt_registryscope.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class compressionprogress_test : public zvt_mediatest {
protected:
    void SetUp() override {
        zvt_mediatest::SetUp();
        if (HasFatalFailure())
            return;
        // Each open is asserted, so a failed open ends SetUp before either task is registered or
        // the editor is made.
        for (zvt_flatmovie* m : {&first, &second}) {
            zvt_testenv::write_file(folder + "m.mov", "movie bytes");
            m->next_frames = 120;
            ASSERT_TRUE(m->open(wxString(folder + "m.mov")));
        }
        // Suspended from the start, so the thread leaves them alone.
        thread().toggle_task(&first);
        thread().toggle_task(&second);
        global_editor = create_toplevel<zvt_editor>();
    }
    void TearDown() override {
        // Both tasks are removed first, while thread() can still reach the cache; the editor
        // pointer is cleared only after the base tear-down.
        thread().remove_task(&first);
        thread().remove_task(&second);
        zvt_mediatest::TearDown();
        global_editor = nullptr;
    }
    zvt_compressthread& thread() { return cache->get_compressthread(); }
    zvt_compressionprogress& view() { return global_editor->get_compression_progress(); }
    // A command of kind 1 is what the view acts on as a release; the status test shows that a
    // command left at its default kind is a press and is ignored.
    void release(int id) {
        t_command command;
        command.command_id = float(id);
        command.kind = 1.0f;
        view().on_command(command);
    }

    zvt_registryscope registry;
    zvt_flatmovie first;
    zvt_flatmovie second;
};

TEST_F(compressionprogress_test, rows_follow_the_tasks_in_address_order_with_ids_from_100) {
    thread().add_task(&first, 0);
    thread().add_task(&second, 0);
    const auto rows = view().texts();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 100);
    EXPECT_EQ(rows[1].id, 101);
    EXPECT_EQ(rows[0].status, "Suspend");
    EXPECT_EQ(rows[0].progress, "");
    EXPECT_EQ(rows[0].name, first.get_file_name().GetFullPath());

    // Rows are ordered by media address, not by the order of add_task, so the lower of the two
    // pointers is row 0.
    zvt_cached_media* lower = std::min<zvt_cached_media*>(&first, &second);
    view().update_progress(lower, 120, 37);
    // Progress reads as a space, frames done, a slash and the total: 37 of 120 gives " 37/120",
    // and the status stays as it was until done equals total.
    EXPECT_EQ(view().texts()[0].progress, " 37/120");
    EXPECT_EQ(view().texts()[0].status, "Suspend");
    view().update_progress(lower, 120, 120);
    EXPECT_EQ(view().texts()[0].status, "Done");
    view().update_progress(&second == lower ? &first : &second, 50, 1);
    EXPECT_EQ(view().texts()[1].progress, " 1/50");

    // A copy handed over from another thread changes nothing.
    std::thread([&] { view().sync_tasks({}); }).join();
    EXPECT_EQ(view().texts().size(), 2u);
    // Syncing with the thread's own copy rebuilds row 0 from its task, so the "Done" set by the
    // progress call goes back to the task's "Suspend".
    view().sync_tasks(thread().copy_tasks());
    EXPECT_EQ(view().texts()[0].status, "Suspend") << "every sync rebuilds the rows";
}

TEST_F(compressionprogress_test, a_status_press_flips_the_row_and_the_task) {
    thread().add_task(&first, 0);
    zvt_cached_media* media = &first;
    ASSERT_TRUE(thread().copy_tasks()[media].suspended);
    release(100);
    // After the first release the row shows "(Suspended)" while the task is already running; after
    // the second it shows "Running" while the task is suspended again.
    EXPECT_EQ(view().texts()[0].status, "(Suspended)");
    EXPECT_FALSE(thread().copy_tasks()[media].suspended) << "row and task disagree until the next press";
    release(100);
    EXPECT_EQ(view().texts()[0].status, "Running");
    EXPECT_TRUE(thread().copy_tasks()[media].suspended);
    t_command press;
    press.command_id = 100.0f;
    view().on_command(press);
    EXPECT_EQ(view().texts()[0].status, "Running") << "only a release acts";
    // Id 105 has no row, since only 100 exists; nothing is checked beyond the call returning.
    release(105);
}

TEST_F(compressionprogress_test, thirty_rows_scroll_by_what_exceeds_the_view) {
    std::vector<std::unique_ptr<zvt_flatmovie>> movies;
    zvt_compressthread::task_map tasks;
    for (int i = 0; i < 30; ++i) {
        movies.push_back(std::make_unique<zvt_flatmovie>());
        // The movies are never opened: the view needs only task entries keyed by media pointer,
        // each with a total.
        tasks[movies.back().get()].total_frames = 10;
    }
    view().sync_tasks(tasks);
    view().get_scrollbar().set_value(0.0f);
    // With thirty rows, scrollbar 0 shifts the list by the rows beyond the view times 1.2: (30 −
    // 23.333332) × 1.2 ≈ 8.0. Scrollbar 1 shifts it by nothing.
    EXPECT_FLOAT_EQ(view().list_shift(), (30.0f - 23.333332f) * 1.2f);
    view().get_scrollbar().set_value(1.0f);
    EXPECT_FLOAT_EQ(view().list_shift(), 0.0f);
    // Erasing the first ten tasks leaves twenty rows, fewer than the view holds, so the shift is
    // zero even at scrollbar 0.
    tasks.erase(tasks.begin(), std::next(tasks.begin(), 10));
    view().sync_tasks(tasks);
    view().get_scrollbar().set_value(0.0f);
    EXPECT_FLOAT_EQ(view().list_shift(), 0.0f) << "20 rows fit";
    view().draw();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The view is emptied while the movies in the vector still exist.
    view().sync_tasks({});
}

} // namespace
