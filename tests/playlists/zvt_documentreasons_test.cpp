// Why a file chosen in a document's open dialog does not read, told in the
// "Error" box the same way by every kind of document: an empty file, bytes
// that are no XML, a NUL byte, a document cut short, and a document of
// another kind, each after the kind's words and the path.
#include "zvt_playlisttest.h"

#include "clips/zvt_preloadbank.h"
#include "control/zvt_iokeyboard.h"
#include "core/zvt_requestfailures.h"
#include "core/zvt_showfile.h"
#include "mapping/zvt_dmx_fixture_model.h"
#include "mapping/zvt_fixturesaver.h"
#include "mapping/zvt_keystone2.h"
#include "mapping/zvt_outputcorrection.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testenv.h"
#include "zvt_unreadabledocuments.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Rebuilds the set services and creates one object for each document kind the services do not
// hold. TearDown frees them in reverse order of creation, before the base fixture tears down.
class documentreasons_test : public zvt_playlisttest {
protected:
    void SetUp() override {
        zvt_playlisttest::SetUp();
        // Stops if the base setup already failed fatally.
        if (HasFatalFailure())
            return;
        services.remake(zvt_testservices::set);
        correction = std::make_unique<zvt_outputcorrection>();
        keystone2 = std::make_unique<zvt_keystone2>();
        keyboard = std::make_unique<zvt_iokeyboard>();
        // The saver is given the `fixture` member, which is declared before it, so it is built
        // first and outlives the saver.
        fixture_saver = std::make_unique<zvt_fixturesaver>(fixture, nullptr);
    }
    void TearDown() override {
        fixture_saver.reset();
        keyboard.reset();
        keystone2.reset();
        correction.reset();
        zvt_playlisttest::TearDown();
    }

    // A kind of document: how the program writes one and how the operator
    // opens one, and what its box says before the path.
    struct t_kind {
        const char* label;
        std::string extension;
        std::function<bool(const std::string&)> write;
        std::function<void(const std::string&)> open;
        std::string told;
        // After the path, for a document of another kind.
        std::string wrong_root;
    };

    // Scripts the path as the next file choice, then expects the open to fail. The lambda holds
    // the document by reference, so it is only valid while the fixture lives.
    std::function<void(const std::string&)> opener(zvt_filesaveable& document) {
        return [this, &document](const std::string& path) {
            answers.choose(path);
            EXPECT_FALSE(document.open());
        };
    }
    static std::function<bool(const std::string&)> writer(zvt_filesaveable& document) {
        return [&document](const std::string& path) { return document.write_copy(path); };
    }

    // The show file gets a set path and a playlist path, so its written document has members to
    // corrupt.
    std::vector<t_kind> kinds() {
        zvt_showfile show;
        show.set(zvt_showfile::setfile, file("show.zvs"));
        show.set(zvt_showfile::playlistfile, file("show.zvtplaylist"));
        // The box expected for each case is `told` + path + ": " + reason.
        return {
            {"set", ".zvs", writer(*services.current_set), opener(*services.current_set), "Cannot load set ",
             "the root is not \"ZentravisSet_V2_0\", maybe a set of another version"},
            {"bank", ".zvtpreload", writer(services.live_editor->get_preload_bank()),
             opener(services.live_editor->get_preload_bank()), "Could not load preload ",
             "the root is not \"zentravis_preload_file\""},
            {"playlist", ".zvtplaylist", writer(*playlist), opener(*playlist), "Could not load playlist ",
             "the root is not \"zentravis_playlist_file\""},
            {"output correction", ".zvtkeystone", writer(*correction), opener(*correction),
             "severe error when opening keystone file. file may be corrupted: ",
             "it holds no correction this program can show (a \"zvtkeystone\" root whose windows and soft "
             "edges "
             "have the pivots its counts ask for)"},
            {"keystone2", ".zvtkeystone2", writer(*keystone2), opener(*keystone2), "Could not load keystone ",
             "the root is not \"ZentravisKeystone2File\""},
            {"mappings", ".keyboardmappings", writer(*keyboard), opener(*keyboard),
             "Could not load mappings ", "the root is not \"config\" followed by a set number"},
            {"DMX fixture", ".zvt_dmx_fixture", writer(*fixture_saver), opener(*fixture_saver),
             "Could not load fixture ", "it holds no \"ZVT_DMX_Fixture\" element"},
            {"show file", ".zvtshowfile", [show](const std::string& path) { return show.write(path); },
             [this](const std::string& path) {
                 answers.choose(path);
                 zvt_requestfailures request;
                 zvt_showfile::ask_and_load(nullptr, {}, {});
             },
             "Could not load showfile ", "the root is \"zvt_other\", not \"zvt_showfile\""},
        };
    }

    std::unique_ptr<zvt_outputcorrection> correction;
    std::unique_ptr<zvt_keystone2> keystone2;
    std::unique_ptr<zvt_iokeyboard> keyboard;
    zvt_dmx_fixture_model fixture;
    std::unique_ptr<zvt_fixturesaver> fixture_saver;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

// For each kind: write a valid document, derive the unreadable cases from its bytes, and add one
// document whose root belongs to another kind. Each case is written under the kind's extension and
// opened. It must produce exactly one "Error" box. For the bank this reads "Could not load preload
// <path>: the root is not \"zentravis_preload_file\"".
TEST_F(documentreasons_test, every_kind_tells_why_a_file_chosen_does_not_read) {
    for (const t_kind& kind : kinds()) {
        SCOPED_TRACE(kind.label);
        const std::string written = file("written" + kind.extension);
        ASSERT_TRUE(kind.write(written));
        std::vector<zvt_unreadabledocument> cases = zvt_unreadabledocuments(zvt_testenv::read_file(written));
        cases.push_back({"another kind's document", "<?xml version=\"1.0\" ?>\n<zvt_other version=\"1\" />\n",
                         kind.wrong_root});
        for (const zvt_unreadabledocument& c : cases) {
            SCOPED_TRACE(c.label);
            const std::string path = file("unreadable" + kind.extension);
            zvt_testenv::write_file(path, c.bytes);
            // Cleared per case, so the count covers only this case's box.
            answers.messages.clear();
            kind.open(path);
            ASSERT_EQ(answers.messages.size(), 1u);
            EXPECT_EQ(answers.messages[0].caption, "Error");
            EXPECT_EQ(answers.messages[0].message.utf8_string(), kind.told + path + ": " + c.reason);
        }
    }
}

} // namespace
