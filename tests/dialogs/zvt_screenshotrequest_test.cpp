// The screenshot command on a real render widget: the folder is asked for
// until one is chosen, then each use asks for one screenshot.
#include "dialogs/zvt_screenshotrequest.h"

#include "zvt_rendertest.h"
#include "zvt_scriptedanswerer.h"

#include <gtest/gtest.h>

namespace {

// zvt_rendertest supplies the render widget; the scripted answerer stands in for the folder
// chooser while the fixture lives.
class screenshotrequest_test : public zvt_rendertest {
protected:
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

} // namespace

TEST_F(screenshotrequest_test, TheFolderIsAskedForUntilChosenThenEachUseRequestsOneScreenshot) {
    // A default-constructed answer, with chosen left unset, makes request return false and request
    // no screenshot.
    answers.folder_answers.push_back(zvt_questions::file_answer());
    EXPECT_FALSE(zvt_screenshotrequest::request(*render, nullptr));
    EXPECT_FALSE(render->is_screenshot_requested());
    ASSERT_EQ(answers.folders.size(), 1u);
    EXPECT_EQ(answers.folders[0].message, "Select directory for screenshot");

    zvt_questions::file_answer chosen;
    chosen.chosen = true;
    chosen.paths.Add("/srv/shots");
    answers.folder_answers.push_back(chosen);
    // The folder is asked for again because none was chosen; the chosen path is kept with a
    // trailing slash added.
    EXPECT_TRUE(zvt_screenshotrequest::request(*render, nullptr));
    EXPECT_EQ(answers.folders.size(), 2u) << "a cancelled chooser asks again";
    EXPECT_EQ(render->get_screenshot_folder(), "/srv/shots/");
    EXPECT_TRUE(render->is_screenshot_requested());

    // With a folder kept, no chooser is shown and the request stays pending.
    EXPECT_TRUE(zvt_screenshotrequest::request(*render, nullptr));
    EXPECT_EQ(answers.folders.size(), 2u) << "the folder is asked for once";
    // Taking the request with number 7 builds the file name from the folder and that number, and
    // clears the request, so two uses before it give one screenshot.
    EXPECT_EQ(render->take_screenshot_request(7), wxString("/srv/shots/zvt_screenshot_7.jpg"));
    EXPECT_FALSE(render->is_screenshot_requested()) << "two uses before a draw: one screenshot";
}
