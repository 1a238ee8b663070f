/*
 * Tests how the log window shows lines. Lines logged on the GUI thread appear at once. Lines from
 * other threads get a "(thread id) " prefix and wait in the window's queue until flush_queue is
 * called. Worker lines stop once more than a thousand lines are shown, status lines reach no log
 * target, and report_error on a worker thread is queued in the same way. Each test needs a
 * display, and the zvt_logcapture created in SetUp gives both the captured lines and the window's
 * text.
 */
#include "core/zvt_errorreport.h"
#include "core/zvt_logwindow.h"

#include "zvt_logcapture.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/thread.h>

#include <thread>
#include <vector>

namespace {

using lines = std::vector<wxString>;

class logwindow_test : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zvt_testenv::gui_available()) << "the log window needs the display of the test command";
        log = std::make_unique<zvt_logcapture>(true);
    }

    // Logs the texts on a worker thread, in order, and gives that thread's
    // id; then lets the toolkit hand on what it buffered, as the event loop
    // does when idle.
    static wxThreadIdType log_on_worker(const std::vector<wxString>& texts) {
        wxThreadIdType id = 0;
        std::thread worker([&] {
            // id is written inside the worker and read after join, which orders the write before
            // the read.
            id = wxThread::GetCurrentId();
            for (const wxString& text : texts)
                wxLogError("%s", text);
        });
        worker.join();
        // This hands on the toolkit's own buffer; the tests then check that the lines still wait
        // for flush_queue.
        wxLog::FlushActive();
        return id;
    }

    static void log_on_gui_thread(int count) {
        for (int i = 0; i < count; ++i)
            wxLogError("gui line %d", i);
    }

    std::unique_ptr<zvt_logcapture> log;
};

TEST_F(logwindow_test, worker_lines_wait_for_the_flush_and_carry_the_thread_prefix) {
    wxThreadIdType id = log_on_worker({"first from worker", "second from worker"});
    // wxLog::FlushActive alone must not bring worker lines into the window.
    EXPECT_TRUE(log->lines().empty());
    EXPECT_EQ(log->window_text().Find("from worker"), wxNOT_FOUND);

    log->log_window().flush_queue();
    // The prefix prints the thread id as an unsigned long, so the test builds the same text.
    wxString prefix = wxString::Format("(thread %lu) ", static_cast<unsigned long>(id));
    EXPECT_EQ(log->lines(), (lines{prefix + "first from worker", prefix + "second from worker"}));
    EXPECT_NE(log->window_text().Find(prefix + "second from worker"), wxNOT_FOUND);

    // The first flush emptied the queue, so this one adds nothing.
    log->log_window().flush_queue();
    EXPECT_EQ(log->lines().size(), 2u);
}

// A busy event loop is never idle: the paint's flush alone brings the lines
// of any thread, in the order they were logged.
TEST_F(logwindow_test, worker_lines_reach_the_window_at_the_next_flush_without_idle_time) {
    std::vector<wxString> logged;
    for (int worker = 0; worker < 8; ++worker) {
        // Each thread is joined before the next one starts, which fixes the order the window must
        // keep.
        std::thread([worker] { wxLogError("unplug %d", worker); }).join();
        logged.push_back(wxString::Format("unplug %d", worker));
    }
    log->log_window().flush_queue();
    ASSERT_EQ(log->lines().size(), logged.size());
    for (std::size_t i = 0; i < logged.size(); ++i)
        EXPECT_TRUE(log->lines()[i].EndsWith(") " + logged[i])) << log->lines()[i];
}

TEST_F(logwindow_test, gui_thread_lines_are_shown_at_once) {
    wxLogError("right now");
    EXPECT_EQ(log->lines(), (lines{"right now"}));
    EXPECT_NE(log->window_text().Find("right now"), wxNOT_FOUND);
}

TEST_F(logwindow_test, worker_lines_stop_after_more_than_a_thousand_shown) {
    // 999 GUI lines plus one worker line make exactly 1000 shown.
    log_on_gui_thread(999);
    log_on_worker({"worker at 1000"});
    log->log_window().flush_queue();
    ASSERT_EQ(log->lines().size(), 1000u);
    EXPECT_TRUE(log->lines().back().EndsWith("worker at 1000"));

    // 1000 shown: one more flush still shows the whole queue.
    log_on_worker({"worker at 1001", "worker at 1002"});
    log->log_window().flush_queue();
    // With 1000 shown the limit has not yet been passed, so both queued lines appear and the count
    // becomes 1002.
    ASSERT_EQ(log->lines().size(), 1002u);

    // Now 1002 lines are shown, which is over a thousand, so this worker line is dropped while GUI
    // lines still appear.
    log_on_worker({"worker past the limit"});
    log->log_window().flush_queue();
    wxLogError("gui past the limit");
    EXPECT_EQ(log->lines().size(), 1003u);
    EXPECT_EQ(log->lines().back(), "gui past the limit");
    EXPECT_EQ(log->window_text().Find("worker past the limit"), wxNOT_FOUND);
}

TEST_F(logwindow_test, status_lines_reach_no_log_target) {
    // A status line must appear neither in the captured lines nor in the window, even after both
    // flushes.
    log_status("status text");
    wxLog::FlushActive();
    log->log_window().flush_queue();
    EXPECT_TRUE(log->lines().empty());
    EXPECT_EQ(log->window_text().Find("status text"), wxNOT_FOUND);
}

TEST_F(logwindow_test, report_error_on_a_worker_thread_is_queued_with_the_prefix) {
    // report_error counts in the store: give it a folder of its own.
    zvt_tempresources resources("logwindow");
    wxThreadIdType id = 0;
    std::thread worker([&] {
        id = wxThread::GetCurrentId();
        report_error("worker failure");
    });
    worker.join();
    wxLog::FlushActive();
    // A report from a worker thread waits in the queue like any other worker line.
    EXPECT_TRUE(log->lines().empty());
    log->log_window().flush_queue();
    EXPECT_EQ(log->lines(),
              (lines{wxString::Format("(thread %lu) worker failure", static_cast<unsigned long>(id))}));
}

} // namespace
