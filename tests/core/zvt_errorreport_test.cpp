/*
 * Tests report_error, which logs each report and keeps three values in the config store under
 * /stability/: a count of repeats of the last text, a count of all reports, and the last text. The
 * fifth identical report in a row carries a repeat notice and later ones are dropped; the eleventh
 * report carries a stop notice and later ones are dropped. Each fixture test gets its own store
 * with the counters reset and a log window in front of a recorder; the last test runs with no
 * window.
 */
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"

#include "zvt_logcapture.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace {

using lines = std::vector<wxString>;

// Appended to the fifth identical report in a row.
const char* const repeat_notice = " (last message repeated more than 4 times)";
// Appended to the eleventh report overall, after any repeat notice.
const char* const stop_notice = " / reported 10 errors, stop reporting now";

// A run of the program as far as errors go: its own settings with the
// counters as start-up resets them, and the log window in front of a
// recorder.
class errorreport_test : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zvt_testenv::gui_available()) << "the log window needs the display of the test command";
        store->set_int("/stability/", "lasterrcount", 0);
        store->set_int("/stability/", "allerrcount", 0);
        // The starting text; the non-verbose test checks that it is left unchanged.
        store->set_string("/stability/", "lasterror", "noerror");
        log = std::make_unique<zvt_logcapture>(true);
    }

    // The default of -1 keeps a missing key apart from a stored zero.
    int counter(const char* name) { return store->get_int("/stability/", name, -1); }
    wxString last_error() { return store->get_string("/stability/", "lasterror", "(none)"); }

    // Declared before the store, so it is built first and destroyed last.
    zvt_tempresources resources{"errorreport"};
    Singleton<zvt_config>::scoped store;
    std::unique_ptr<zvt_logcapture> log;
};

TEST_F(errorreport_test, identical_reports_are_damped_after_five) {
    for (int i = 0; i < 7; ++i)
        report_error("disk full");
    lines expected(4, "disk full");
    expected.push_back(wxString("disk full") + repeat_notice);
    EXPECT_EQ(log->lines(), expected);
    EXPECT_EQ(counter("lasterrcount"), 6);
    EXPECT_EQ(counter("allerrcount"), 7);
    EXPECT_EQ(last_error(), "disk full");
    EXPECT_FALSE(error_report_active);
}

TEST_F(errorreport_test, a_different_report_starts_a_new_run) {
    for (const char* text : {"A", "A", "B", "A"})
        report_error(text);
    EXPECT_EQ(log->lines(), (lines{"A", "A", "B", "A"}));
    // The last report, A, differs from B before it, so the repeat count starts again at zero.
    EXPECT_EQ(counter("lasterrcount"), 0);
    EXPECT_EQ(counter("allerrcount"), 4);
}

TEST_F(errorreport_test, reporting_stops_after_ten_errors) {
    lines expected;
    for (int i = 1; i <= 12; ++i) {
        wxString text = wxString::Format("error %d", i);
        report_error(text);
        if (i <= 10)
            expected.push_back(text);
        if (i == 11)
            expected.push_back(text + stop_notice);
    }
    EXPECT_EQ(log->lines(), expected);
    EXPECT_EQ(counter("allerrcount"), 12);
    EXPECT_EQ(last_error(), "error 12");
}

TEST_F(errorreport_test, the_fifth_repeat_as_the_eleventh_report_carries_both_notices) {
    // Six distinct reports and five "same" make eleven, so the eleventh is also the fifth
    // identical one.
    for (int i = 1; i <= 6; ++i)
        report_error(wxString::Format("other %d", i));
    for (int i = 0; i < 5; ++i)
        report_error("same");
    ASSERT_EQ(log->lines().size(), 11u);
    EXPECT_EQ(log->lines().back(), wxString("same") + repeat_notice + stop_notice);
}

TEST_F(errorreport_test, counters_at_the_largest_int_stay_there) {
    const int largest = std::numeric_limits<int>::max();
    store->set_int("/stability/", "allerrcount", largest);
    store->set_int("/stability/", "lasterrcount", largest);
    store->set_string("/stability/", "lasterror", "full");
    // Both counters stay at the largest int instead of wrapping, and nothing is logged because the
    // total is long past ten.
    report_error("full");
    report_error("full");
    EXPECT_EQ(counter("allerrcount"), largest);
    EXPECT_EQ(counter("lasterrcount"), largest);
    EXPECT_TRUE(log->lines().empty()) << "far past the report limit";
}

TEST_F(errorreport_test, nothing_is_logged_or_counted_when_not_verbose) {
    store->set_bool("/stability/", "verbose", false);
    report_error("ignored");
    report_error("ignored");
    EXPECT_TRUE(log->lines().empty());
    EXPECT_EQ(counter("lasterrcount"), 0);
    EXPECT_EQ(counter("allerrcount"), 0);
    EXPECT_EQ(last_error(), "noerror");
}

TEST_F(errorreport_test, percent_signs_are_logged_as_they_stand) {
    // The text holds printf directives that must reach the log and the window literally.
    report_error("cannot open %s at 100% (%d)");
    EXPECT_EQ(log->lines(), (lines{"cannot open %s at 100% (%d)"}));
    EXPECT_NE(log->window_text().Find("cannot open %s at 100% (%d)"), wxNOT_FOUND);
}

// Without the store's lock around the read-compare-write, reports racing on
// other threads lose counts.
TEST_F(errorreport_test, reports_from_several_threads_are_all_counted) {
    const int threads = 8;
    const int reports = 200;
    std::vector<std::thread> reporters;
    for (int t = 0; t < threads; ++t)
        reporters.emplace_back([] {
            for (int i = 0; i < reports; ++i)
                report_error("shared failure");
        });
    for (auto& reporter : reporters)
        reporter.join();
    // 8 × 200 = 1600 reports, all with the same text, so the repeat count is 1599.
    EXPECT_EQ(counter("allerrcount"), threads * reports);
    EXPECT_EQ(counter("lasterrcount"), threads * reports - 1);
    // Deliver the worker lines the toolkit buffered to this test's window.
    wxLog::FlushActive();
    log->log_window().flush_queue();
    // Four plain lines and one carrying the notice, however the threads interleave.
    EXPECT_EQ(log->lines().size(), 5u);
}

TEST(errorreport_before_log_window, lines_go_to_stderr_and_are_counted) {
    zvt_tempresources resources("errorreport_early");
    Singleton<zvt_config>::scoped store;
    // No log window, so report_error falls back to standard error.
    zvt_logcapture log(false);
    testing::internal::CaptureStderr();
    report_error("too early");
    // The text plus a newline, and it is still counted below.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "too early\n");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(store->get_int("/stability/", "allerrcount", -1), 1);
}

} // namespace
