// What the projection documents say when they refuse a file: the keystone2
// document, the output correction and the fixture file each name the path
// and the reason, for a named pipe, a folder, a truncated document and a
// file over the bound of its kind; the keystone2 bound lies above the
// others, since its mask may be hundreds of MiB.
#include "mapping/zvt_fixturesaver.h"
#include "mapping/zvt_keystone2.h"

#include "core/zvt_config.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "core/zvt_xmlfile.h"
#include "mapping/zvt_dmx_fixture_model.h"

#include "zvt_keystone2test.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_specialfile.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// Every test gets a keystone2 editor, made once the base fixture is ready, and a scripted answerer
// installed for the fixture's whole life. Because answers is declared before installed, it is
// built first and destroyed last, so the installed answerer never points at a destroyed object.
class documentrefusal_test : public zvt_keystone2test {
protected:
    void SetUp() override {
        zvt_keystone2test::SetUp();
        // A fatal failure in the base setup ends setup here, so no editor is made on a half-built
        // base.
        if (HasFatalFailure())
            return;
        store->set_bool("/stability/", "verbose", true);
        keystone2 = std::make_unique<zvt_keystone2>();
    }
    void TearDown() override {
        // The editor is destroyed before the base fixture's teardown, while everything the base
        // set up still stands.
        keystone2.reset();
        zvt_keystone2test::TearDown();
    }

    // The last error reported, emptied for the next one.
    std::string take_error() {
        const std::string error = store->get_string("/stability/", "lasterror", "").utf8_string();
        // Blanking the stored error means each check sees only the error of its own refusal.
        // Without it, a read that failed without reporting would still find the previous message.
        store->set_string("/stability/", "lasterror", "");
        return error;
    }

    // Each kind of refused file, made under its document's extension: what
    // the reason must hold.
    struct t_refused {
        std::string label;
        std::string path;
        std::string reason;
    };
    std::vector<t_refused> refused_files(const std::string& extension, std::uintmax_t bound,
                                         const std::string& truncated) const {
        const std::string base = resources.path() + "refused";
        const std::string pipe = base + "-pipe" + extension, folder = base + "-folder" + extension,
                          cut = base + "-truncated" + extension, large = base + "-large" + extension;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value; a failed mkfifo is recorded and the test goes on.
        EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        std::filesystem::create_directories(folder);
        zvt_testenv::write_file(cut, truncated);
        zvt_testenv::write_file(large, "");
        // The size is set, not written: for a bound of 1000 the file holds 1001 zero bytes, the
        // smallest size that must be refused.
        std::filesystem::resize_file(large, bound + 1);
        return {{"named pipe", pipe, pipe + " is not a regular file"},
                {"folder", folder, folder + " is not a regular file"},
                {"truncated", cut, "(line 1)"},
                {"over the bound", large, large + " is larger than "}};
    }

    void expect_refusals(const std::string& extension, std::uintmax_t bound, const std::string& truncated,
                         const std::string& message, const std::function<bool(const std::string&)>& read) {
        // For each refused file, read must return false and leave one error that starts with the
        // document's message, the path and ": ", and holds the file's reason somewhere after that.
        for (const t_refused& each : refused_files(extension, bound, truncated)) {
            SCOPED_TRACE(each.label);
            EXPECT_FALSE(read(each.path));
            const std::string error = take_error();
            // rfind from position 0 can only match at the start, so a result of 0 is a starts-with
            // test.
            EXPECT_EQ(error.rfind(message + each.path + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(each.reason), std::string::npos) << error;
        }
    }

    // As the menus and the "DMX Grabber" dialog open a document: the file
    // chosen in its open dialog.
    std::function<bool(const std::string&)> opener(zvt_filesaveable& document) {
        // The lambda keeps a reference to the document, which must outlive it. The chosen path is
        // queued as the open dialog's answer before open runs, so the document takes it as the
        // user's choice.
        return [this, &document](const std::string& path) {
            answers.choose(path);
            return document.open();
        };
    }

    std::unique_ptr<zvt_keystone2> keystone2;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

TEST_F(documentrefusal_test, AKeystone2DocumentRefusedSaysWhereAndWhy) {
    // The truncated text is an unclosed Bitmask start tag, and the bound is the editor's own
    // largest_file, not the XML documents' one.
    expect_refusals(".zvtkeystone2", zvt_keystone2::largest_file,
                    "<ZentravisKeystone2File Version=\"1735\"><Bitmask width=\"2\"",
                    "Could not load keystone ", opener(*keystone2));
    const std::string other = resources.path() + "other.zvtkeystone2";
    // Well-formed XML under another root is refused with its own exact reason.
    zvt_testenv::write_file(other, "<ZentravisKeystoneFile/>");
    EXPECT_FALSE(keystone2->read_file(other));
    EXPECT_EQ(take_error(),
              "Could not load keystone " + other + ": the root is not \"ZentravisKeystone2File\"");
}

TEST_F(documentrefusal_test, AnOutputCorrectionRefusedSaysWhereAndWhy) {
    const std::string message = "severe error when opening keystone file. file may be corrupted: ";
    // correction comes from the base fixture; its bound is the one shared by XML documents.
    expect_refusals(".zvtkeystone", zvt_xmlfile::largest_document,
                    "<zvtkeystone precision=\"2\"><outputwindow>", message, opener(*correction));
    const std::string empty = resources.path() + "empty.zvtkeystone";
    // A document with the right root but nothing in it is refused too, with its own reason after
    // the path.
    zvt_testenv::write_file(empty, "<zvtkeystone precision=\"2\"/>");
    EXPECT_FALSE(opener(*correction)(empty));
    const std::string error = take_error();
    EXPECT_EQ(error.rfind(message + empty + ": it holds no correction", 0), 0u) << error;
}

TEST_F(documentrefusal_test, AFixtureFileRefusedSaysWhereAndWhy) {
    zvt_dmx_fixture_model fixture;
    zvt_fixturesaver saver(fixture, nullptr);
    // Made once and reused, since it holds a reference to the saver above.
    const auto open = opener(saver);
    expect_refusals(".zvt_dmx_fixture", zvt_xmlfile::largest_document, "<ZVT_DMX_Fixture Name=\"Bar\"",
                    "Could not load fixture ", open);
    const std::string other = resources.path() + "other.zvt_dmx_fixture";
    zvt_testenv::write_file(other, "<Other/>");
    EXPECT_FALSE(open(other));
    EXPECT_EQ(take_error(), "Could not load fixture " + other + ": it holds no \"ZVT_DMX_Fixture\" element");
}

// A failed open of a document leaves it as it was: its content (written out
// the same, byte for byte), its file and whether it has one.
TEST_F(documentrefusal_test, AFailedOpenLeavesTheDocumentAndItsFileAsTheyWere) {
    const std::string folder = resources.path();
    const zvt_specialfile pipe(zvt_specialfile::kind::pipe, folder + "pipe");
    ASSERT_TRUE(pipe.made()) << pipe.why();
    zvt_testpicture(16, 8, {255, 0, 0}).save(folder + "good.png");
    struct t_document {
        const char* label;
        zvt_filesaveable& document;
        std::string good;
    };
    // The extra element makes the good keystone2 file differ from a fresh editor, so a failed open
    // that fell back to defaults would change the copy written later.
    keystone2->create_element("element");
    ASSERT_TRUE(keystone2->write_copy(folder + "good.zvtkeystone2"));
    ASSERT_TRUE(correction->write_copy(folder + "good.zvtkeystone"));
    for (const t_document& each : {t_document{"keystone2", *keystone2, folder + "good.zvtkeystone2"},
                                   t_document{"output correction", *correction, folder + "good.zvtkeystone"},
                                   t_document{"mask", keystone2->get_bitmask(), folder + "good.png"}}) {
        SCOPED_TRACE(each.label);
        ASSERT_TRUE(opener(each.document)(each.good));
        // The failing files take the good file's extension, for instance "png" for the mask, so
        // each document treats them as its own kind.
        const std::string extension = wxFileName(each.good).GetExt().utf8_string();
        const std::string before = folder + "before." + extension;
        zvt_testenv::write_file(folder + "garbage." + extension, "garbage");
        // Written right after the good open, this copy is what every failed open is compared with,
        // byte for byte.
        ASSERT_TRUE(each.document.write_copy(before));
        for (const std::string& failing :
             {folder + "garbage." + extension, pipe.path(), folder + "missing." + extension}) {
            SCOPED_TRACE(failing);
            // The pipe has no writer; the open of every failing path, not only the pipe, runs
            // inside the pipe's returns_promptly_here check.
            EXPECT_TRUE(pipe.returns_promptly_here([&] { EXPECT_FALSE(opener(each.document)(failing)); }));
            // The current file stays the good one, and the document keeps a file rather than
            // turning untitled.
            EXPECT_EQ(each.document.get_current_file().GetFullPath(), each.good);
            EXPECT_FALSE(each.document.is_untitled());
            const std::string after = folder + "after." + extension;
            ASSERT_TRUE(each.document.write_copy(after));
            EXPECT_EQ(zvt_testenv::read_file(after), zvt_testenv::read_file(before));
        }
    }
}

} // namespace
