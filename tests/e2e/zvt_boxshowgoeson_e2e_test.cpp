// End-to-end: a message box of the program does not stop the show. A movie
// plays on the output window; while the "Error" box of a failed open and
// the "Not saved" box of a failed save are up, the paints go on (the
// program sends the movie's position with each), the output window shows
// new pictures and so does the main window.
#include "zvt_e2emovieshow.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Paints seen while a box is up that tell the frame loop runs: a stopped
// loop sends none.
constexpr int paints_wanted = 5;
// What a slow machine (two busy cores, software OpenGL) needs for them.
constexpr int paints_bound_ms = 8000;

class boxshowgoeson_e2e : public zvt_e2emovieshow {
protected:
    boxshowgoeson_e2e() : zvt_e2emovieshow("boxshowgoeson") {}

    // Types the path into the set's file dialog, as the operator does, and
    // answers it.
    void choose_set_file(const std::string& path) {
        const Window dialog =
            display.wait_for_window(program.pid(), "Please Select a Set File ", start_bound_ms);
        ASSERT_NE(dialog, 0u) << "no file dialog; stderr:\n" << program.error_output();
        ASSERT_TRUE(display.type(dialog, "ctrl+a"));
        ASSERT_TRUE(display.type_text(dialog, path));
        ASSERT_TRUE(display.answer(dialog, "Return"));
    }

    // The box with the title, left up while the show is watched; then
    // answered.
    void expect_show_goes_on_under(Window main, const std::string& title) {
        const Window box = display.wait_for_window(program.pid(), title, start_bound_ms);
        ASSERT_NE(box, 0u) << "no \"" << title << "\" box; stderr:\n" << program.error_output();
        const Window output =
            display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms);
        ASSERT_NE(output, 0u);
        const Window output_canvas = display.largest_child(output);
        const Window main_canvas = display.largest_child(main);
        // The values the paints sent before the box came are not counted.
        paints_within(500);
        const std::vector<unsigned> output_before = display.pixels(output_canvas);
        const std::vector<unsigned> main_before = display.pixels(main_canvas);
        ASSERT_FALSE(output_before.empty());
        ASSERT_FALSE(main_before.empty());
        const int paints = paints_within(paints_bound_ms, paints_wanted);
        EXPECT_TRUE(display.is_mapped(box)) << "the box was answered by no one";
        EXPECT_GE(paints, paints_wanted) << "the paints stopped while the box was up";
        EXPECT_TRUE(display.pixels(output_canvas) != output_before) << "the output stood still under the box";
        EXPECT_TRUE(display.pixels(main_canvas) != main_before)
            << "the main window stood still under the box";
        ASSERT_TRUE(display.answer(box, "Return"));
    }

    std::string folder = zvt_testenv::make_temp_dir("e2e_boxshowgoeson") + "/";
};

TEST_F(boxshowgoeson_e2e, TheMoviePlaysOnWhileTheErrorBoxOfAFailedOpenIsUp) {
    zvt_testenv::write_file(folder + "garbage.zvs", "garbage");
    const Window main = start_playing(6);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(display.type(main, "ctrl+l"));
    choose_set_file(folder + "garbage.zvs");
    ASSERT_FALSE(HasFatalFailure());
    expect_show_goes_on_under(main, "Error");
    ASSERT_FALSE(HasFatalFailure());
    close_and_wait(main, false);
}

TEST_F(boxshowgoeson_e2e, TheMoviePlaysOnWhileTheNotSavedBoxIsUp) {
    // A file without write permission is kept as it is, for any user. No
    // other name in the folder begins with its own, so whatever the file
    // dialog offers to complete the name typed leaves it as it is.
    const std::string kept = folder + "kept.zvs";
    zvt_testenv::write_file(kept, "kept");
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const Window main = start_playing(6);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(display.type(main, "ctrl+s"));
    choose_set_file(kept);
    ASSERT_FALSE(HasFatalFailure());
    const Window replace = display.wait_for_window(program.pid(), "Replace File", start_bound_ms);
    ASSERT_NE(replace, 0u) << "no question before the file is replaced";
    ASSERT_TRUE(display.answer(replace, "alt+y"));
    expect_show_goes_on_under(main, "Not saved");
    ASSERT_FALSE(HasFatalFailure());
    close_and_wait(main, false);
    EXPECT_EQ(zvt_testenv::read_file(kept), "kept");
}

} // namespace
