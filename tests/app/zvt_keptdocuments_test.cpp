// The documents a run keeps for the next one: a kept copy that does not load
// at start is set aside as ".1", with a report of why and where, so the
// exit writes a new copy beside it instead of over it. An exit that finds
// the disk full lists every copy it could not keep in one box.
#include "app/zvt_keptdocuments.h"

#include "core/zvt_config.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "mapping/zvt_keystone2.h"
#include "mapping/zvt_outputcorrection.h"

#include "core/zvt_savefailures.h"

#include "zvt_gltestcontext.h"
#include "zvt_privatemounts.h"
#include "zvt_registryscope.h"
#include "zvt_scopedenv.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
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

// The kept copies read at start are the documents' content, not their
// files: Save As offers no kept name, so a name typed there ends with one
// extension.
TEST_F(keptdocuments_test, save_as_after_the_kept_documents_were_read_offers_no_kept_name) {
    kept().keep();
    keystone2 = std::make_unique<zvt_keystone2>();
    correction = std::make_unique<zvt_outputcorrection>();
    kept().restore();
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering(answers);
    const std::string folder = zvt_testenv::make_temp_dir("keptsaveas") + "/";
    const std::pair<zvt_filesaveable*, const char*> documents[] = {
        {keystone2.get(), ".zvtkeystone2"}, {&correction->get_document(), ".zvtkeystone"}};
    for (const auto& [document, extension] : documents) {
        SCOPED_TRACE(extension);
        answers.files.clear();
        answers.choose(folder + "pl_b");
        ASSERT_TRUE(document->save_as());
        ASSERT_EQ(answers.files.size(), 1u);
        EXPECT_EQ(answers.files[0].default_file, "");
        EXPECT_FALSE(answers.files[0].default_dir.Contains("config")) << answers.files[0].default_dir;
        EXPECT_EQ(document->get_current_file().GetFullPath(), folder + "pl_b" + extension);
        EXPECT_TRUE(wxFileExists(folder + "pl_b" + extension));
    }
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

// Every file below the folder with its content.
std::map<std::string, std::string> files_below(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = zvt_testenv::read_file(entry.path().string());
    return files;
}

// The operator's folder on a small disk of the test's own (root only), kept
// once with room, then full.
class full_disk_keptdocuments_test : public keptdocuments_test {
protected:
    void SetUp() override {
        keptdocuments_test::SetUp();
        if (!HasFatalFailure() && !mounts.ready())
            GTEST_SKIP() << "no mounts of the test's own: " << mounts.why();
    }

    zvt_privatemounts mounts;
};

TEST_F(full_disk_keptdocuments_test, an_exit_lists_each_copy_in_one_box_and_changes_nothing) {
    const std::string disk = zvt_testenv::make_temp_dir("keptdocuments_disk");
    std::string error;
    ASSERT_TRUE(mounts.mount_small_disk(disk, 256, error)) << error;
    const std::string folder = mounts.outside(disk) + "/";
    zvt_scopedenv on_disk("ZENTRAVIS_RESOURCES", folder);
    kept().keep();
    const std::string warp = zvt_keptdocuments::kept_path("keystone2.zvtkeystone2").utf8_string();
    const std::string correction_copy = zvt_keptdocuments::kept_path("keystone.zvtkeystone").utf8_string();
    ASSERT_TRUE(fs::exists(warp) && fs::exists(correction_copy)) << "kept while there is room";
    ASSERT_TRUE(mounts.fill(disk, error)) << error;
    const std::map<std::string, std::string> before = files_below(folder + "config");

    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering(answers);
    {
        zvt_savefailures exit;
        kept().keep();
    }
    ASSERT_EQ(answers.messages.size(), 1u);
    const std::string listed = answers.messages[0].message.utf8_string();
    for (const std::string& path : {warp, correction_copy})
        EXPECT_NE(listed.find(path + ": No space left on device"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Could not keep"), std::string::npos) << "each reported once, with its reason";
    EXPECT_TRUE(files_below(folder + "config") == before) << "a failed save changes nothing on disk";
}

} // namespace
