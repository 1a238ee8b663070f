/*
 * Tests a list box whose float value in 0..1 picks one of element_count cells, through select,
 * mouse presses and drags, XML round trips, undo and shift drops. A selection i is stored as the
 * middle of its cell, (i + 0.5) / count, and a value maps back to a cell index kept below the
 * count. The fixture's list has four cells, and its target is a probe widget that records the
 * commands it receives.
 */
#include "zvt_registryscope.h"
#include "zvt_widgetprobe.h"

#include "widgets/zvt_listbox.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_widgetregistry.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

namespace {

// A mouse event at y on a widget whose window extents are (0, 0)-(10, 100).
void press_at(zvt_widget& w, zvt_mousekind kind, int y) {
    // The extents are 10 wide and 100 high, so a y of 10 is a tenth of the height.
    zvt_send_mouse(w, kind, 5, y, {0, 0, 10, 100});
}

class zvt_listbox_test : public testing::Test {
protected:
    zvt_listbox_test() { list.element_count = 4; }

    zvt_registryscope registry;
    zvt_listbox list{0};
    zvt_widgetprobe target;
};

TEST_F(zvt_listbox_test, SelectStoresTheMiddleOfTheCellAndTheSelectionStaysBelowTheCount) {
    list.select(2);
    // (2 + 0.5) / 4 is 0.625; select(9) is out of range, giving value 1.0 and the last cell, 3.
    EXPECT_FLOAT_EQ(list.get_value(), 0.625f);
    EXPECT_EQ(list.get_selection(), 2u);
    list.select(9);
    EXPECT_FLOAT_EQ(list.get_value(), 1.0f);
    EXPECT_EQ(list.get_selection(), 3u);
    // Value 1.0 maps to cell 3, not to 4.
    list.set_value(1.0f);
    EXPECT_EQ(list.get_selection(), 3u);
    list.select(-3);
    EXPECT_EQ(list.get_selection(), 0u);

    // With no cells, select and set_value both leave selection 0, and the value stays 0.
    zvt_listbox empty(0);
    empty.select(1);
    EXPECT_FLOAT_EQ(empty.get_value(), 0.0f);
    empty.set_value(1.0f);
    EXPECT_EQ(empty.get_selection(), 0u);
}

TEST_F(zvt_listbox_test, APressEnlargesAtOnceAndSelectsWithinTheEnds) {
    list.set_command_target(zvt_wptr<zvt_widget>(&target), 3);
    list.select(2);
    // y 10 of 100 gives value 0.1, which lies in cell 0 of four; the press also enlarges the box
    // to (-1, -1)-(2, 4) at once.
    press_at(list, zvt_mousekind::press, 10);
    EXPECT_FLOAT_EQ(list.get_value(), 0.1f);
    EXPECT_EQ(list.get_selection(), 0u);
    // box is a reference, so it also shows the bounding box after each later event.
    const t_widget_extents& box = list.get_bbox();
    EXPECT_EQ((std::vector<float>{box.x1, box.y1, box.x2, box.y2}), (std::vector<float>{-1, -1, 2, 4}));
    // Drags beyond either end clamp to 0.0001 and 0.9999, just inside 0 and 1, so the selection
    // stays within cells 0 and 3.
    press_at(list, zvt_mousekind::drag, -40);
    EXPECT_FLOAT_EQ(list.get_value(), 0.0001f);
    press_at(list, zvt_mousekind::drag, 140);
    EXPECT_FLOAT_EQ(list.get_value(), 0.9999f);
    EXPECT_EQ(list.get_selection(), 3u);
    press_at(list, zvt_mousekind::release, 140);
    EXPECT_FLOAT_EQ(list.get_value(), 0.9999f);

    // A press elsewhere shrinks the box back to (0, 0)-(1, 1).
    press_at(list, zvt_mousekind::press_elsewhere, 0);
    EXPECT_EQ((std::vector<float>{box.x1, box.y1, box.x2, box.y2}), (std::vector<float>{0, 0, 1, 1}));

    // The index field carries the selection from before each event.
    std::vector<float> indices;
    for (const t_command& c : target.commands)
        indices.push_back(c.index);
    // Five commands: press (was 2), two drags (was 0 each), release (was 3 after the last drag)
    // and the press elsewhere (still 3).
    EXPECT_EQ(indices, (std::vector<float>{2, 0, 0, 3, 3}));
}

TEST_F(zvt_listbox_test, TheElementRoundTripsCountAndSelection) {
    list.element_count = 3;
    list.set_value(0.5f);
    TiXmlDocument doc;
    // Saved as a Listbox element with elements and value attributes and an InnerWidget child.
    list.save_xml(&doc);
    const TiXmlElement* element = doc.FirstChildElement("Listbox");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Attribute("elements"), "3");
    EXPECT_STREQ(element->Attribute("value"), "0.5");
    EXPECT_NE(element->FirstChildElement("InnerWidget"), nullptr);
    zvt_listbox loaded(0);
    loaded.load_xml(element, 0);
    EXPECT_EQ(loaded.element_count, 3u);
    // 0.5 of three cells falls in cell 1.
    EXPECT_EQ(loaded.get_selection(), 1u);

    TiXmlElement bare("Listbox");
    // An element without attributes loads as zero cells and value 0.
    loaded.load_xml(&bare, 0);
    EXPECT_EQ(loaded.element_count, 0u);
    EXPECT_FLOAT_EQ(loaded.get_value(), 0.0f);
}

TEST_F(zvt_listbox_test, UndoWalksSelectionsAfterOneBaseline) {
    list.select(1);
    list.store_initial_state();
    list.select(3);
    // A second store_initial_state before store_state leaves the baseline at cell 1, so one undo
    // returns there, value (1 + 0.5) / 4 = 0.375.
    list.store_initial_state();
    list.store_state();
    list.undo_step();
    EXPECT_EQ(list.get_selection(), 1u);
    EXPECT_FLOAT_EQ(list.get_value(), 0.375f);
    list.redo_step();
    EXPECT_EQ(list.get_selection(), 3u);
}

TEST_F(zvt_listbox_test, AShiftDropOnASliderMakesOneRouteAndAPlainReleaseNothing) {
    zvt_slider slider;
    // A shift release with no drop target only shrinks the list box.
    list.release(true);
    EXPECT_FALSE(list.is_enlarged());
    registry.get().set_drop_target(zvt_wptr<zvt_widget>(&slider));
    // Over a slider a plain release makes no route, and two shift releases make only one.
    list.release(false);
    EXPECT_EQ(list.get_outgoing_route_count(), 0u);
    list.release(true);
    list.release(true);
    EXPECT_EQ(list.get_outgoing_route_count(), 1u);
}

using zvt_listbox_gltest = zvt_widgetgltest;

TEST_F(zvt_listbox_gltest, OnlyTheSelectedCellIsHighlighted) {
    zvt_listbox drawn(0);
    drawn.element_count = 4;
    drawn.set_rect(1, 1, 3, 9);
    drawn.select(2);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawn.draw();
    glDisable(GL_BLEND);
    // Cell i covers 1 + 2i .. 3 + 2i in y.
    const int selected = read_pixel(px(2), px(6)).r;
    EXPECT_GT(selected, read_pixel(px(2), px(2)).r + 40);
    EXPECT_GT(selected, read_pixel(px(2), px(8)).r + 40);
}

} // namespace
