// The "DMX Grabber" dialog worked through the question seam: the preview's
// marks, the universe warning, "Save Fixture", and OK or Cancel.
#include "dialogs/zvt_dialogdmxgrabber.h"
#include "dialogs/zvt_dmxgrabberdialogs.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Members are built in the order they are declared and torn down in reverse. The scoped answerer
// is given `answers` by reference, so `answers` must be declared above it. The answerer is
// therefore removed before `answers` is destroyed. `dialogs` comes last, so it is built after the
// answerer is installed and destroyed before it goes.
class dialogdmxgrabber_test : public testing::Test {
protected:
    // Sets the spin controls as an operator would, each change updating
    // the preview.
    static void set(zvt_dialogdmxgrabber& dialog, int id, int value) {
        // `SetValue` on a wxSpinCtrl sends no change event, so the preview would stay as it was.
        // That is why `update_preview` is called by hand on the next line, standing in for the
        // event a typed value would raise.
        dialog.get_spin(id).SetValue(value);
        dialog.update_preview();
    }
    // Reads `count` grid cells starting at channel index `first`, counted from 0, and returns
    // their text in channel order. For example, `cells(dialog, 0, 11)` reads channels 0 to 10,
    // wherever `cell_of_channel` places them in the grid's rows and columns.
    static std::vector<std::string> cells(zvt_dialogdmxgrabber& dialog, int first, int count) {
        std::vector<std::string> out;
        for (int i = first; i < first + count; ++i) {
            int row = 0;
            int column = 0;
            // `cell_of_channel` is static and fills `row` and `column` through its reference
            // parameters, so the grid position does not depend on the dialog's current settings.
            zvt_dialogdmxgrabber::cell_of_channel(i, row, column);
            out.push_back(dialog.get_grid().GetCellValue(row, column).ToStdString());
        }
        return out;
    }

    // Gives the test its own resource folder; the config store and answerer below work inside it.
    zvt_tempresources resources{"dmxgrabber"};
    // Holds the settings store for the whole test, so every dialog opened here reads and writes
    // the same store.
    Singleton<zvt_config>::scoped store;
    zvt_scriptedanswerer answers;
    // While this member lives, every question, chooser and modal dialog is answered by `answers`
    // instead of waiting for a person.
    zvt_questions::scoped_answerer installed{answers};
    // Built with no parent window; its `define` opens the grabber dialog modally and returns
    // whether it ended with OK.
    zvt_dmxgrabberdialogs dialogs{nullptr};
};

} // namespace

TEST_F(dialogdmxgrabber_test, MarksShowWhereEachPixelsChannelsLandAndSaveWritesTheLayout) {
    const std::string path = zvt_testenv::make_temp_dir("dmxgrabberfile") + "/two.zvt_dmx_fixture";
    std::vector<std::string> marks;
    // Queues the path the file chooser will return when Save asks where to write.
    answers.choose(path);
    // Runs while the dialog is shown modally; the int it returns is the id the dialog ends with.
    answers.dialog_answers.push_back([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
        EXPECT_EQ(dialog.GetTitle(), "DMX Grabber");
        set(dialog, zvt_dialogdmxgrabber::size_x_id, 2);
        set(dialog, zvt_dialogdmxgrabber::size_y_id, 1);
        set(dialog, zvt_dialogdmxgrabber::pre_id, 1);
        set(dialog, zvt_dialogdmxgrabber::post_id, 1);
        // At 2 by 1 pixels with one pre and one post channel, each pixel takes 1 + 3 + 1 = 5
        // channels, 10 in all. Cells 0 to 9 therefore hold marks, and cell 10 shows its own
        // number, 11.
        marks = cells(dialog, 0, 11);
        wxCommandEvent save(wxEVT_BUTTON, zvt_dialogdmxgrabber::save_id);
        // Save writes the file at once, inside the modal loop. It does not wait for the dialog to
        // end, so the file exists even though the dialog is then cancelled.
        dialog.ProcessWindowEvent(save);
        return int(wxID_CANCEL);
    });
    zvt_dmx_fixture_model fixture;
    int start = 0;
    // Cancel makes `define` return false.
    EXPECT_FALSE(dialogs.define(fixture, start));
    EXPECT_EQ(marks, (std::vector<std::string>{"<", "r", "g", "b", ">", "<", "r", "g", "b", ">", "11"}));
    // 10 channels fit in one universe and the save succeeded, so no warning and no error box was
    // raised.
    EXPECT_TRUE(answers.messages.empty());

    TiXmlDocument saved;
    ASSERT_TRUE(saved.LoadFile(path));
    const TiXmlElement* root = saved.RootElement();
    ASSERT_NE(root, nullptr);
    // The attribute names are checked exactly as the saver writes them.
    EXPECT_STREQ(root->Attribute("Matrix_XSiyze"), "2");
    EXPECT_STREQ(root->Attribute("Matrix_YSiyze"), "1");
    int subfixtures = 0;
    // Each child of the root is one pixel; each of its children is one channel, with a `Name` and
    // a `ValueType`.
    for (const TiXmlElement* sub = root->FirstChildElement(); sub; sub = sub->NextSiblingElement()) {
        ++subfixtures;
        std::string layout;
        for (const TiXmlElement* c = sub->FirstChildElement(); c; c = c->NextSiblingElement())
            layout += std::string(c->Attribute("Name")) + c->Attribute("ValueType") + " ";
        EXPECT_EQ(layout, "pre0 rgb1 rgb2 rgb3 post0 ");
    }
    // 2 by 1 pixels gives two sub-fixtures.
    EXPECT_EQ(subfixtures, 2);
}

TEST_F(dialogdmxgrabber_test, MoreThanOneUniverseWarnsAndMarksNothingAndMarksWrapPastTheLastCell) {
    answers.dialog_answers.push_back([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
        set(dialog, zvt_dialogdmxgrabber::size_x_id, 8);
        set(dialog, zvt_dialogdmxgrabber::size_y_id, 8);
        set(dialog, zvt_dialogdmxgrabber::pre_id, 5);
        // At this point post is still at its starting value. 8 × 8 pixels × (5 pre + 3 colour)
        // channels = 512 fills exactly one universe without passing it, so nothing is warned.
        EXPECT_TRUE(answers.messages.empty()) << "exactly 512 channels";
        set(dialog, zvt_dialogdmxgrabber::pre_id, 0);
        set(dialog, zvt_dialogdmxgrabber::size_x_id, 20);
        set(dialog, zvt_dialogdmxgrabber::size_y_id, 20);
        // Along the way, 8 × 8 × 3 = 192 and then 20 × 8 × 3 = 480 stay inside one universe. Only
        // 20 × 20 × 3 = 1200 passes it, so exactly one warning is raised.
        EXPECT_EQ(answers.messages.size(), 1u);
        // While the layout is past one universe, no cell is marked and each shows its number.
        EXPECT_EQ(cells(dialog, 0, 3), (std::vector<std::string>{"1", "2", "3"}));
        set(dialog, zvt_dialogdmxgrabber::size_x_id, 4);
        set(dialog, zvt_dialogdmxgrabber::size_y_id, 1);
        set(dialog, zvt_dialogdmxgrabber::pre_id, 1);
        set(dialog, zvt_dialogdmxgrabber::post_id, 1);
        set(dialog, zvt_dialogdmxgrabber::start_id, 500);
        // 4 pixels × 5 channels = 20 channels starting at index 500. Cells 500 to 511 take the
        // first 12: `< r g b > < r g b > < r`.
        EXPECT_EQ(cells(dialog, 500, 3), (std::vector<std::string>{"<", "r", "g"}));
        // The remaining 8 wrap to cells 0 to 7 (`g b > < r g b >`). Cell 8 is unmarked and shows
        // its number, 9.
        EXPECT_EQ(cells(dialog, 0, 9),
                  (std::vector<std::string>{"g", "b", ">", "<", "r", "g", "b", ">", "9"}));
        return int(wxID_OK);
    });
    zvt_dmx_fixture_model fixture;
    int start = 3;
    // OK makes `define` return true. The passed-in start of 3 is replaced by the dialog's 500, and
    // the fixture is rebuilt with one sub-fixture per pixel.
    EXPECT_TRUE(dialogs.define(fixture, start));
    // The layouts after the 20 by 20 one stay within a universe, so the single warning from before
    // is still the only message.
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].message, "Warning: sum greater than one Universe!");
    EXPECT_EQ(answers.messages[0].caption, "Grabber exceeded");
    EXPECT_EQ(start, 500);
    EXPECT_EQ(fixture.subfixtures.size(), 4u);
}

// The start channel counts from 0, as the grabber keeps it: with start s the
// marks take the cells numbered s + 1 on, the DMX channels the grabber sends
// them to, between the unmarked cells s and s + 7.
TEST_F(dialogdmxgrabber_test, TheMarksBeginOnTheChannelAfterTheStartAsTheGrabberSends) {
    // Each round queues one answer, because each `define` call shows one dialog and takes one
    // answer.
    for (int first : {0, 1, 10, 100}) {
        std::vector<std::string> around;
        answers.dialog_answers.push_back([&](wxDialog& shown) {
            auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
            set(dialog, zvt_dialogdmxgrabber::size_x_id, 2);
            set(dialog, zvt_dialogdmxgrabber::size_y_id, 1);
            set(dialog, zvt_dialogdmxgrabber::start_id, first);
            // When `first` is 0 this reads index -1; the expectation takes that cell to be the
            // universe's last one, numbered 512.
            around = cells(dialog, first - 1, 8);
            return int(wxID_CANCEL);
        });
        zvt_dmx_fixture_model fixture;
        int start = 0;
        // Only the marks matter here, so the result of `define` is not checked.
        dialogs.define(fixture, start);
        // Before cell 1 lies the universe's last cell.
        const std::string before = std::to_string(first == 0 ? 512 : first);
        EXPECT_EQ(around,
                  (std::vector<std::string>{before, "r", "g", "b", "r", "g", "b", std::to_string(first + 7)}))
            << "start " << first;
    }
}

// Each cell is wide and high enough for the widest channel number, and the
// preview shows all sixteen rows of thirty-two cells.
TEST_F(dialogdmxgrabber_test, EveryCellAndRowOfTheUniverseShowsWhole) {
    answers.dialog_answers.push_back([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
        // Lays out the dialog before measuring, so the column, row and window sizes read below are
        // those it would show.
        dialog.Layout();
        wxGrid& grid = dialog.get_grid();
        wxFont font = grid.GetDefaultCellFont();
        int width = 0;
        int height = 0;
        // "512" is the longest channel number a cell can show, so it sets the least width and
        // height a cell needs.
        grid.GetTextExtent("512", &width, &height, nullptr, nullptr, &font);
        // Column 31 and row 15 are the last ones, so the check covers the edge of the grid.
        EXPECT_GT(grid.GetColSize(31), width);
        EXPECT_GT(grid.GetRowSize(15), height);
        const wxSize cells_shown = grid.GetGridWindow()->GetClientSize();
        // This multiplies the first column's width by the column count, so it holds only while
        // every column is as wide as the first; the same goes for the rows on the next line.
        EXPECT_GE(cells_shown.x, zvt_dialogdmxgrabber::columns * grid.GetColSize(0));
        EXPECT_GE(cells_shown.y, zvt_dialogdmxgrabber::rows * grid.GetRowSize(0));
        EXPECT_GE(dialog.GetSize().x, 680);
        EXPECT_GE(dialog.GetSize().y, 640);
        return int(wxID_CANCEL);
    });
    zvt_dmx_fixture_model fixture;
    int start = 0;
    dialogs.define(fixture, start);
    // Exactly one dialog was shown, so the checks inside the answer did run.
    EXPECT_EQ(answers.dialogs.size(), 1u);
}

// A fixture file fills the controls and the preview at once; OK hands the
// fixture on with the file's start channel. A fixture the grabber had before
// shows the same way when the dialog opens.
TEST_F(dialogdmxgrabber_test, LoadFixtureFillsTheControlsAndAFixtureReadsBackIntoTheDialog) {
    const std::string path = zvt_testenv::make_temp_dir("dmxgrabberload") + "/three.zvt_dmx_fixture";
    zvt_dmx_fixture_model stored;
    {
        // Builds a fixture through the dialog: 3 × 2 = 6 pixels, each with 2 pre + 3 colour + 1
        // post = 6 channels, starting at 40. The fixture is then saved to a file for the load
        // below.
        zvt_dmx_fixture_model made;
        answers.dialog_answers.push_back([&](wxDialog& shown) {
            auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
            set(dialog, zvt_dialogdmxgrabber::size_x_id, 3);
            set(dialog, zvt_dialogdmxgrabber::size_y_id, 2);
            set(dialog, zvt_dialogdmxgrabber::start_id, 40);
            set(dialog, zvt_dialogdmxgrabber::pre_id, 2);
            set(dialog, zvt_dialogdmxgrabber::post_id, 1);
            return int(wxID_OK);
        });
        int start = 0;
        ASSERT_TRUE(dialogs.define(made, start));
        wxString error;
        ASSERT_TRUE(made.save_file(path, error)) << error;
        // Kept so that the second `define` below can reopen the dialog on the same fixture without
        // loading anything.
        stored = made;
    }
    // Reads the five spin controls in a fixed order, so the result can be compared with `expected`
    // position by position.
    const auto controls = [](zvt_dialogdmxgrabber& dialog) {
        std::vector<int> values;
        for (int id :
             {zvt_dialogdmxgrabber::size_x_id, zvt_dialogdmxgrabber::size_y_id,
              zvt_dialogdmxgrabber::start_id, zvt_dialogdmxgrabber::pre_id, zvt_dialogdmxgrabber::post_id})
            values.push_back(dialog.get_spin(id).GetValue());
        return values;
    };
    const std::vector<int> expected{3, 2, 40, 2, 1};
    // Starting at cell 40: the first pre channel shows `<` and the second `-`, then r, g and b,
    // the post `>`, and the next pixel's `<`.
    const std::vector<std::string> expected_marks{"<", "-", "r", "g", "b", ">", "<"};

    std::vector<int> loaded_controls;
    std::vector<std::string> loaded_marks;
    answers.choose(path);
    answers.dialog_answers.push_back([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
        wxCommandEvent load(wxEVT_BUTTON, zvt_dialogdmxgrabber::load_id);
        // Load sets the controls and redraws the preview at once, before the dialog ends.
        dialog.ProcessWindowEvent(load);
        loaded_controls = controls(dialog);
        loaded_marks = cells(dialog, 40, 7);
        return int(wxID_OK);
    });
    zvt_dmx_fixture_model fixture;
    // Passed in as 7; the check below shows it replaced by the loaded file's start of 40.
    int start = 7;
    ASSERT_TRUE(dialogs.define(fixture, start));
    ASSERT_EQ(answers.files.size(), 1u);
    // The chooser was asked to open files, with a wildcard that offers the fixture extension.
    EXPECT_NE(answers.files[0].wildcard.Find("*.zvt_dmx_fixture"), wxNOT_FOUND) << answers.files[0].wildcard;
    EXPECT_TRUE(answers.files[0].style & wxFD_OPEN);
    EXPECT_EQ(loaded_controls, expected);
    EXPECT_EQ(loaded_marks, expected_marks);
    EXPECT_EQ(start, 40);
    EXPECT_EQ(fixture.subfixtures.size(), 6u);
    EXPECT_EQ(fixture.subfixtures.front().channels.size(), 6u);

    std::vector<int> reopened_controls;
    std::vector<std::string> reopened_marks;
    answers.dialog_answers.push_back([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
        reopened_controls = controls(dialog);
        reopened_marks = cells(dialog, 40, 7);
        return int(wxID_CANCEL);
    });
    // Handing in an existing fixture fills the controls and marks when the dialog opens. Cancel
    // then returns false.
    EXPECT_FALSE(dialogs.define(stored, start));
    EXPECT_EQ(reopened_controls, expected);
    EXPECT_EQ(reopened_marks, expected_marks);
}

// A chosen file that does not read leaves the fixture as it was, and the
// controls show that fixture again: edits not yet applied are gone, the
// preview shows the fixture's layout, and OK builds that same layout.
TEST_F(dialogdmxgrabber_test, AFailedLoadFixtureShowsTheUnchangedFixtureAgain) {
    const std::string folder = zvt_testenv::make_temp_dir("dmxgrabberbadload") + "/";
    // A root element cut off before it closes, so the file does not parse.
    zvt_testenv::write_file(folder + "broken.zvt_dmx_fixture", "<ZVT_DMX_Fixture Matrix_XSiyze=\"3\"");
    // Well-formed XML, but with a different root element; the third name below is never written,
    // so that file does not exist.
    zvt_testenv::write_file(folder + "other.zvt_dmx_fixture", "<Keystone2Element/>");
    zvt_dmx_fixture_model original;
    {
        answers.dialog_answers.push_back([&](wxDialog& shown) {
            auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
            set(dialog, zvt_dialogdmxgrabber::size_x_id, 2);
            set(dialog, zvt_dialogdmxgrabber::size_y_id, 1);
            set(dialog, zvt_dialogdmxgrabber::start_id, 20);
            set(dialog, zvt_dialogdmxgrabber::pre_id, 1);
            set(dialog, zvt_dialogdmxgrabber::post_id, 1);
            return int(wxID_OK);
        });
        int start = 0;
        // This fixture is 2 × 1 pixels starting at 20 with one pre and one post channel. That
        // makes 10 channels on cells 20 to 29, with cell 30 showing 31.
        ASSERT_TRUE(dialogs.define(original, start));
    }
    const std::vector<std::string> layout{"<", "r", "g", "b", ">", "<", "r", "g", "b", ">", "31"};
    for (const char* name : {"broken.zvt_dmx_fixture", "other.zvt_dmx_fixture", "missing.zvt_dmx_fixture"}) {
        SCOPED_TRACE(name);
        std::vector<int> shown_controls;
        std::vector<std::string> shown_marks;
        answers.choose(folder + name);
        answers.dialog_answers.push_back([&](wxDialog& shown) {
            auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
            set(dialog, zvt_dialogdmxgrabber::size_x_id, 4);
            set(dialog, zvt_dialogdmxgrabber::start_id, 50);
            set(dialog, zvt_dialogdmxgrabber::pre_id, 0);
            wxCommandEvent load(wxEVT_BUTTON, zvt_dialogdmxgrabber::load_id);
            dialog.ProcessWindowEvent(load);
            for (int id : {zvt_dialogdmxgrabber::size_x_id, zvt_dialogdmxgrabber::size_y_id,
                           zvt_dialogdmxgrabber::start_id, zvt_dialogdmxgrabber::pre_id,
                           zvt_dialogdmxgrabber::post_id})
                shown_controls.push_back(dialog.get_spin(id).GetValue());
            // Reads the fixture's 11 cells, then appends cell 50. After the edit that cell would
            // hold a mark; unmarked, it shows 51.
            shown_marks = cells(dialog, 20, 11);
            const std::vector<std::string> edited_start = cells(dialog, 50, 1);
            shown_marks.insert(shown_marks.end(), edited_start.begin(), edited_start.end());
            return int(wxID_OK);
        });
        // A copy of the fixture for each round, so a failed load in one round cannot spoil the
        // next.
        zvt_dmx_fixture_model fixture = original;
        int start = 20;
        ASSERT_TRUE(dialogs.define(fixture, start));
        EXPECT_EQ(shown_controls, (std::vector<int>{2, 1, 20, 1, 1}));
        std::vector<std::string> expected = layout;
        expected.push_back("51");
        EXPECT_EQ(shown_marks, expected);
        EXPECT_EQ(start, 20);
        EXPECT_EQ(fixture.matrix_width, 2);
        ASSERT_EQ(fixture.subfixtures.size(), 2u);
        // OK builds the fixture's own layout, 5 channels per pixel, not the edited layout of 4
        // pixels with no pre channel.
        EXPECT_EQ(fixture.subfixtures.front().channels.size(), 5u);
    }
}

// A fixture without sub-fixtures sets no control: the operator's numbers
// stay, and the preview is drawn once for the load, so a layout past one
// universe warns once more; the file that did not load is told.
TEST_F(dialogdmxgrabber_test, AFailedLoadIntoAnEmptyFixtureKeepsTheControlsAndDrawsThePreviewOnce) {
    const std::string path = zvt_testenv::make_temp_dir("dmxgrabberemptyload") + "/broken.zvt_dmx_fixture";
    zvt_testenv::write_file(path, "not a fixture");
    std::vector<int> shown_controls;
    std::size_t warnings_before = 0;
    answers.choose(path);
    answers.dialog_answers.push_back([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
        set(dialog, zvt_dialogdmxgrabber::size_x_id, 20);
        set(dialog, zvt_dialogdmxgrabber::size_y_id, 20);
        // Counts the warnings the two resizes have already raised, so that only the messages
        // raised by the load are checked.
        warnings_before = answers.messages.size();
        wxCommandEvent load(wxEVT_BUTTON, zvt_dialogdmxgrabber::load_id);
        dialog.ProcessWindowEvent(load);
        shown_controls = {dialog.get_spin(zvt_dialogdmxgrabber::size_x_id).GetValue(),
                          dialog.get_spin(zvt_dialogdmxgrabber::size_y_id).GetValue()};
        return int(wxID_CANCEL);
    });
    zvt_dmx_fixture_model fixture;
    int start = 3;
    EXPECT_FALSE(dialogs.define(fixture, start));
    EXPECT_EQ(shown_controls, (std::vector<int>{20, 20}));
    // The preview's warning, and the failure of the file the operator chose.
    ASSERT_EQ(answers.messages.size(), warnings_before + 2);
    std::vector<wxString> told;
    for (std::size_t i = warnings_before; i < answers.messages.size(); ++i)
        told.push_back(answers.messages[i].caption + ": " + answers.messages[i].message.BeforeFirst(':'));
    // The two messages may arrive in either order. Sorting puts "Error" before "Grabber exceeded",
    // so each has a fixed place.
    std::sort(told.begin(), told.end());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], "Error: Could not load fixture " + path);
    EXPECT_TRUE(told[1].StartsWith("Grabber exceeded: ")) << told[1];
    EXPECT_TRUE(fixture.subfixtures.empty());
}

// "Save Fixture" to a place that cannot be written says so with the path and
// the system's reason, in a box, as every document the operator keeps does.
TEST_F(dialogdmxgrabber_test, AFailedSaveFixtureIsReportedWithItsPathAndReasonAndShown) {
    const std::string folder = zvt_testenv::make_temp_dir("dmxgrabbersave") + "/";
    // `plain` is an ordinary file, so the path below it cannot be created, and the system reports
    // "Not a directory".
    zvt_testenv::write_file(folder + "plain", "a file, no folder");
    const std::string path = folder + "plain/below.zvt_dmx_fixture";
    answers.choose(path);
    answers.dialog_answers.push_back([&](wxDialog& shown) {
        wxCommandEvent save(wxEVT_BUTTON, zvt_dialogdmxgrabber::save_id);
        shown.ProcessWindowEvent(save);
        return int(wxID_CANCEL);
    });
    zvt_dmx_fixture_model fixture;
    int start = 0;
    // The result does not matter; only the message raised by Save is checked.
    dialogs.define(fixture, start);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].caption, "Not saved");
    EXPECT_EQ(answers.messages[0].message, "Could not save fixture " + path + ": Not a directory");
}
