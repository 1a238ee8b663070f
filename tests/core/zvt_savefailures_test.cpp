// Save failures reach the operator in a "Not saved" box: one of its own
// when a single save fails, one for a whole batch of saves (the exit, Save
// All) listing each failure with its document, path and reason.
#include "core/zvt_errorreport.h"
#include "core/zvt_savefailures.h"

#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const wxString settings_failure = "Could not save settings /data/config/config.xml: No space left on device";
const wxString bank_failure =
    "Could not save preload /data/preload/default.zvtpreload: No space left on device";
const wxString set_failure = "Cannot save set /data/config/.lastset.zvs: No space left on device";

class savefailures_test : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zvt_testenv::gui_available())
            << "the boxes are shown on the GUI thread of a running toolkit";
    }

    std::vector<wxString> shown() const {
        std::vector<wxString> texts;
        for (const zvt_questions::message_request& each : answers.messages) {
            EXPECT_EQ(each.caption, "Not saved");
            texts.push_back(each.message);
        }
        return texts;
    }

    zvt_tempresources resources{"savefailures"};
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering{answers};
};

TEST_F(savefailures_test, the_failures_of_a_batch_come_in_one_box_at_its_end_each_with_path_and_reason) {
    {
        zvt_savefailures exit;
        report_save_failure(settings_failure);
        {
            // Save All within it, or a save that saves others.
            zvt_savefailures inner;
            report_save_failure(bank_failure);
        }
        report_save_failure(set_failure);
        EXPECT_TRUE(answers.messages.empty()) << "nothing is shown before the batch ends";
    }
    const std::vector<wxString> expected = {"3 documents were not saved:\n\n" + settings_failure + "\n\n" +
                                            bank_failure + "\n\n" + set_failure};
    EXPECT_EQ(shown(), expected);
}

TEST_F(savefailures_test, a_batch_of_one_failure_shows_it_alone_and_one_without_failures_shows_nothing) {
    { zvt_savefailures nothing_failed; }
    EXPECT_TRUE(answers.messages.empty());
    {
        zvt_savefailures one_failed;
        report_save_failure(bank_failure);
    }
    // Outside a batch each failure has its box at once.
    report_save_failure(settings_failure);
    report_save_failure(set_failure);
    const std::vector<wxString> expected = {bank_failure, settings_failure, set_failure};
    EXPECT_EQ(shown(), expected);
}

} // namespace
