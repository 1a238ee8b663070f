// The output correction's "*.zvtkeystone" files and its cache: what is
// written, what is read back, the records kept for playlists to switch to,
// and files refused whole.
#include "mapping/zvt_outputcorrection.h"

#include "core/zvt_questions.h"

#include "zvt_correctiontest.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <string>

namespace {

class correctionfile_test : public zvt_correctiontest {
protected:
    // folder already ends in a slash.
    std::string path(const std::string& name) const { return folder + name; }

    // With every widget id as "*": a pivot's element carries the id its
    // widget has in this run.
    static std::string contents(const std::string& file) {
        // Read as ISO-8859-1, so each byte maps to one character and back; an unreadable file
        // gives a text that no expected string equals.
        wxFFile in(file, "rb");
        wxString text;
        if (!in.IsOpened() || !in.ReadAll(&text, wxConvISO8859_1))
            return "(unreadable)";
        // Ids vary from run to run, so each is masked before comparing.
        wxRegEx(" id=\"[0-9]+\"").ReplaceAll(&text, " id=\"*\"");
        return std::string(text.mb_str(wxConvISO8859_1));
    }
    static void write(const std::string& file, const std::string& text) {
        wxFFile out(file, "wb");
        out.Write(text.data(), text.size());
    }

    // Saves the current record under the path through the save-as dialog.
    void save_as(const std::string& file) {
        // The file the save-as dialog will choose is queued first; a failed ASSERT here ends only
        // this helper, not the calling test.
        answers.choose(file);
        ASSERT_TRUE(correction->get_document().save_as());
    }

    // A document of windows x P² and soft edges x 4P pivots, each at x.
    static std::string document(int p, int windows, int v, int h, int softedges, const std::string& x = "0.5",
                                const std::string& precision = "") {
        // Every pivot is the same: x as given, y 0.25.
        const std::string pivot = "<Pivot scale=\"1\" transX=\"" + x + "\" transY=\"0.25\" transZ=\"0\" />";
        // A non-empty precision string replaces p in the header, for values like 0, -4 or x; p
        // still sets the pivot counts.
        std::string text = "<zvtkeystone precision=\"" + (precision.empty() ? std::to_string(p) : precision) +
                           "\" numsoftvert=\"" + std::to_string(v) + "\" numsofthoriz=\"" +
                           std::to_string(h) + "\">";
        // Each window group gets p * p pivots and each soft edge 4p, e.g. 4 and 8 at p 2;
        // softedges is separate from v and h, so a test can make them disagree.
        const auto group = [&](const char* name, int count) {
            text += std::string("<") + name + ">";
            for (int i = 0; i < count; ++i)
                text += pivot;
            text += std::string("</") + name + ">";
        };
        for (int i = 0; i < windows; ++i)
            group("outputwindow", p * p);
        for (int i = 0; i < softedges; ++i)
            group("softedge", 4 * p);
        return text + "</zvtkeystone>";
    }

    static std::string without_first_pivot(std::string text) {
        const std::size_t start = text.find("<Pivot");
        // Erases from the first "<Pivot" through its "/>", the + 2 covering those two characters.
        return text.erase(start, text.find("/>", start) + 2 - start);
    }

    zvt_rgba centre() {
        draw_output();
        return at(0.5f, 0.5f);
    }

    const std::string folder = zvt_testenv::make_temp_dir("correctionfile") + "/";
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

TEST_F(correctionfile_test, TheStandardRecordIsWrittenByteForByteAndReadBackTheSame) {
    save_as(path("standard.zvtkeystone"));
    // The encoding comes from the configured declaration, so the expected bytes follow the
    // system's setting.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"" +
                                    std::string(zvt_config::system_declaration().Encoding()) +
                                    "\" standalone=\"no\" ?>\n";
    const std::string pivot_tail =
        "\" transZ=\"0\">\n            <Button value=\"0\">\n"
        "                <InnerWidget id=\"*\" bboxx1=\"-0.015\" bboxx2=\"0.015\" bboxy1=\"-0.015\" "
        "bboxy2=\"0.015\" activebboxx1=\"-0.015\" activebboxx2=\"0.015\" activebboxy1=\"-0.015\" "
        "activebboxy2=\"0.015\" />\n            </Button>\n        </Pivot>\n";
    std::string expected = declaration +
                           "<zvtkeystone precision=\"2\" numsoftvert=\"0\" numsofthoriz=\"0\">\n"
                           "    <outputwindow>\n";
    // Standard pivots in order: bottom left, bottom right, top left, top right.
    for (const char* xy : {"transX=\"0\" transY=\"0", "transX=\"1\" transY=\"0", "transX=\"0\" transY=\"1",
                           "transX=\"1\" transY=\"1"})
        expected += std::string("        <Pivot scale=\"1\" ") + xy + pivot_tail;
    expected += "    </outputwindow>\n</zvtkeystone>\n";
    EXPECT_EQ(contents(path("standard.zvtkeystone")), expected);

    // Reopening and saving again must give the same bytes, so the read keeps every value written.
    ASSERT_TRUE(correction->get_document().open_file(path("standard.zvtkeystone")));
    save_as(path("again.zvtkeystone"));
    EXPECT_EQ(contents(path("again.zvtkeystone")), expected);
}

TEST_F(correctionfile_test, AWrittenCorrectionReadsBackWithItsCountsAndPivots) {
    // The counts go from precision 2 to 3 and from one window to two, and one vertical and one
    // horizontal soft edge are added.
    press(zvt_outputcorrection::more_pivots);
    press(zvt_outputcorrection::more_windows);
    press(zvt_outputcorrection::more_soft_vertical);
    press(zvt_outputcorrection::more_soft_horizontal);
    // Index 4 is the middle of the second 3 x 3 window; 11 is the last of a soft edge's 4 x 3 = 12
    // pivots.
    correction->get_current().winpivots[1][4]->transX = 0.625f;
    correction->get_current().softpivots[1][11]->transY = -0.125f;
    save_as(path("edited.zvtkeystone"));
    // A fresh correction, so the values checked can only come from the file.
    correction = std::make_unique<zvt_outputcorrection>();
    ASSERT_TRUE(correction->get_document().open_file(path("edited.zvtkeystone")));
    const zvt_outputcorrection::t_correction& c = correction->get_current();
    EXPECT_EQ(c.precision, 3);
    EXPECT_EQ(c.numwin, 2);
    EXPECT_EQ(c.numsoftvert, 1);
    EXPECT_EQ(c.numsofthoriz, 1);
    EXPECT_EQ(c.winhide.size(), 2u);
    EXPECT_EQ(c.softhorizhide.size(), 1u);
    EXPECT_FLOAT_EQ(c.winpivots[1][4]->transX, 0.625f);
    EXPECT_FLOAT_EQ(c.softpivots[1][11]->transY, -0.125f);

    // The windows are as many as the file holds, whatever the buttons allow.
    write(path("three.zvtkeystone"), document(2, 3, 0, 0, 0));
    ASSERT_TRUE(correction->get_document().open_file(path("three.zvtkeystone")));
    EXPECT_EQ(correction->get_current().numwin, 3);
}

TEST_F(correctionfile_test, APreloadedFileIsServedFromTheCacheAndTheOutputStaysTillThen) {
    make_texture([](float, float) { return zvt_rgba{255, 255, 255, 255}; });
    // Saved with one soft edge and then taken back, so the centre is full white again before the
    // preload.
    press(zvt_outputcorrection::more_soft_vertical);
    save_as(path("soft.zvtkeystone"));
    press(zvt_outputcorrection::fewer_soft_vertical);
    EXPECT_EQ(centre().r, 255);
    // The dialog record is cleared, so later checks see only new dialogs.
    answers.files.clear();

    // Address of the record shown, to show that a preload does not switch it.
    const zvt_outputcorrection::t_correction* shown = &correction->get_current();
    correction->preload(path("soft.zvtkeystone"));
    EXPECT_TRUE(correction->is_cached(path("soft.zvtkeystone")));
    EXPECT_EQ(&correction->get_current(), shown);
    EXPECT_EQ(centre().r, 255) << "a preload leaves the output alone";

    // Served from the cache, load returns true, and the centre's red drops to about 8 under the
    // soft edge.
    EXPECT_TRUE(correction->load(path("soft.zvtkeystone")));
    EXPECT_NEAR(centre().r, 8, 2) << "the load switches at once";
    EXPECT_TRUE(answers.files.empty());

    // Not cached: read now, and false.
    write(path("plain.zvtkeystone"), document(2, 1, 0, 0, 0));
    // A file not in the cache is read now and shown (x 0.5) and is cached afterwards, but load
    // returns false, with no dialog.
    EXPECT_FALSE(correction->load(path("plain.zvtkeystone")));
    EXPECT_EQ(correction->get_current().winpivots[0][0]->transX, 0.5f);
    EXPECT_TRUE(correction->is_cached(path("plain.zvtkeystone")));
    EXPECT_TRUE(answers.files.empty());

    // Missing: the open dialog asks; cancelled, nothing changes.
    shown = &correction->get_current();
    // A missing file opens the dialog, which has nothing queued, and the record shown stays.
    EXPECT_FALSE(correction->load(path("missing.zvtkeystone")));
    EXPECT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(&correction->get_current(), shown);
}

// Mended: a correction a playlist step served from the cache left the
// document's file as it was, so the next save wrote the correction shown
// over the file shown before, without a question.
TEST_F(correctionfile_test, ACorrectionServedFromTheCacheIsTheFileTheNextSaveWrites) {
    // The two files differ only in the pivots' x.
    write(path("a.zvtkeystone"), document(2, 1, 0, 0, 0, "0.25"));
    write(path("b.zvtkeystone"), document(2, 1, 0, 0, 0, "0.75"));
    correction->preload(path("b.zvtkeystone"));
    ASSERT_TRUE(correction->get_document().open_file(path("a.zvtkeystone")));
    const std::string a_bytes = contents(path("a.zvtkeystone"));
    // b is opened as the document file, a, is showing, and then b is served from the cache.
    ASSERT_TRUE(correction->load(path("b.zvtkeystone")));
    correction->get_current().winpivots[0][0]->transX = 0.125f;
    ASSERT_TRUE(correction->get_document().save());
    EXPECT_TRUE(answers.files.empty()) << "the file is the document's: no question";
    // a keeps its bytes, and b gets the edited 0.125.
    EXPECT_EQ(contents(path("a.zvtkeystone")), a_bytes);
    EXPECT_NE(contents(path("b.zvtkeystone")).find("transX=\"0.125\""), std::string::npos)
        << contents(path("b.zvtkeystone"));
}

// A target that cannot be written is reported with its path and the
// system's reason, and shown: a path below a regular file, and a folder
// standing where the file would go (the tests run as root, whom a read-only
// folder does not stop).
TEST_F(correctionfile_test, AFailedSaveIsReportedWithItsPathAndReasonAndShown) {
    write(path("plain"), "a file, no folder");
    ASSERT_TRUE(wxFileName::Mkdir(path("folder.zvtkeystone")));
    // Two targets that cannot be written: a path below a regular file, and a folder that has the
    // file's name.
    for (const std::string& file : {path("plain/below.zvtkeystone"), path("folder.zvtkeystone")}) {
        answers.messages.clear();
        answers.choose(file);
        EXPECT_FALSE(correction->get_document().save_as()) << file;
        ASSERT_EQ(answers.messages.size(), 1u) << file;
        EXPECT_EQ(answers.messages[0].caption, "Not saved");
        const wxString message = answers.messages[0].message;
        EXPECT_TRUE(message.StartsWith("Could not save keystone " + file + ": ")) << message;
        // The message must go on past the path and colon, so the system's reason is given.
        EXPECT_GT(message.length(), ("Could not save keystone " + file + ": ").length()) << "a reason";
    }
}

struct refused_case {
    const char* what;
    std::string text;
};

TEST_F(correctionfile_test, ARefusedFileChangesNeitherOutputNorCache) {
    make_texture([](float, float) { return zvt_rgba{255, 255, 255, 255}; });
    // kept has one window and one vertical soft edge at precision 2; opening and loading it leaves
    // it cached and shown.
    write(path("kept.zvtkeystone"), document(2, 1, 1, 0, 1));
    ASSERT_TRUE(correction->get_document().open_file(path("kept.zvtkeystone")));
    ASSERT_TRUE(correction->load(path("kept.zvtkeystone")));
    const zvt_rgba before = centre();
    const zvt_outputcorrection::t_correction* shown = &correction->get_current();
    const refused_case cases[] = {
        {"not XML", "this is no document"},
        {"another root", "<zvtkeystone2 precision=\"2\"><outputwindow/></zvtkeystone2>"},
        {"precision 0", document(2, 1, 0, 0, 0, "0.5", "0")},
        {"precision 1", document(1, 1, 0, 0, 0)},
        {"precision 9", document(9, 1, 0, 0, 0)},
        {"precision -4", document(2, 1, 0, 0, 0, "0.5", "-4")},
        {"precision x", document(2, 1, 0, 0, 0, "0.5", "x")},
        {"numsoftvert 7", document(2, 1, 7, 0, 7)},
        {"soft edges unlike their count", document(2, 1, 2, 0, 1)},
        {"17 windows at 8", document(8, 17, 0, 0, 0)},
        {"no window", document(2, 0, 0, 0, 0)},
        {"a window without pivots", "<zvtkeystone precision=\"2\"><outputwindow/></zvtkeystone>"},
        {"a window of 3 pivots", without_first_pivot(document(2, 1, 0, 0, 0))},
        {"transX nan", document(2, 1, 0, 0, 0, "nan")},
        {"transX 1e999", document(2, 1, 0, 0, 0, "1e999")},
    };
    for (const refused_case& k : cases) {
        // The bad text also overwrites kept, so reading kept afresh must fail too while its cached
        // record still loads.
        write(path("kept.zvtkeystone"), k.text);
        write(path("refused.zvtkeystone"), k.text);
        EXPECT_FALSE(correction->get_document().open_file(path("refused.zvtkeystone"))) << k.what;
        EXPECT_FALSE(correction->get_document().open_file(path("kept.zvtkeystone"))) << k.what;
        // A refused file is not cached, and neither the record shown nor the output's centre
        // changes.
        EXPECT_FALSE(correction->is_cached(path("refused.zvtkeystone"))) << k.what;
        EXPECT_EQ(&correction->get_current(), shown) << k.what;
        EXPECT_EQ(centre(), before) << k.what;
        // load returns true because kept is served from the cache, not read again from the bad
        // text on disk.
        EXPECT_TRUE(correction->load(path("kept.zvtkeystone"))) << k.what << ": the cached record stays";
    }
}

} // namespace
