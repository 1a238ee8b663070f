/*
 * Tests for the radio button, a strip of cell_count equal cells whose float value selects one
 * cell, and for its clip batch form, which reports each event to a command target and takes its
 * help text from a list of names. With N cells a value v selects cell floor(v * N), and a pressed
 * value is the pointer's fraction along the box. place() sets the cell count and direction,
 * registers the widget and paints it, so its box has grown to the cells before mouse events are
 * sent. The last test saves and loads the Radiobutton element.
 */
#include "zvt_buttonfixture.h"

#include "widgets/zvt_clipbatchradiobutton.h"
#include "widgets/zvt_radiobutton.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

class zvt_radiobutton_test : public zvt_buttongltest {
protected:
    // Painting is part of placing because the box only stretches over the cells when it is drawn.
    template <class T> void place(T& radio, unsigned count, bool horizontal) {
        radio.cell_count = count;
        radio.horizontal = horizontal;
        register_toplevel(radio);
        paint();
    }
};

TEST_F(zvt_radiobutton_test, ValuesStayBelowTheLastCellsEnd) {
    zvt_radiobutton radio;
    radio.cell_count = 4;
    // 1.0 is stored as 0.99, so the value stays inside the last cell: 0.99 * 4 = 3.96 gives cell
    // 3. Negative values become 0.
    radio.set_value(1.0f);
    EXPECT_FLOAT_EQ(radio.get_value(), 0.99f);
    EXPECT_EQ(radio.selected_cell(), 3u);
    radio.set_value(-1.0f);
    EXPECT_EQ(radio.get_value(), 0.0f);
}

TEST_F(zvt_radiobutton_test, APressSelectsTheCellUnderTheLastMove) {
    zvt_radiobutton radio;
    place(radio, 5, true);
    // After drawing, five horizontal cells span x from 0 to 5, one unit each.
    EXPECT_EQ(radio.get_bbox().x2, 5.0f);
    radio.set_value(0.5f);
    press(radio);
    release(radio);
    EXPECT_EQ(radio.get_value(), 0.0f); // no move yet: the first cell
    // 0.7 across five cells is 3.5, which hovers cell 3.
    move(radio, 0.7);
    EXPECT_EQ(radio.hovered_cell(), 3);
    press(radio);
    release(radio);
    // The stored value is the pointer's fraction along the box, 0.7, not the start of cell 3.
    EXPECT_NEAR(radio.get_value(), 0.7f, 0.01f);
    EXPECT_EQ(radio.selected_cell(), 3u);
}

// Drawn, the box reaches the cell count; an event aimed elsewhere shrinks it
// back and forgets the hover.
TEST_F(zvt_radiobutton_test, TheBoxStretchesToTheCellsUntilAnotherWidgetIsUsed) {
    zvt_radiobutton radio, other;
    // This rectangle lies outside the radio's cells, so the click reaches only other.
    other.set_rect(10, 10, 11, 11);
    register_toplevel(other);
    place(radio, 3, false);
    EXPECT_EQ(radio.get_bbox().y2, 3.0f);
    move(radio, 0.5, 0.5);
    click(other);
    // Using another widget shrinks the box back to one unit high and resets the hover to -1.
    EXPECT_EQ(radio.get_bbox().y2, 1.0f);
    EXPECT_EQ(radio.get_hover(), -1.0f);
}

TEST_F(zvt_radiobutton_test, TheSelectedCellIsRedAndTheHoveredOneBrighter) {
    zvt_radiobutton radio;
    // 0.5 of four cells selects cell 2; the move to 0.1 hovers cell 0.
    radio.set_value(0.5f);
    place(radio, 4, true);
    move(radio, 0.1);
    paint();
    // Each sample is taken at 0.45 of a cell's width into the cell, away from its borders.
    auto cell = [](int i) { return read_pixel(px(i + 0.45), px(0.5)); };
    // 0.9 grey over black at alpha 0.6 (blending is off here): drawn as is.
    EXPECT_NEAR(cell(0).r, 230, 2);
    EXPECT_NEAR(cell(1).r, 179, 2);
    EXPECT_NEAR(cell(2).r, 179, 2);
    // The selected cell has less green than an unselected one like cell 3, which gives its red
    // look.
    EXPECT_NEAR(cell(2).g, 128, 2);
    EXPECT_NEAR(cell(3).g, 179, 2);
}

TEST_F(zvt_radiobutton_test, AClipBatchReportsEveryEventWithTheSelectedCell) {
    zvt_clipbatchradiobutton batch;
    // A new clip batch starts at the 0.99 ceiling, in its last cell.
    EXPECT_FLOAT_EQ(batch.get_value(), 0.99f);
    batch.set_command_target(zvt_wptr<zvt_widget>(&target), 12);
    for (const char* name : {"one", "two", "three"})
        batch.names.Add(name);
    place(batch, 3, true);
    // 0.8 across three cells is 2.4, so cell 2 and its name "three".
    move(batch, 0.8);
    // The help text changes after the move's own hint was shown.
    EXPECT_EQ(batch.get_helptext(), "three");
    press(batch);
    const zvt_commands sent = commands_of(target);
    ASSERT_EQ(sent.size(), 2u);
    // The first command carries the old value 0.99 with the hovered cell 2; the second carries the
    // pressed value, about 0.8.
    EXPECT_EQ(sent[0], (std::array<float, 4>{12, 0.99f, 2, -2}));
    EXPECT_NEAR(sent[1][1], 0.8f, 0.01f);
    EXPECT_EQ(sent[1][2], 2.0f);
    EXPECT_EQ(sent[1][3], 0.0f);
    batch.set_helptext("kept");
    // 0.999 across three cells is 2.997, still cell 2, and the text set by hand stays.
    move(batch, 0.999);
    EXPECT_EQ(batch.get_helptext(), "kept");
    EXPECT_EQ(batch.get_type(), WT_CLIPBATCHRADIOBUTTON);
}

TEST_F(zvt_radiobutton_test, TheRadiobuttonElementRoundTrips) {
    zvt_radiobutton radio;
    radio.cell_count = 6;
    radio.set_value(0.5f);
    TiXmlDocument doc;
    radio.save_xml(&doc);
    const TiXmlElement* element = doc.FirstChildElement("Radiobutton");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Attribute("elements"), "6");
    EXPECT_STREQ(element->Attribute("value"), "0.5");
    ASSERT_NE(element->FirstChildElement("InnerWidget"), nullptr);

    zvt_radiobutton copy;
    copy.load_xml(element, 1);
    EXPECT_EQ(copy.cell_count, 6u);
    EXPECT_FLOAT_EQ(copy.get_value(), 0.5f);

    TiXmlElement bare("Radiobutton");
    // Unlike the pivot, a bare element resets cell_count and the value to 0 rather than keeping
    // them.
    copy.load_xml(&bare, 2);
    EXPECT_EQ(copy.cell_count, 0u);
    EXPECT_EQ(copy.get_value(), 0.0f);
}

} // namespace
