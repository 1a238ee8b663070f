/*
 * Checks that the drop target tells set files by their file name alone, and that dropping one
 * loads it into the global set. The fixture writes a one-patch set file into a temporary folder
 * and points global_set at its own empty set. It installs a scripted answerer, so each question
 * the drop asks is answered from a queued reply. Dropping onto unsaved patches must ask first, and
 * the queued reply decides whether the file replaces them.
 */
#include "composition/zvt_set.h"
#include "app/zvt_droptarget.h"
#include "core/zvt_globals.h"
#include "zvt_registryscope.h"

#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(droptarget, only_the_file_name_makes_a_set_file) {
    struct name_case {
        const char* path;
        bool set;
    };
    for (name_case c : {name_case{"/shows/tour.zvs", true},
                        {"/shows/tour.zvs.bak", true},
                        {"tour.zvs", true},
                        {"/shows/tour.zvs.d/picture.jpg", false},
                        {"/a.zvs/b/movie.avi", false},
                        {"/shows/TOUR.ZVS", false},
                        {"/shows/picture.jpg", false}})
        EXPECT_EQ(zvt_droptarget::is_set_file(c.path), c.set) << c.path;
}

// A run with a set and a set file of one patch, every question answered
// from a script.
class droptarget_test : public testing::Test {
protected:
    droptarget_test() {
        zvt_testenv::write_file(folder + "/tour.zvs",
                                "<ZentravisSet_V2_0><ZentravisPatch_V2_0 n=\"1\"/></ZentravisSet_V2_0>");
        // The drop is checked through this set's patch count and file, so it must be the global
        // one while the test runs.
        global_set = set.get();
    }
    // The destructor body runs before the members are destroyed, so global_set is cleared while
    // the set still exists.
    ~droptarget_test() override { global_set = nullptr; }

    zvt_tempresources resources{"droptarget"};
    zvt_scriptedanswerer answers;
    // Declared after answers, so it is built after the answerer and removed before it.
    zvt_questions::scoped_answerer installed{answers};
    std::string folder = zvt_testenv::make_temp_dir("drops");
    zvt_registryscope registry;
    std::unique_ptr<zvt_set> set = std::make_unique<zvt_set>(0);
    zvt_droptarget target;
};

TEST_F(droptarget_test, a_dropped_set_file_is_loaded_and_a_folder_named_like_one_is_not) {
    wxArrayString names;
    names.Add(folder + "/tour.zvs.d/picture.jpg");
    // The folder named like a set comes first, so a mistaken load of the picture would ask about
    // it before the real file.
    names.Add(folder + "/tour.zvs");
    EXPECT_FALSE(target.OnDropFiles(10, 10, names));
    EXPECT_EQ(set->get_patch_count(), 1u);
    EXPECT_EQ(set->get_current_file().GetFullPath(), folder + "/tour.zvs");
    EXPECT_TRUE(answers.files.empty()) << "the picture in the folder was taken for a set";
}

// Mended: a set file dropped over patches no file keeps replaced them
// unasked. No, the default, keeps them; Yes loads the file.
TEST_F(droptarget_test, a_set_file_dropped_over_unsaved_patches_asks_first) {
    set->add_patch(0);
    set->add_patch(0);
    ASSERT_TRUE(set->holds_unsaved_work());
    wxArrayString names;
    names.Add(folder + "/tour.zvs");
    // Queued before the drop, because the question is asked during OnDropFiles.
    answers.message_answers.push_back(wxNO);
    target.OnDropFiles(10, 10, names);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].message, "Discard the unsaved changes of the set?");
    EXPECT_EQ(set->get_patch_count(), 2u);

    // The same drop again: Yes lets the one-patch file replace the two patches, so the count falls
    // from 2 to 1.
    answers.message_answers.push_back(wxYES);
    target.OnDropFiles(10, 10, names);
    EXPECT_EQ(set->get_patch_count(), 1u);
    EXPECT_EQ(set->get_current_file().GetFullPath(), folder + "/tour.zvs");
}

} // namespace
