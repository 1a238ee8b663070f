/*
 * Checks a scrolling drop-down choice as its owner uses it: SetUp makes the choice, aims its
 * commands at the fixture's probe under choice2_id, and has the probe draw it translated to
 * place_x, place_y before the first paint. Clicks go through the mouse entry at fractions of the
 * extents left by the last paint, so each click helper paints again before the next one can hit
 * the new layout. Commands that reach the probe are compared as {id, value, index, kind} rows. The
 * scroll bar's value sets the first listed item, and the field shows the selection when the list
 * is closed.
 */
#include "zvt_buttonfixture.h"

#include "widgets/zvt_choice2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// Command id the choice reports with; the first element of every command row expected from the
// probe.
constexpr int choice2_id = 7;
// Where the owner draws the choice, in canvas units.
constexpr float place_x = 1.0f;
constexpr float place_y = 12.0f;

// Item i reads "item i", so an expected selection can be read straight off as an index.
wxArrayString numbered(int count) {
    wxArrayString list;
    for (int i = 0; i < count; ++i)
        list.Add(wxString::Format("item %d", i));
    return list;
}

// The owner is the fixture's probe: it draws the choice at its own place,
// as the render widget and the clip do, and receives its commands.
class zvt_choice2_test : public zvt_buttongltest {
protected:
    // The choice must exist before on_draw refers to it, and the first paint must come after
    // registration, because mouse helpers measure the extents that paint leaves.
    void SetUp() override {
        zvt_buttongltest::SetUp();
        if (HasFatalFailure())
            return;
        choice = std::make_unique<zvt_choice2>();
        choice->set_command_target(zvt_wptr<zvt_widget>(&target), choice2_id);
        target.place(16, 0, 17, 1);
        // Push and pop keep the translation to the choice's place from leaking into whatever the
        // registry draws afterwards.
        target.on_draw = [this] {
            glPushMatrix();
            glTranslatef(place_x, place_y, 0);
            choice->draw();
            glPopMatrix();
        };
        register_toplevel(target);
        paint();
    }

    // Texts as std::string, which failures print readably.
    std::string selection() const { return choice->get_selection().ToStdString(); }
    // Only rows below get_row_count() exist; get_row past the end gives a null pointer, as the
    // first test checks.
    std::string row_text(unsigned row) const { return choice->get_row(row)->get_text().ToStdString(); }
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < choice->get_row_count(); ++i)
            texts.push_back(row_text(i));
        return texts;
    }
    // Expected row texts when the list starts at item first; past the list's end a row is expected
    // empty, so with 20 items first = 15 gives items 15 to 19 and then three empty strings.
    std::vector<std::string> items_from(int first) const {
        std::vector<std::string> texts;
        for (int i = first; i < first + int(choice->get_row_count()); ++i)
            texts.push_back(i < int(list.GetCount()) ? list[std::size_t(i)].ToStdString() : "");
        return texts;
    }

    // Press and release on the arrow column, then the next paint.
    void click_arrow() {
        // The choice is 8 units wide and its last unit column holds the scroll bar, so 0.94 of the
        // width (about 7.5 units) lands there.
        click_at(*choice, 0.94);
        paint();
    }
    void click_row(unsigned row) {
        // 0.1 of a 7-unit row keeps the press on the row's text, away from the scroll bar column.
        click_at(*choice->get_row(row), 0.1);
        paint();
    }
    static void click_at(const zvt_widget& w, double fx) {
        mouse(w, zvt_mousebutton::left, zvt_mousekind::press, fx);
        mouse(w, zvt_mousebutton::left, zvt_mousekind::release, fx);
    }
    void scroll_to(float v) {
        choice->get_scrollbar().set_value(v);
        paint();
    }
    // Element 3 of a row is the kind; a choice release shows up here as kind 1.
    zvt_commands commands_of_kind(zvt_mousekind kind) const {
        zvt_commands out;
        for (const auto& c : commands_of(target))
            if (c[3] == float(int(kind)))
                out.push_back(c);
        return out;
    }

    // 20 items over 8 rows leave room to scroll; tests that need another count replace it before
    // set_items.
    wxArrayString list = numbered(20);
    std::unique_ptr<zvt_choice2> choice;
};

TEST_F(zvt_choice2_test, ANewChoiceHasEightRowsAndTheScrollBarBesideRowsOneToSeven) {
    EXPECT_EQ(choice->get_type(), WT_CHOICE2);
    zvt_expect_box(choice->get_bbox(), 0, 0, 8, 1);
    zvt_expect_box(choice->get_active_bbox(), 0, 0, 1, 1);
    ASSERT_EQ(choice->get_row_count(), 8u);
    for (unsigned i = 0; i < 8; ++i) {
        zvt_textbutton& row = *choice->get_row(i);
        zvt_expect_box(row.get_bbox(), 0, 0, 7, 1);
        zvt_expect_box(row.get_active_bbox(), 0, 0, 7, 1);
        // Row i reports with id 10 + i, which is how on_command tells rows apart.
        EXPECT_EQ(row.get_command_id(), 10 + int(i));
        EXPECT_EQ(row.get_command_target().get(), choice.get());
    }
    zvt_scrollbar& bar = choice->get_scrollbar();
    // The bar sits in column 7 beside rows 1 to 7, that is one unit fewer than the row count, so
    // 12 rows later give a bar down to -11.
    zvt_expect_box(bar.get_bbox(), 7, -7, 8, 0);
    zvt_expect_box(bar.get_active_bbox(), 7, -7, 8, 0);
    EXPECT_FLOAT_EQ(bar.get_value(), 0.5f);
    EXPECT_EQ(bar.total, 0.0f);
    EXPECT_EQ(bar.get_command_id(), 0);
    EXPECT_EQ(bar.get_command_target().get(), choice.get());

    const zvt_wptr<zvt_textbutton> old_row = choice->get_row(0);
    // Rebuilding destroys the old rows, so the weak pointer to the old row 0 must read null
    // afterwards.
    choice->build_item_buttons(12);
    EXPECT_EQ(old_row.get(), nullptr);
    EXPECT_EQ(choice->get_row_count(), 12u);
    EXPECT_EQ(choice->get_row(11)->get_command_id(), 21);
    zvt_expect_box(bar.get_bbox(), 7, -11, 8, 0);
    EXPECT_EQ(choice->get_row(12).get(), nullptr);
}

TEST_F(zvt_choice2_test, SetItemsShowsTheStartOfTheListAndSizesTheKnob) {
    choice->set_items(list);
    EXPECT_EQ(shown(), items_from(0));
    EXPECT_EQ(selection(), "item 0");
    zvt_scrollbar& bar = choice->get_scrollbar();
    // Value 1 is the top of the list; the knob is visible rows over items, 8 / 20 = 0.4.
    EXPECT_FLOAT_EQ(bar.get_value(), 1.0f);
    EXPECT_FLOAT_EQ(bar.knob_length, 0.4f);
    EXPECT_EQ(bar.total, 20.0f);
    EXPECT_EQ(bar.visible_count, 8.0f);

    // Fewer items than rows: the rest stay empty and the knob fills the bar.
    list = numbered(3);
    choice->set_items(list);
    EXPECT_EQ(shown(), items_from(0));
    EXPECT_EQ(row_text(3), "");
    // 8 / 3 exceeds the bar, so the knob is held at the full length 1.
    EXPECT_FLOAT_EQ(bar.knob_length, 1.0f);
}

TEST_F(zvt_choice2_test, AnOpenListFollowsTheScrollBarAndClosingWithoutAChoiceRestoresTheField) {
    choice->set_items(list);
    choice->select(4);
    click_arrow();
    ASSERT_TRUE(choice->is_open());
    EXPECT_EQ(shown(), items_from(0));
    scroll_to(0.5f);
    // The first visible item follows (1 − value) × item count: 0.5 gives 10, and 0 gives 20, past
    // the end, so all eight rows are empty.
    EXPECT_EQ(shown(), items_from(10));
    scroll_to(0.0f);
    EXPECT_EQ(shown(), std::vector<std::string>(8));

    click_arrow();
    EXPECT_FALSE(choice->is_open());
    // Closed, the rows show the list from the selection, item 4, again.
    EXPECT_EQ(shown(), items_from(4));
    EXPECT_EQ(selection(), "item 4");
}

TEST_F(zvt_choice2_test, ChoosingARowSelectsItsItemMovesItIntoTheFieldAndTellsTheOwner) {
    choice->set_items(list);
    click_arrow();
    scroll_to(0.75f);
    // (1 − 0.75) × 20 = 5, so row 3 below holds item 8.
    ASSERT_FLOAT_EQ(choice->get_first_visible(), 5.0f);
    target.commands.clear();
    click_row(3);
    EXPECT_EQ(selection(), "item 8");
    EXPECT_EQ(row_text(0), "item 8");
    EXPECT_FALSE(choice->is_open());
    // Exactly one release, with value 0, reaches the owner for the choice.
    EXPECT_EQ(commands_of_kind(zvt_mousekind::release), (zvt_commands{{choice2_id, 0, 0, 1}}));

    // Opening and closing again keeps the chosen item in the field.
    click_arrow();
    click_arrow();
    EXPECT_EQ(row_text(0), "item 8");
}

TEST_F(zvt_choice2_test, RowCommandsWithoutATextOrOutsideTheRowsChangeNothing) {
    list = numbered(4);
    choice->set_items(list);
    target.commands.clear();
    // 15 names row 5, but only 4 items exist; 9 and 18 lie outside the ids 10 to 17; 0 is the
    // scroll bar's id with no scrolling done.
    for (const t_command& c : {zvt_command(15, zvt_mousekind::release), zvt_command(9, zvt_mousekind::move),
                               zvt_command(18, zvt_mousekind::move), zvt_command(0, zvt_mousekind::release)})
        choice->on_command(c);
    EXPECT_TRUE(target.commands.empty());
    EXPECT_EQ(selection(), "item 0");
    EXPECT_TRUE(choice->get_caption().empty());

    // A hover over row 2 shows that row's text as the caption, and other_in_use clears it; each
    // reaches the owner as one command.
    choice->on_command(zvt_command(12, zvt_mousekind::move));
    EXPECT_EQ(choice->get_caption().ToStdString(), "item 2");
    choice->on_command(zvt_command(12, zvt_mousekind::other_in_use));
    EXPECT_TRUE(choice->get_caption().empty());
    EXPECT_EQ(commands_of(target), (zvt_commands{{choice2_id, 0, 0, -2}, {choice2_id, 0, 0, 3}}));
}

TEST_F(zvt_choice2_test, SetValueCountsFromOneOrInHundredthsRoundedAsFloats) {
    struct t_case {
        float v;
        int count;
        std::string selected;
    };
    // Values above 1 count items from one (2 → item 1, 99 clamped to the last); values between 0
    // and 1 are hundredths truncated in float arithmetic, so 0.03f × 100 rounds to exactly 3 →
    // item 2, while 0.53f × 100 lands just under 53 → 52 → item 51. Zero and below give item 0.
    const t_case cases[] = {{2, 4, "item 1"},        {0.05f, 60, "item 4"},  {0, 4, "item 0"},
                            {-1, 4, "item 0"},       {99, 4, "item 3"},      {0.03f, 60, "item 2"},
                            {3, 60, "item 2"},       {0.53f, 60, "item 51"}, {0.59f, 60, "item 57"},
                            {0.999f, 200, "item 98"}};
    for (const t_case& c : cases) {
        list = numbered(c.count);
        choice->set_items(list);
        // Starting from the middle makes every case a change.
        choice->select(c.count / 2);
        target.commands.clear();
        choice->set_value(c.v);
        EXPECT_EQ(selection(), c.selected) << c.v;
        EXPECT_EQ(row_text(0), c.selected) << c.v;
        // get_value keeps the requested value clamped to 0..1, not the item it picked.
        EXPECT_FLOAT_EQ(choice->get_value(), std::clamp(c.v, 0.0f, 1.0f)) << c.v;
        EXPECT_EQ(commands_of(target), (zvt_commands{{choice2_id, 0, 0, 1}})) << c.v;
    }

    // An empty list keeps the selection it had.
    list.Clear();
    choice->set_value(2);
    EXPECT_EQ(selection(), "item 98");
}

TEST_F(zvt_choice2_test, SelectingOutsideTheListChangesNothing) {
    // Without items, every way of selecting, and relabelling, leaves the selection and the field
    // empty.
    zvt_choice2 bare;
    bare.select(0);
    bare.select_text("item 0");
    bare.set_value(1);
    bare.update_labels();
    EXPECT_TRUE(bare.get_selection().empty());
    EXPECT_TRUE(bare.get_row(0)->get_text().empty());

    choice->set_items(list);
    choice->select(3);
    choice->select(-1);
    choice->select(20);
    // select_text needs the whole text with the same case, so "Item 5" and "item" both miss.
    choice->select_text("Item 5");
    choice->select_text("item");
    EXPECT_EQ(selection(), "item 3");
    EXPECT_EQ(shown(), items_from(3));

    list = wxArrayString();
    for (const char* text : {"b", "a", "c", "a"})
        list.Add(text);
    choice->set_items(list);
    // Of the two "a" entries, the first, at index 1, is chosen and scrolled to.
    choice->select_text("a");
    EXPECT_FLOAT_EQ(choice->get_first_visible(), 1.0f);
    EXPECT_EQ(selection(), "a");
}

TEST_F(zvt_choice2_test, AChoiceIsRecordedForUndoAtTheNextReleaseOnTheArrow) {
    choice->set_items(list);
    click_arrow();
    click_row(3);
    ASSERT_EQ(selection(), "item 3");
    click_arrow();
    target.commands.clear();

    // Undo returns to the state recorded before the choice, puts item 0 back in the field and
    // reports it once to the owner.
    choice->undo_step();
    EXPECT_EQ(selection(), "item 0");
    EXPECT_EQ(row_text(0), "item 0");
    EXPECT_EQ(commands_of(target), (zvt_commands{{choice2_id, 0, 0, 1}}));
    choice->redo_step();
    EXPECT_EQ(selection(), "item 3");
}

TEST_F(zvt_choice2_test, AWheelStepScrollsOnlyTheListsTheMouseRestsOn) {
    wxArrayString other_list = numbered(20);
    zvt_choice2 other;
    other.set_items(other_list);
    choice->set_items(list);
    // The hover over row 2 marks this choice as the one the mouse rests on; the other choice never
    // gets one.
    choice->on_command(zvt_command(12, zvt_mousekind::move));
    zvt_scrollbar& bar = choice->get_scrollbar();
    bar.set_value(0.85f);
    // Each step here moves the bar by 0.1: 0.85 to 0.95, then held at 1, then down to 0.9.
    zvt_choice2::scroll_open_lists(true);
    EXPECT_NEAR(bar.get_value(), 0.95f, 1e-6);
    zvt_choice2::scroll_open_lists(true);
    EXPECT_FLOAT_EQ(bar.get_value(), 1.0f);
    zvt_choice2::scroll_open_lists(false);
    EXPECT_NEAR(bar.get_value(), 0.9f, 1e-6);
    EXPECT_FLOAT_EQ(other.get_scrollbar().get_value(), 1.0f);

    // After other_in_use the choice no longer counts as under the mouse, so the step leaves the
    // bar at 0.9.
    choice->on_command(zvt_command(12, zvt_mousekind::other_in_use));
    zvt_choice2::scroll_open_lists(false);
    EXPECT_NEAR(bar.get_value(), 0.9f, 1e-6);
}

TEST_F(zvt_choice2_test, RefreshAllRelabelsTheLivingChoicesOnly) {
    choice->set_items(list);
    {
        wxArrayString gone_list = numbered(5);
        auto gone = std::make_unique<zvt_choice2>();
        gone->set_items(gone_list);
        // The destroyed choice had a hover, so the static calls below must pass over it without
        // touching it.
        gone->on_command(zvt_command(11, zvt_mousekind::move));
        gone.reset();
    }
    // Renaming the caller's array and calling refresh_all shows the new text without another
    // set_items.
    list[0] = "renamed";
    zvt_choice2::refresh_all();
    zvt_choice2::scroll_open_lists(true);
    EXPECT_EQ(row_text(0), "renamed");
}

TEST_F(zvt_choice2_test, AnOpenListDrawsItsRowsBelowTheField) {
    choice->set_items(list);
    // Row 2 lies two units below the field.
    const int x = px(place_x + 0.3), row2_y = px(place_y - 1.5), field_y = px(place_y + 0.5);
    // The closed field is drawn grey while the canvas below it stays black until the list opens.
    const zvt_rgba black{0, 0, 0, 255}, grey{102, 102, 102, 255};
    EXPECT_EQ(read_pixel(x, field_y), grey);
    EXPECT_EQ(read_pixel(x, row2_y), black);
    click_arrow();
    EXPECT_EQ(read_pixel(x, row2_y), grey);
    const std::deque<unsigned> hits = widgets_at(x, row2_y);
    ASSERT_FALSE(hits.empty());
    // The hit test at row 2's pixel must find that row first, so rows drawn open take the mouse.
    EXPECT_EQ(hits.front(), unsigned(choice->get_row(2)->get_id()));
    // Drawing leaves the owner's matrix as it found it.
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    choice->draw();
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    // Element 14 is the z translation of OpenGL's column-major model-view matrix.
    EXPECT_NEAR(after[14], before[14], 1e-5);
}

} // namespace
