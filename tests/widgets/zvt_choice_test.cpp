/*
 * Checks the two-state buttons and their relatives: check boxes and radio groups of zvt_choice,
 * track choices, the open-panel arrow, enumerate buttons that step through items, and radio boxes
 * that pick a cell from where the mouse is released. Widgets made by placed are 2 by 2 units,
 * registered as top-level and aimed at the probe, and a test paints before clicking so that the
 * mouse entry has extents to aim at. Undo goes through the registry's undo chain and the buttons'
 * values, and XML round trips go through TinyXML elements named "Choice".
 */
#include "zvt_buttonfixture.h"

#include "widgets/zvt_choice.h"
#include "widgets/zvt_enumeratebutton.h"
#include "widgets/zvt_openpanelchoice.h"
#include "widgets/zvt_radiobox.h"
#include "widgets/zvt_trackchoice.h"
#include "widgets/zvt_undochain.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

namespace {

class zvt_choice_test : public zvt_buttongltest {
protected:
    // Each widget gets the rectangle from x1 to x1 + 2 and y 2 to 4, so offsets of 3 units keep
    // them apart.
    template <class T> std::unique_ptr<T> placed(int command_id, float x1) {
        auto widget = std::make_unique<T>();
        widget->set_rect(x1, 2, x1 + 2, 4);
        widget->set_command_target(zvt_wptr<zvt_widget>(&target), command_id);
        register_toplevel(*widget);
        return widget;
    }
};

// Clicking B while A is on. The registry offers the press and the release to
// every widget in id order: A and C hear of them as press_elsewhere and other_in_use.
TEST_F(zvt_choice_test, ARadioGroupSwitchesTheOthersOffInThisOrder) {
    auto a = placed<zvt_choice>(1, 1.0f);
    auto b = placed<zvt_choice>(2, 4.0f);
    auto c = placed<zvt_choice>(3, 7.0f);
    zvt_choice::make_radio_group({a.get(), b.get(), c.get()});
    a->set_value(1.0f);
    paint();
    target.commands.clear();
    click(*b);
    // The press reaches A, B, C in id order; on the release A hears it first, then B turns on,
    // reports its new value 1 and switches A and C off, each reporting 0, before C itself is
    // offered the release last.
    EXPECT_EQ(commands_of(target), (zvt_commands{{1, 1, 0, 5},
                                                 {2, 0, 0, 0},
                                                 {3, 0, 0, 5},
                                                 {1, 1, 0, 3},
                                                 {2, 0, 0, 1},
                                                 {2, 1, 0, 0},
                                                 {1, 0, 0, 1},
                                                 {3, 0, 0, 1},
                                                 {3, 0, 0, 3}}));
    EXPECT_EQ(a->get_value(), 0.0f);
    EXPECT_EQ(b->get_value(), 1.0f);
    EXPECT_EQ(c->get_value(), 0.0f);

    // A click on the member that is on leaves the group with none on.
    click(*b);
    EXPECT_EQ(b->get_value(), 0.0f);
    EXPECT_EQ(a->get_value() + c->get_value(), 0.0f);
}

// A member destroyed after grouping must be passed over when the group switches the others off.
TEST_F(zvt_choice_test, ADestroyedPartnerIsSkipped) {
    auto a = placed<zvt_choice>(1, 1.0f);
    auto b = std::make_unique<zvt_choice>();
    zvt_choice::make_radio_group({a.get(), b.get()});
    b.reset();
    a->set_value(1.0f);
    EXPECT_EQ(a->get_value(), 1.0f);
}

TEST_F(zvt_choice_test, ACheckBoxTurnsOnOnlyFromExactlyOff) {
    auto box = placed<zvt_choice>(1, 1.0f);
    paint();
    // Only exactly 0 turns on: 0.3 counts as on, so a click turns it off, like 1.
    for (float start : {0.0f, 0.3f, 1.0f}) {
        box->set_value(start);
        click(*box);
        EXPECT_EQ(box->get_value(), start == 0.0f ? 1.0f : 0.0f) << start;
    }
}

TEST_F(zvt_choice_test, ATrackChoiceOnlyStoresValuesFromOutside) {
    auto on = placed<zvt_trackchoice>(1, 1.0f);
    auto other = placed<zvt_trackchoice>(2, 4.0f);
    zvt_choice::make_radio_group({on.get(), other.get()});
    other->set_value(1.0f);
    target.commands.clear();
    // A value set from code sends no command and leaves the partner on; only a click acts on the
    // group.
    on->set_value(1.0f);
    EXPECT_TRUE(target.commands.empty());
    EXPECT_EQ(other->get_value(), 1.0f);
    paint();
    click(*on);
    EXPECT_EQ(on->get_value(), 0.0f);
    EXPECT_EQ(commands_of(target).front(), (std::array<float, 4>{1, 1, 0, 0}));
}

// The registry stores the state before a press and after a release; undo and
// redo bring a clicked choice back, through the button's value alone.
TEST_F(zvt_choice_test, UndoAndRedoOfAClickLeaveThePartnersAlone) {
    auto a = placed<zvt_choice>(1, 1.0f);
    auto b = placed<zvt_choice>(2, 4.0f);
    zvt_choice::make_radio_group({a.get(), b.get()});
    paint();
    click(*b);
    ASSERT_EQ(b->get_value(), 1.0f);
    // Undo and redo go through the registry's chain, which recorded b before the press and after
    // the release.
    undochain_undo();
    EXPECT_EQ(b->get_value(), 0.0f);
    a->set_value(1.0f);
    target.commands.clear();
    undochain_redo();
    EXPECT_EQ(b->get_value(), 1.0f);
    EXPECT_EQ(a->get_value(), 1.0f);
    // Redo restores b alone, reporting once, and leaves a on as well.
    EXPECT_EQ(commands_of(target), (zvt_commands{{2, 1, 0, 0}}));
}

TEST_F(zvt_choice_test, TheChoiceElementRoundTrips) {
    auto a = placed<zvt_choice>(1, 3.0f);
    a->set_value(1.0f);
    TiXmlDocument doc;
    a->save_xml(&doc);
    const TiXmlElement* element = doc.FirstChildElement("Choice");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Attribute("value"), "1");

    zvt_choice copy, partner;
    zvt_choice::make_radio_group({&copy, &partner});
    partner.set_value(1.0f);
    // Loading value 1 switches the partner off, and the element's box gives x1 = 3.
    copy.load_xml(element, 1);
    EXPECT_EQ(copy.get_value(), 1.0f);
    EXPECT_EQ(partner.get_value(), 0.0f);
    EXPECT_EQ(copy.get_bbox().x1, 3.0f);

    TiXmlElement bare("Choice");
    // An element without a value attribute keeps the current value.
    copy.load_xml(&bare, 2);
    EXPECT_EQ(copy.get_value(), 1.0f);
}

// A check box shows a cross, a radio member a square; off shows the face.
TEST_F(zvt_choice_test, OnIsDrawnAsACrossAloneAndASquareInAGroup) {
    zvt_choice alone, member, other;
    zvt_choice::make_radio_group({&member, &other});
    alone.set_rect(1, 1, 6, 6);
    member.set_rect(8, 1, 13, 6);
    for (zvt_choice* c : {&alone, &member}) {
        c->set_value(1.0f);
        // The face colour is 0.6 grey, about 153 red, which the reads below compare against.
        glColor3f(0.6f, 0.6f, 0.6f);
        c->draw();
    }
    // The middle of both marks is dark; a point off the cross's diagonals is
    // dark only in the square.
    EXPECT_LT(read_pixel(px(3.5), px(3.5)).r, 60);
    EXPECT_LT(read_pixel(px(10.5), px(3.5)).r, 60);
    EXPECT_GT(read_pixel(px(3.5), px(2.5)).r, 140);
    // The square fills this point at about 51 red, while the cross leaves the face (above 140).
    EXPECT_NEAR(read_pixel(px(10.5), px(2.5)).r, 51, 2);
}

TEST_F(zvt_choice_test, AnOpenPanelArrowPointsLeftWhenOpenAndIgnoresUndo) {
    zvt_openpanelchoice arrow;
    arrow.set_rect(2, 2, 8, 8);
    for (float v : {1.0f, 0.0f}) {
        arrow.set_value(v);
        clear_canvas();
        glColor3f(0.6f, 0.6f, 0.6f);
        arrow.draw();
        // Near the base of the arrow the triangle is wide, near its tip narrow.
        const bool wide_right = read_pixel(px(2 + 6 * 0.75), px(2 + 6 * 0.8)).r < 60;
        const bool wide_left = read_pixel(px(2 + 6 * 0.25), px(2 + 6 * 0.8)).r < 60;
        EXPECT_EQ(wide_right, v == 1.0f) << v;
        EXPECT_EQ(wide_left, v == 0.0f) << v;
    }
    arrow.store_state();
    arrow.set_value(1.0f);
    arrow.store_state();
    // The arrow ignores undo, so it keeps the value 1 set after the first stored state.
    arrow.undo_step();
    EXPECT_EQ(arrow.get_value(), 1.0f);
}

class zvt_enumerate_test : public zvt_choice_test {
protected:
    void SetUp() override {
        zvt_choice_test::SetUp();
        if (HasFatalFailure())
            return;
        modes = placed<zvt_enumeratebutton>(5, 2.0f);
        modes->set_helptext("ScaleMode");
        wxArrayString items;
        for (const char* item : {"fill", "aspect", "1:1"})
            items.Add(item);
        modes->set_items(items);
        paint();
        // Also moves the system pointer onto the button, so it agrees with the mouse events the
        // tests send.
        warp(*modes);
    }
    std::unique_ptr<zvt_enumeratebutton> modes;
};

TEST_F(zvt_enumerate_test, ClicksStepThroughTheItemsAndTheHelpTextNamesThem) {
    EXPECT_EQ(modes->get_helptext(), "ScaleMode: fill");
    target.commands.clear();
    click(*modes);
    EXPECT_EQ(modes->get_helptext(), "ScaleMode: aspect");
    // The release is reported before the index moves; the value stays.
    EXPECT_EQ(commands_of(target), (zvt_commands{{5, 0, 0, 0}, {5, 0, 0, 1}}));
    EXPECT_FALSE(modes->is_button_pressed());
    click(*modes);
    // Three clicks through three items come back to the first.
    click(*modes);
    EXPECT_EQ(modes->get_helptext(), "ScaleMode: fill");
}

TEST_F(zvt_enumerate_test, ValuesAndIndicesPickItemsWithinTheList) {
    modes->set_value(1.0f);
    // Value 1 picks the last of the three items and 0.5 the middle one; an index past the end is
    // held at the last, and an empty list is refused, leaving the three items.
    EXPECT_EQ(modes->get_state(), 2u);
    EXPECT_EQ(modes->get_helptext(), "ScaleMode: 1:1");
    modes->set_value(0.5f);
    EXPECT_EQ(modes->get_state(), 1u);
    modes->set_index(7);
    EXPECT_EQ(modes->get_state(), 2u);
    modes->set_items(wxArrayString());
    EXPECT_EQ(modes->get_items().size(), 3u);
}

TEST_F(zvt_enumerate_test, UndoBringsTheIndexBack) {
    click(*modes);
    ASSERT_EQ(modes->get_state(), 1u);
    undochain_undo();
    EXPECT_EQ(modes->get_state(), 0u);
    undochain_redo();
    EXPECT_EQ(modes->get_state(), 1u);
}

// Index 2: three squares in a 2 by 2 grid, the bottom right one left out.
TEST_F(zvt_enumerate_test, TheIndexIsDrawnAsSquares) {
    zvt_enumeratebutton squares;
    squares.set_rect(2, 2, 10, 10);
    squares.set_items(modes->get_items());
    squares.set_index(2);
    clear_canvas();
    glColor3f(0.8f, 0.8f, 0.8f);
    squares.draw();
    // Face is 0.8 × 255 ≈ 204; the squares are darker at about 128.
    const int shade = 128, face = 204;
    auto at = [](double x, double y) { return read_pixel(px(2 + x), px(2 + y)); };
    EXPECT_NEAR(at(2, 6).r, shade, 2);
    EXPECT_NEAR(at(5.5, 6).r, shade, 2);
    EXPECT_NEAR(at(2, 2.5).r, shade, 2);
    EXPECT_NEAR(at(5.5, 2.5).r, face, 2);
}

class zvt_radiobox_test : public zvt_choice_test {};

// 4 cells side by side: a release at 125 of 200 pixels takes 0.625 and marks
// cell 2; a value of 1 marks the last cell.
TEST_F(zvt_radiobox_test, AReleaseTakesTheFractionAlongTheBox) {
    // 200 pixels at zvt_test_pixels_per_unit make the box exactly 200 pixels wide, so 0.625 × 4
    // cells = 2.5 marks cell 2.
    zvt_radiobox box(4, 0);
    box.set_rect(1, 2, 1 + 200 / zvt_test_pixels_per_unit, 4);
    box.set_command_target(zvt_wptr<zvt_widget>(&target), 9);
    register_toplevel(box);
    paint();
    warp(box, 0.625);
    target.commands.clear();
    mouse(box, zvt_mousebutton::left, zvt_mousekind::press, 0.625);
    EXPECT_FLOAT_EQ(box.get_highlight(), 0.2f);
    mouse(box, zvt_mousebutton::left, zvt_mousekind::release, 0.625);
    EXPECT_NEAR(box.get_value(), 0.625, 0.005);
    EXPECT_EQ(box.marked_cell(), 2u);
    EXPECT_EQ(commands_of(target), (zvt_commands{{9, 0, 0, 0}, {9, 0, 0, 1}}));
    box.set_value(1.0f);
    // Value 1 would give 4 × 1 = 4, past the last cell, so cell 3 is marked.
    EXPECT_EQ(box.marked_cell(), 3u);
}

TEST_F(zvt_radiobox_test, CellTextsBecomeTheHelpTextOnMoves) {
    zvt_radiobox box(2, 1);
    box.set_rect(1, 1, 3, 9);
    register_toplevel(box);
    paint();
    wxArrayString one;
    one.Add("only one");
    // With fewer texts than cells, a move gives no help text.
    box.set_texts(one);
    move(box, 0.5, 0.75);
    EXPECT_EQ(box.get_helptext(), "");
    wxArrayString texts;
    texts.Add("midi");
    texts.Add("dmx");
    box.set_texts(texts);
    // The box is 8 units tall and holds two cells; a move at 0.75 of its height lands in the
    // second cell, whose text is "dmx".
    move(box, 0.5, 0.75);
    EXPECT_EQ(box.get_helptext(), "dmx");
    EXPECT_FLOAT_EQ(box.get_highlight(), 0.02f);
}

// A box never drawn has no extents to measure the mouse against.
TEST_F(zvt_radiobox_test, ZeroSizeExtentsGiveTheFirstCell) {
    zvt_radiobox box(4, 0);
    t_mouseevent event;
    event.kind = zvt_mousekind::move;
    event.x = 10;
    // Zero-size extents give fraction 0, so the release picks cell 0 and value 0.
    EXPECT_EQ(event.fraction_along(false), 0.0f);
    box.handle_event(&event);
    event.kind = zvt_mousekind::release;
    box.handle_event(&event);
    EXPECT_EQ(box.get_value(), 0.0f);
}

} // namespace
