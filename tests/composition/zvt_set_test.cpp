#include "composition/zvt_set.h"
#include "zvt_registryscope.h"

#include "zvt_logcapture.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const char* const two_patches =
    "<ZentravisSet_V2_0>"
    "<ZentravisPatch_V2_0 number=\"0\"><Track PreviewPic=\"abc\"/></ZentravisPatch_V2_0>"
    "<Other/>"
    "<ZentravisPatch_V2_0 number=\"1\"/>"
    "</ZentravisSet_V2_0>";

// A fresh run: its own settings, a set in a registry, file dialogs answered
// from a script, error lines recorded.
class set_test : public testing::Test {
protected:
    void SetUp() override {
        set = std::make_unique<zvt_set>(0);
        zvt_testenv::write_file(file("two.zvs"), two_patches);
    }
    std::string file(const std::string& name) const { return folder + "/" + name; }

    zvt_tempresources resources{"set"};
    std::string folder = zvt_testenv::make_temp_dir("sets");
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    zvt_logcapture log{true};
    zvt_registryscope registry;
    // Dies first: a widget must go before its registry.
    std::unique_ptr<zvt_set> set;
};

TEST_F(set_test, a_set_file_keeps_every_patch_through_load_and_save) {
    ASSERT_TRUE(set->load_file(file("two.zvs")));
    EXPECT_EQ(set->get_patch_count(), 2u) << "only patch elements are read";
    answers.choose(file("copy.zvs"));
    ASSERT_TRUE(set->save_as());
    EXPECT_EQ(zvt_testenv::read_file(file("copy.zvs")), "<ZentravisSet_V2_0>\n"
                                                        "    <ZentravisPatch_V2_0 number=\"0\">\n"
                                                        "        <Track PreviewPic=\"abc\" />\n"
                                                        "    </ZentravisPatch_V2_0>\n"
                                                        "    <ZentravisPatch_V2_0 number=\"1\" />\n"
                                                        "</ZentravisSet_V2_0>\n");
}

TEST_F(set_test, import_appends_load_replaces_and_new_empties) {
    ASSERT_TRUE(set->load_file(file("two.zvs")));
    answers.choose(file("two.zvs"));
    ASSERT_TRUE(set->open_file());
    EXPECT_EQ(set->get_patch_count(), 4u);
    ASSERT_TRUE(set->load_file(file("two.zvs")));
    EXPECT_EQ(set->get_patch_count(), 2u);
    set->clear_patches();
    EXPECT_EQ(set->get_patch_count(), 0u);
}

TEST_F(set_test, another_format_version_is_refused_and_a_cancelled_load_restores_the_patches) {
    ASSERT_TRUE(set->load_file(file("two.zvs")));
    zvt_testenv::write_file(file("old.zvs"), "<ZentravisSet_V1_0><ZentravisPatch_V2_0/></ZentravisSet_V1_0>");
    answers.choose(file("old.zvs"));
    EXPECT_FALSE(set->open_file_or_restore());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "Version should be ZentravisSet_V2_0 element not found\nCannot load set, maybe wrong version?");
    EXPECT_EQ(set->get_patch_count(), 2u) << "the previous patches come back";

    answers.cancel_file();
    EXPECT_FALSE(set->open_file_or_restore());
    EXPECT_EQ(set->get_patch_count(), 2u);
}

} // namespace
