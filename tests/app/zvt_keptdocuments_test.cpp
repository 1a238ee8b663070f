// The documents a run keeps for the next one: a kept copy that does not load
// at start is set aside as ".1", with a report of why and where, so the
// exit writes a new copy beside it instead of over it.
#include "app/zvt_keptdocuments.h"

#include "core/zvt_config.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "mapping/zvt_keystone2.h"
#include "mapping/zvt_outputcorrection.h"

#include "zvt_gltestcontext.h"
#include "zvt_registryscope.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class keptdocuments_test : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        store->set_bool("/stability/", "verbose", true);
        fs::create_directories(resources.path() + "config");
        keystone2 = std::make_unique<zvt_keystone2>();
        correction = std::make_unique<zvt_outputcorrection>();
    }
    void TearDown() override {
        keystone2.reset();
        correction.reset();
    }

    zvt_keptdocuments kept() const { return zvt_keptdocuments(keystone2.get(), correction.get(), nullptr); }

    zvt_tempresources resources{"keptdocuments"};
    Singleton<zvt_config>::scoped store;
    zvt_registryscope registry;
    std::unique_ptr<zvt_keystone2> keystone2;
    std::unique_ptr<zvt_outputcorrection> correction;
};

TEST_F(keptdocuments_test, a_kept_copy_that_does_not_load_is_set_aside_before_the_exit_writes_anew) {
    const std::string warp = zvt_keptdocuments::kept_path("keystone2.zvtkeystone2").utf8_string();
    const std::string correction_copy = zvt_keptdocuments::kept_path("keystone.zvtkeystone").utf8_string();
    const std::string damaged = "<ZentravisKeystone2File Version=\"1735\"><Keystone2Element";
    zvt_testenv::write_file(warp, damaged);
    ASSERT_EQ(mkfifo(correction_copy.c_str(), 0600), 0);

    kept().restore();
    EXPECT_EQ(zvt_testenv::read_file(warp + ".1"), damaged);
    EXPECT_TRUE(fs::is_fifo(correction_copy + ".1"));
    EXPECT_FALSE(fs::exists(warp));
    EXPECT_FALSE(fs::exists(correction_copy));
    EXPECT_EQ(store->get_string("/stability/", "lasterror", ""),
              correction_copy + " did not load; it is kept as " + correction_copy +
                  ".1, and the next exit writes it anew");
    EXPECT_EQ(store->get_int("/stability/", "allerrcount", 0), 4) << "two readers' reasons, two set aside";

    kept().keep();
    EXPECT_EQ(zvt_testenv::read_file(warp + ".1"), damaged) << "the exit writes beside it";
    TiXmlDocument written;
    EXPECT_TRUE(written.LoadFile(warp.c_str())) << written.ErrorDesc();
    EXPECT_TRUE(fs::is_regular_file(correction_copy));
    EXPECT_TRUE(fs::is_fifo(correction_copy + ".1"));

    // Copies that load stay where they are.
    store->set_int("/stability/", "allerrcount", 0);
    kept().restore();
    EXPECT_TRUE(fs::exists(warp));
    EXPECT_EQ(zvt_testenv::read_file(warp + ".1"), damaged);
    EXPECT_EQ(store->get_int("/stability/", "allerrcount", 0), 0);
}

TEST_F(keptdocuments_test, a_first_run_has_nothing_to_read_and_sets_nothing_aside) {
    kept().restore();
    EXPECT_FALSE(fs::exists(resources.path() + "config/.lastkeystone2.zvtkeystone2.1"));
    EXPECT_EQ(store->get_int("/stability/", "allerrcount", 0), 0);
}

// Another copy of the program on the same folder, started alongside, writes
// a kept copy where this one found none. This copy's exit asks before
// writing over it; No keeps it and writes this copy's beside it. A kept copy
// that is missing at the exit, or that this run wrote itself, is written
// without a question.
TEST_F(keptdocuments_test, a_kept_copy_another_copy_wrote_where_none_was_found_is_asked_about) {
    const std::string warp = zvt_keptdocuments::kept_path("keystone2.zvtkeystone2").utf8_string();
    const std::string correction_copy = zvt_keptdocuments::kept_path("keystone.zvtkeystone").utf8_string();
    kept().restore();
    const std::string theirs = "<ZentravisKeystone2File Version=\"1735\"/>";
    zvt_testenv::write_file(warp, theirs);

    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering(answers);
    answers.message_answers = {wxNO};
    kept().keep();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].caption, "File changed by another program");
    EXPECT_TRUE(answers.messages[0].message.Contains(warp));
    EXPECT_EQ(zvt_testenv::read_file(warp), theirs);
    std::vector<std::string> aside;
    for (const fs::directory_entry& entry : fs::directory_iterator(resources.path() + "config"))
        if (entry.path().filename().string().find(".conflict-") != std::string::npos)
            aside.push_back(entry.path().string());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::path(aside[0]).filename().string().rfind(".lastkeystone2.conflict-", 0), 0u) << aside[0];
    TiXmlDocument ours;
    EXPECT_TRUE(ours.LoadFile(aside[0].c_str())) << ours.ErrorDesc();
    EXPECT_TRUE(fs::is_regular_file(correction_copy));

    kept().keep();
    EXPECT_EQ(answers.messages.size(), 1u) << "asked once; its own copies are no other program's";
    EXPECT_EQ(zvt_testenv::read_file(warp), theirs);
}

} // namespace
