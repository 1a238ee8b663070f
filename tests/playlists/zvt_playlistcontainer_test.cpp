// A column of titles: selection, numbering, moves and removals, its
// commands and its "playlistcontainer" element.
#include "zvt_playlisttest.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

class playlistcontainer_test : public zvt_playlisttest {
protected:
    // The column's command as its button sends it on release.
    void command(int id) { column().on_command(t_command{float(id), 0.0f, 0.0f, 1.0f}); }
};

// An empty column reports -1 as its selection, which the later tests also read as "nothing
// selected"; an index past the end gives a null title and an empty name rather than failing.
TEST_F(playlistcontainer_test, an_empty_column_selects_nothing) {
    zvt_playlistcontainer& empty = column();
    EXPECT_EQ(empty.get_type(), WT_PLAYLISTCONTAINER);
    EXPECT_EQ(empty.get_current(), -1);
    EXPECT_FALSE(empty.has_previous());
    EXPECT_FALSE(empty.has_next());
    EXPECT_EQ(empty.title_at(0).get(), nullptr);
    EXPECT_EQ(empty.title_name(0), "");
    EXPECT_EQ(empty.add_button.get_text(), "Add Title ...");
}

// Out-of-range selections are treated in two ways. A negative index is accepted (select returns
// true) and clears the selection. An index at or past the count, here 3 of 3, is refused. Both
// leave the selection at -1.
TEST_F(playlistcontainer_test, selecting_outside_the_list_selects_nothing) {
    for (int i = 0; i < 3; ++i)
        add_title(column(), 1);
    EXPECT_TRUE(column().select(-5));
    EXPECT_EQ(column().get_current(), -1);
    EXPECT_TRUE(column().has_next()) << "nothing selected in a list that is not empty";
    EXPECT_FALSE(column().select(3));
    EXPECT_EQ(column().get_current(), -1);
    // renumber repairs an invalid selection by moving it to the first title, index 0.
    column().renumber();
    EXPECT_EQ(column().get_current(), 0) << "a renumbering leaves a valid selection";
}

// Stepping next from the last title (index 2 of 3) wraps to 0. Stepping back from 0 stays at 0
// rather than wrapping to the end.
TEST_F(playlistcontainer_test, stepping_past_either_end_comes_back_to_the_first_title) {
    for (int i = 0; i < 3; ++i)
        add_title(column(), 1);
    column().select_last();
    command(zvt_playlistcontainer::CONTROL_STEP_NEXT);
    EXPECT_EQ(column().get_current(), 0);
    command(zvt_playlistcontainer::CONTROL_STEP_BACK);
    EXPECT_EQ(column().get_current(), 0);
    // The values here differ from the helper's release values, so this command counts as a press
    // and must not add a title; only the release form does.
    column().on_command(t_command{float(zvt_playlistcontainer::CONTROL_ADD_TITLE), 1.0f, 0.0f, 0.0f});
    EXPECT_EQ(column().count(), 3) << "a press adds nothing";
    command(zvt_playlistcontainer::CONTROL_ADD_TITLE);
    EXPECT_EQ(column().count(), 4);
    // The appended title has already been renumbered, so its number matches its index 3.
    EXPECT_EQ(column().title_at(3)->get_number(), 3);
}

// Counts the renumberings a column reports.
class renumber_counter : public zvt_button {
public:
    // Every command whose kind is not the renumbering kind is ignored, so count is exactly the
    // number of renumberings the column reported.
    void on_command(t_command command) override {
        if (int(command.kind) == zvt_playlistcontainer::renumbered_kind)
            ++count;
    }
    int count = 0;
};

// A swap with either index outside 0..count-1 is ignored without reporting a renumbering. A valid
// swap reports exactly once and renumbers, so a moves to index 1 and takes number 1.
TEST_F(playlistcontainer_test, swaps_outside_the_list_change_nothing_and_report_nothing) {
    zvt_playlistelement& a = add_title(column(), 1);
    zvt_playlistelement& b = add_title(column(), 1);
    renumber_counter counter;
    column().set_command_target(zvt_wptr<zvt_widget>(&counter), 0);
    column().swap_titles(0, -1);
    column().swap_titles(1, 2);
    EXPECT_EQ(counter.count, 0);
    column().swap_titles(0, 1);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(column().title_at(0).get(), &b);
    EXPECT_EQ(a.get_number(), 1);
}

// Removal is two-stage: a title leaves the list and the rest are renumbered at once, but its
// object lives on in the removal queue until the next draw destroys it.
TEST_F(playlistcontainer_test, removed_titles_are_destroyed_at_the_next_draw) {
    for (int i = 0; i < 4; ++i)
        add_title(column(), 1);
    const zvt_wptr<zvt_playlistelement> first = column().title_at(0);
    const zvt_wptr<zvt_playlistelement> third = column().title_at(2);
    // Index 2 is removed before index 0 because removing 0 first would shift the old third title
    // to index 1.
    column().remove_title(2);
    column().remove_title(0);
    EXPECT_EQ(column().count(), 2);
    EXPECT_EQ(column().title_at(0)->get_number(), 0);
    EXPECT_NE(first.get(), nullptr);
    EXPECT_NE(third.get(), nullptr);
    column().draw();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(third.get(), nullptr);
    EXPECT_EQ(column().removal_count(), 0u);
}

// Titles still queued for removal are destroyed with their column even without a draw.
TEST_F(playlistcontainer_test, titles_waiting_for_removal_go_with_their_column) {
    add_title(column(), 1);
    const zvt_wptr<zvt_playlistelement> title = column().title_at(0);
    column().remove_title(0);
    playlist->delete_containers();
    EXPECT_EQ(title.get(), nullptr);
}

// Of the four children, three load as titles a, b and c. Loading starts at the first
// playlistelement, so the leading <x/> is skipped. The later <junk> sibling still loads as a title
// whatever its name.
TEST_F(playlistcontainer_test, the_element_loads_every_sibling_and_saves_them_back) {
    TiXmlDocument document;
    document.Parse("<playlistcontainer><x/><playlistelement playtitle=\"a\"/>"
                   "<playlistelement playtitle=\"b\"/><junk playtitle=\"c\"/></playlistcontainer>");
    column().load_xml(document.RootElement(), 0);
    ASSERT_EQ(column().count(), 3);
    EXPECT_EQ(column().title_name(2), "c");
    EXPECT_EQ(column().title_at(2)->get_number(), 2);
    // Loading selects the first title.
    EXPECT_EQ(column().get_current(), 0);
    TiXmlElement parent("parent");
    column().save_xml(&parent);
    const TiXmlElement* saved = parent.FirstChildElement("playlistcontainer");
    ASSERT_NE(saved, nullptr);
    // The saved column element carries no attributes of its own.
    EXPECT_EQ(saved->FirstAttribute(), nullptr);
    int n = 0;
    for (const TiXmlElement* title = saved->FirstChildElement(); title;
         title = title->NextSiblingElement(), ++n) {
        EXPECT_STREQ(title->Value(), "playlistelement");
        // char('a' + n) gives "a", "b", "c" for n = 0, 1, 2, so each title is written back under
        // its own name as a playlistelement.
        EXPECT_EQ(std::string(title->Attribute("playtitle")), std::string(1, char('a' + n)));
    }
    EXPECT_EQ(n, 3);
}

// Drawing a column that holds a title makes it the active one.
TEST_F(playlistcontainer_test, a_released_column_becomes_the_selected_one) {
    add_title(column(), 1);
    column().draw();
    EXPECT_TRUE(column().is_active());
    playlist->add_container();
    // A release command of kind 1 sent to the playlist moves the active flag from column 0 to
    // column 1.
    playlist->on_command(t_command{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(column(0).is_active());
    EXPECT_TRUE(column(1).is_active());
    // Stepping to the next column from the last one wraps to column 0.
    playlist->on_command(t_command{float(zvt_playlist::CONTROL_NEXT_CONTAINER), 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(column(0).is_active()) << "past the last column comes the first";
}

} // namespace
