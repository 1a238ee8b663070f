// A file the program writes over by itself (at exit) that another process
// changed since is written over only when the operator says so; otherwise
// this copy's version goes beside it, and both are kept.
#include "core/zvt_overwriteguard.h"

#include "core/zvt_diskstamps.h"
#include "core/zvt_peeranswerer.h"
#include "core/zvt_questions.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class overwriteguard_test : public testing::Test {
protected:
    // A file this process read, then changed by another.
    wxString changed_file(const std::string& name) {
        // The stamp is noted after "ours" is written; the rewrite with a longer text then differs
        // from it in size.
        const std::string path = folder + name;
        zvt_testenv::write_file(path, "ours");
        zvt_diskstamps::note_current(path);
        zvt_testenv::write_file(path, "theirs, longer");
        return path;
    }

    // Each test gets a fresh temporary folder, so conflict names from other tests cannot collide.
    std::string folder = zvt_testenv::make_temp_dir("overwriteguard") + "/";
    zvt_scriptedanswerer answers;
    // Declared after answers because members are built in order; every question in the test goes
    // to the scripted answerer.
    zvt_questions::scoped_answerer answering{answers};
};

TEST_F(overwriteguard_test, AnUnchangedFileIsWrittenWithoutAQuestion) {
    const std::string path = folder + "config.xml";
    zvt_testenv::write_file(path, "ours");
    zvt_diskstamps::note_current(path);
    // An unchanged file and a file whose stamp was never noted are both written in place, and no
    // question is asked.
    EXPECT_EQ(zvt_overwriteguard::target(path), path);
    EXPECT_EQ(zvt_overwriteguard::target(folder + "never_seen.xml"), folder + "never_seen.xml");
    EXPECT_TRUE(answers.messages.empty());
}

TEST_F(overwriteguard_test, YesWritesOverTheChangedFile) {
    const wxString path = changed_file("default.zvtpreload");
    // The one scripted Yes answers the single question, and target returns the file's own path.
    answers.message_answers.push_back(wxYES);
    EXPECT_EQ(zvt_overwriteguard::target(path), path);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_TRUE(answers.messages[0].style & wxNO_DEFAULT) << "keeping the other file is the default";
    EXPECT_TRUE(answers.messages[0].message.Contains(path));
}

TEST_F(overwriteguard_test, NoKeepsTheChangedFileAndEveryLaterSaveGoesBesideItWithoutAsking) {
    const wxString path = changed_file("default.zvtpreload");
    answers.message_answers.push_back(wxNO);
    const wxString aside = zvt_overwriteguard::target(path);
    EXPECT_NE(aside, path);
    // The name beside keeps the base name and the extension, with a conflict part between them.
    EXPECT_TRUE(aside.StartsWith(folder + "default.conflict-")) << aside;
    EXPECT_TRUE(aside.EndsWith(".zvtpreload")) << "still opens as a bank";
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_TRUE(answers.messages[0].message.Contains(aside)) << "the question says where this copy's goes";
    // The No is remembered for this path, so a later save goes to the same file beside it without
    // a second question.
    EXPECT_EQ(zvt_overwriteguard::target(path), aside);
    EXPECT_EQ(answers.messages.size(), 1u);
}

// Nobody at the screen: the default.
TEST_F(overwriteguard_test, APeersRequestKeepsTheChangedFile) {
    const wxString path = changed_file("config.xml");
    zvt_peeranswerer peer;
    // The peer answerer takes the default, which is No here because the question carries
    // wxNO_DEFAULT, so the changed file is kept.
    zvt_questions::scoped_answerer by_peer(peer);
    EXPECT_NE(zvt_overwriteguard::target(path), path);
}

TEST_F(overwriteguard_test, TheNameBesideKeepsTheExtensionAndIsFree) {
    const struct {
        const char* name;
        const char* aside;
    } cases[] = {
        {"default.zvtpreload", "default.conflict-S.zvtpreload"},
        {".lastset.zvs", ".lastset.conflict-S.zvs"},
        {"config.xml", "config.conflict-S.xml"},
        {"plain", "plain.conflict-S"},
    };
    // Only the last extension moves after ".conflict-S": ".lastset.zvs" keeps its leading dot, and
    // a name without an extension simply gets the suffix.
    for (const auto& c : cases)
        EXPECT_EQ(zvt_overwriteguard::conflict_path(folder + c.name, "S"), folder + c.aside) << c.name;
    zvt_testenv::write_file(folder + "config.conflict-S.xml", "");
    zvt_testenv::write_file(folder + "config.conflict-S-2.xml", "");
    // With -S and -S-2 already on disk, the next free number is 3.
    EXPECT_EQ(zvt_overwriteguard::conflict_path(folder + "config.xml", "S"),
              folder + "config.conflict-S-3.xml");
}

} // namespace
