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
#include <wx/grid.h>
#include <wx/spinctrl.h>

#include <string>
#include <vector>

namespace {

class dialogdmxgrabber_test : public testing::Test {
protected:
    // Sets the spin controls as an operator would, each change updating
    // the preview.
    static void set(zvt_dialogdmxgrabber& dialog, int id, int value) {
        dialog.get_spin(id).SetValue(value);
        dialog.update_preview();
    }
    static std::vector<std::string> cells(zvt_dialogdmxgrabber& dialog, int first, int count) {
        std::vector<std::string> out;
        for (int i = first; i < first + count; ++i) {
            int row = 0;
            int column = 0;
            zvt_dialogdmxgrabber::cell_of_channel(i, row, column);
            out.push_back(dialog.get_grid().GetCellValue(row, column).ToStdString());
        }
        return out;
    }

    zvt_tempresources resources{"dmxgrabber"};
    Singleton<zvt_config>::scoped store;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    zvt_dmxgrabberdialogs dialogs{nullptr};
};

} // namespace

TEST_F(dialogdmxgrabber_test, MarksShowWhereEachPixelsChannelsLandAndSaveWritesTheLayout) {
    const std::string path = zvt_testenv::make_temp_dir("dmxgrabberfile") + "/two.zvt_dmx_fixture";
    std::vector<std::string> marks;
    answers.choose(path);
    answers.dialog_answers.push_back([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
        EXPECT_EQ(dialog.GetTitle(), "DMX Grabber");
        set(dialog, zvt_dialogdmxgrabber::size_x_id, 2);
        set(dialog, zvt_dialogdmxgrabber::size_y_id, 1);
        set(dialog, zvt_dialogdmxgrabber::pre_id, 1);
        set(dialog, zvt_dialogdmxgrabber::post_id, 1);
        marks = cells(dialog, 0, 11);
        wxCommandEvent save(wxEVT_BUTTON, zvt_dialogdmxgrabber::save_id);
        dialog.ProcessWindowEvent(save);
        return int(wxID_CANCEL);
    });
    zvt_dmx_fixture_model fixture;
    int start = 0;
    EXPECT_FALSE(dialogs.define(fixture, start));
    EXPECT_EQ(marks, (std::vector<std::string>{"<", "r", "g", "b", ">", "<", "r", "g", "b", ">", "11"}));
    EXPECT_TRUE(answers.messages.empty());

    TiXmlDocument saved;
    ASSERT_TRUE(saved.LoadFile(path));
    const TiXmlElement* root = saved.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Attribute("Matrix_XSiyze"), "2");
    EXPECT_STREQ(root->Attribute("Matrix_YSiyze"), "1");
    int subfixtures = 0;
    for (const TiXmlElement* sub = root->FirstChildElement(); sub; sub = sub->NextSiblingElement()) {
        ++subfixtures;
        std::string layout;
        for (const TiXmlElement* c = sub->FirstChildElement(); c; c = c->NextSiblingElement())
            layout += std::string(c->Attribute("Name")) + c->Attribute("ValueType") + " ";
        EXPECT_EQ(layout, "pre0 rgb1 rgb2 rgb3 post0 ");
    }
    EXPECT_EQ(subfixtures, 2);
}

TEST_F(dialogdmxgrabber_test, MoreThanOneUniverseWarnsAndMarksNothingAndMarksWrapPastTheLastCell) {
    answers.dialog_answers.push_back([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<zvt_dialogdmxgrabber&>(shown);
        set(dialog, zvt_dialogdmxgrabber::size_x_id, 8);
        set(dialog, zvt_dialogdmxgrabber::size_y_id, 8);
        set(dialog, zvt_dialogdmxgrabber::pre_id, 5);
        EXPECT_TRUE(answers.messages.empty()) << "exactly 512 channels";
        set(dialog, zvt_dialogdmxgrabber::pre_id, 0);
        set(dialog, zvt_dialogdmxgrabber::size_x_id, 20);
        set(dialog, zvt_dialogdmxgrabber::size_y_id, 20);
        EXPECT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(cells(dialog, 0, 3), (std::vector<std::string>{"1", "2", "3"}));
        set(dialog, zvt_dialogdmxgrabber::size_x_id, 4);
        set(dialog, zvt_dialogdmxgrabber::size_y_id, 1);
        set(dialog, zvt_dialogdmxgrabber::pre_id, 1);
        set(dialog, zvt_dialogdmxgrabber::post_id, 1);
        set(dialog, zvt_dialogdmxgrabber::start_id, 500);
        EXPECT_EQ(cells(dialog, 500, 3), (std::vector<std::string>{"<", "r", "g"}));
        EXPECT_EQ(cells(dialog, 0, 9),
                  (std::vector<std::string>{"g", "b", ">", "<", "r", "g", "b", ">", "9"}));
        return int(wxID_OK);
    });
    zvt_dmx_fixture_model fixture;
    int start = 3;
    EXPECT_TRUE(dialogs.define(fixture, start));
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].message, "Warning: sum greater than one Universe!");
    EXPECT_EQ(answers.messages[0].caption, "Grabber exceeded");
    EXPECT_EQ(start, 500);
    EXPECT_EQ(fixture.subfixtures.size(), 4u);
}
