// What the operator asked for and that failed reaches them in one "Error"
// box when the request ends, each failure with its file and reason; what the
// program meets by itself, also while a request's dialog lets the frame
// loop run, stays in the log.
#include "core/zvt_errorreport.h"
#include "core/zvt_requestfailures.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include "zvt_logcapture.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace {

const wxString pipe_open_failure =
    "Cannot load set /home/op/pipe.zvs: /home/op/pipe.zvs is not a regular file";
const wxString bank_open_failure = "Could not load preload /home/op/a.zvtpreload: No such file or directory";

class requestfailures_test : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zvt_testenv::gui_available())
            << "the boxes are shown on the GUI thread of a running toolkit";
        // The operator switched the log off: what they asked for is told all
        // the same.
        Singleton<zvt_config>::scoped store;
        store->set_bool("/stability/", "verbose", false);
    }

    std::vector<wxString> shown() const {
        std::vector<wxString> texts;
        for (const zvt_questions::message_request& each : answers.messages) {
            EXPECT_EQ(each.caption, "Error");
            texts.push_back(each.message);
        }
        return texts;
    }

    zvt_tempresources resources{"requestfailures"};
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering{answers};
};

TEST_F(requestfailures_test,
       the_failures_of_a_request_come_in_one_box_at_its_end_and_the_programs_own_stay_out) {
    {
        zvt_requestfailures show_file;
        report_error(pipe_open_failure);
        {
            // The file dialog's paints: OSC and devices at work.
            zvt_requestfailures::unasked paint;
            report_error("not opening /osc/asked.png  / file not found ");
            {
                // A drop on the canvas while the dialog is up.
                zvt_requestfailures drop;
                report_error(bank_open_failure);
            }
        }
        // A reader and its caller telling the same.
        report_error(pipe_open_failure);
        EXPECT_TRUE(answers.messages.empty()) << "nothing is shown before the request ends";
    }
    const std::vector<wxString> expected = {"2 of the files asked for failed:\n\n" + pipe_open_failure +
                                            "\n\n" + bank_open_failure};
    EXPECT_EQ(shown(), expected);

    answers.messages.clear();
    report_error("Could not load playlist at start");
    { zvt_requestfailures nothing_failed; }
    {
        zvt_requestfailures one_failed;
        report_error(bank_open_failure);
    }
    EXPECT_EQ(shown(), std::vector<wxString>{bank_open_failure}) << "a failure alone stands as it is";
}

// A folder of broken pictures imported at once, in a run that has used up
// the error report's lines and with the log off: one box that fits the
// screen, and the log window it names lists every entry.
TEST_F(requestfailures_test, a_flood_of_failures_gives_one_box_and_the_log_window_lists_every_one) {
    zvt_logcapture log(true);
    for (int i = 0; i < 12; ++i)
        report_error(wxString::Format("error %d of the run", i));
    std::vector<wxString> entries;
    for (int i = 0; i < 25; ++i)
        entries.push_back(wxString::Format("not opening /home/op/p%d.png  / cannot open image format ", i));
    {
        zvt_requestfailures import_clips;
        for (const wxString& entry : entries)
            report_error(entry);
    }
    ASSERT_EQ(shown().size(), 1u);
    const wxString text = shown()[0];
    EXPECT_TRUE(text.StartsWith("25 of the files asked for failed:\n\nnot opening /home/op/p0.png ")) << text;
    EXPECT_NE(text.Find("/home/op/p9.png"), wxNOT_FOUND);
    EXPECT_EQ(text.Find("/home/op/p10.png"), wxNOT_FOUND);
    EXPECT_TRUE(text.EndsWith("\n\n... and 15 more, listed in the Error and Log Window.")) << text;
    const wxString listed = log.window_text();
    EXPECT_NE(listed.Find("25 of the files asked for failed:"), wxNOT_FOUND) << listed;
    for (const wxString& entry : entries)
        EXPECT_NE(listed.Find(entry + "\n"), wxNOT_FOUND) << entry << " is not in the log window:\n"
                                                          << listed;
    EXPECT_EQ(listed.Find("error 0 of the run"), wxNOT_FOUND) << "the log was off";

    answers.messages.clear();
    {
        zvt_requestfailures ten_failed;
        for (std::size_t i = 0; i < 10; ++i)
            report_error(entries[i]);
    }
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].Find("more"), wxNOT_FOUND) << "a box that lists all says nothing of the log";
}

// Work done later on the operator's word (a screenshot in the next paint)
// is told once the paint is over, failures until then together; one that
// comes while that box is up comes in a box of its own once the operator
// answered.
TEST_F(requestfailures_test, what_is_told_later_comes_at_once_and_each_failure_once) {
    class told_while_up : public zvt_scriptedanswerer {
    public:
        int message_box(const zvt_questions::message_request& request) override {
            if (messages.empty())
                zvt_requestfailures::tell_later("Screenshot could not be written: /home/op/shots/3.jpg");
            return zvt_scriptedanswerer::message_box(request);
        }
    } boxes;
    zvt_questions::scoped_answerer answering_up{boxes};
    zvt_requestfailures::tell_later(pipe_open_failure);
    zvt_requestfailures::tell_later(bank_open_failure);
    EXPECT_TRUE(boxes.messages.empty()) << "nothing is shown inside the paint";
    EXPECT_TRUE(zvt_testenv::wait_until([&] { return boxes.messages.size() >= 2; }, 5000));
    wxMilliSleep(100);
    wxTheApp->Yield(true);
    ASSERT_EQ(boxes.messages.size(), 2u);
    EXPECT_EQ(boxes.messages[0].message,
              "2 of the files asked for failed:\n\n" + pipe_open_failure + "\n\n" + bank_open_failure);
    EXPECT_EQ(boxes.messages[1].message, "Screenshot could not be written: /home/op/shots/3.jpg");
}

} // namespace
