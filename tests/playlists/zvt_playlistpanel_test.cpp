// The playlist as the editor shows it on its "Playlist" page: colours read
// back from the picture, and the mouse through the canvas's mouse entry,
// aimed by where the widgets recorded they were drawn.
#include "zvt_playlisttest.h"

#include "core/zvt_globals.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_widgetregistry.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testenv.h"
#include "zvt_testmovies.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A point in window pixels, with y counted upward as at() returns it; mouse() turns y top-down
// before it reaches the canvas's mouse entry.
struct t_pixel_point {
    int x = 0;
    int y = 0;
};

// The title's free area, beside the expanded rows and left of the preview.
constexpr float free_u = 12.0f;
// A point in a title's own box units, which at() turns into pixels. Here no child control is drawn
// in either state, so presses land on the title itself and its background colour can be read.
constexpr float free_v = 4.5f;
// The Clear track box of an expanded title (the fourth row).
constexpr float cleartrack_u = 9.7f;
// Where the Clear track box is drawn only while a title is expanded. On a collapsed title nothing
// lies there, so a click there reaches the title itself.
constexpr float cleartrack_v = 3.2f;

// The exact pixels the tests expect read_pixel to return: red is the selected title, green is a
// title Play took, grey is an unselected title or inactive column, and dark_red is the selected
// column's background.
const zvt_rgba red{102, 0, 0, 255};
const zvt_rgba green{0, 102, 0, 255};
const zvt_rgba grey{51, 51, 51, 255};
const zvt_rgba dark_red{64, 0, 0, 255};

// Lays out the bottom-left panel and the editor in the same 17 by 17 unit space that look()
// projects. Both are registered as toplevels so that draw_widget_layer and dispatch_mouse reach
// them, and the editor is turned to its playlist page.
class playlistpanel_test : public zvt_playlisttest {
protected:
    // The base SetUp starts the services and finds the playlist. After a fatal failure there,
    // nothing below may touch them.
    void SetUp() override {
        zvt_playlisttest::SetUp();
        if (HasFatalFailure())
            return;
        // Runs before any paint or mouse event; mouse() flips y against canvas_height.
        set_canvas_size_globals();
        // The boxes are x1, y1, x2, y2: the panel fills the bottom-left 8 by 1.5 units, and the
        // editor fills everything above y 1.5 up to 17.
        services.panel->set_bbox(0.0f, 0.0f, 8.0f, 1.5f);
        editor().set_bbox(0.0f, 1.5f, 17.0f, 17.0f);
        // Without registration the widgets are neither painted nor hit by dispatched mouse events.
        global_widgetreg->add_toplevel(zvt_wptr<zvt_widget>(services.panel.get()));
        global_widgetreg->add_toplevel(zvt_wptr<zvt_widget>(&editor()));
        // The editor's value spreads its tabs over 0..1 in steps of 1/(tabs-1), for example 0.25
        // with five tabs. One step is the tab the assertion below requires to be the playlist
        // page.
        editor().set_value(1.0f / float(editor().get_tabs().size() - 1));
        ASSERT_EQ(editor().get_current_tab_kind(), zvt_editor::playlist_tab);
    }
    void TearDown() override {
        // Drops this test's recorded extents before the base TearDown stops the services that own
        // the widgets.
        clear_hit_extents();
        zvt_playlisttest::TearDown();
    }
    // The editor the services started, which owns the playlist.
    zvt_editor& editor() { return *services.live_editor; }

    // One paint of the widget layer over a space 17 units wide and 17
    // high, as the canvas paints it, recording where every widget landed.
    void look() {
        // Both buffers are cleared so read_pixel sees only this paint. The extents are cleared so
        // a control not drawn this time reports zero width.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        clear_hit_extents();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The same 17 by 17 space the bounding boxes use, with y growing upward, so box units map
        // linearly onto the window.
        glOrtho(0.0, 17.0, 0.0, 17.0, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        draw_widget_layer();
    }
    // Window pixels (y upward) of the point (u, v) of the widget's own box.
    static t_pixel_point at(const zvt_widget& widget, float u, float v) {
        t_widget_extents window;
        widget.get_window_extents(window);
        const t_widget_extents& box = widget.get_bbox();
        const float fx = (u - box.x1) / (box.x2 - box.x1);
        const float fy = (v - box.y1) / (box.y2 - box.y1);
        return {int(window.x1 + fx * (window.x2 - window.x1)), int(window.y1 + fy * (window.y2 - window.y1))};
    }
    static t_pixel_point middle_of(const zvt_widget& widget) {
        const t_widget_extents& box = widget.get_bbox();
        return at(widget, (box.x1 + box.x2) / 2.0f, (box.y1 + box.y2) / 2.0f);
    }
    // Reads the picture of the last look(), so any change must be painted before the colour is
    // checked.
    static zvt_rgba colour_at(const zvt_widget& widget, float u, float v) {
        const t_pixel_point p = at(widget, u, v);
        return read_pixel(p.x, p.y);
    }
    // Press and release carry the left button and a drag carries none. y becomes top-down: with
    // canvas_height 600, pixel y 100 is sent as 500.
    static void mouse(zvt_mousekind kind, t_pixel_point p) {
        dispatch_mouse(kind == zvt_mousekind::drag ? zvt_mousebutton::none : zvt_mousebutton::left, kind, p.x,
                       canvas_height - p.y);
    }
    // Press, drag and release through the canvas's mouse entry, the
    // picture painted again after each step as between real events.
    void drag(t_pixel_point from, t_pixel_point to) {
        mouse(zvt_mousekind::press, from);
        look();
        mouse(zvt_mousekind::drag, to);
        look();
        mouse(zvt_mousekind::release, to);
        look();
    }
    // A press and a release at one point, with a drag of zero length between them.
    void click(t_pixel_point p) { drag(p, p); }
    // The reference stays valid only while that title exists in its column; a drop or the delete
    // button can remove it.
    zvt_playlistelement& title(int index, int in_column = 0) {
        return *column(in_column).title_at(index).get();
    }
    // Both titles play place 1. The paint records their extents so that clicks can be aimed at
    // them.
    void two_titles() {
        add_title(column(), 1);
        add_title(column(), 1);
        look();
    }
    // Pointers serve as identities, so swaps and removals show up as a changed order.
    std::vector<zvt_playlistelement*> order() {
        std::vector<zvt_playlistelement*> titles;
        for (int i = 0; i < column().count(); ++i)
            titles.push_back(column().title_at(i).get());
        return titles;
    }
};

// Place 1 holds a movie so Play can take title 0, which is selected from the start; after
// stop_all, selecting title 1 moves the red highlight to it.
TEST_F(playlistpanel_test, the_selected_title_is_red_and_turns_green_once_play_took_it) {
    fill_place(1, zvt_testmovies::silent());
    two_titles();
    look();
    EXPECT_EQ(colour_at(title(0), free_u, free_v), red);
    EXPECT_EQ(colour_at(title(1), free_u, free_v), grey);
    // (14, 20) is a point of the column's own box that no title covers.
    EXPECT_EQ(colour_at(column(), 14.0f, 20.0f), dark_red) << "the selected column";
    release(playlist->play_button);
    look();
    EXPECT_EQ(colour_at(title(0), free_u, free_v), green);
    playlist->stop_all();
    column().select(1);
    look();
    EXPECT_EQ(colour_at(title(0), free_u, free_v), grey);
    EXPECT_EQ(colour_at(title(1), free_u, free_v), red);
}

// Adding a second column and selecting it leaves column 0 inactive.
TEST_F(playlistpanel_test, only_the_selected_column_is_dark_red_and_highlights_a_title) {
    two_titles();
    playlist->add_container();
    playlist->select_container(1);
    look();
    EXPECT_EQ(colour_at(column(), 14.0f, 20.0f), grey);
    EXPECT_EQ(colour_at(title(0), free_u, free_v), grey) << "an inactive column highlights no title";
}

// A file may hold several columns: all of them stand side by side on the
// editor's page, none past its edge, where the tracks and the output's
// preview are; one column keeps its size, and each takes the clicks on it.
TEST_F(playlistpanel_test, the_columns_of_a_file_stand_side_by_side_within_the_page) {
    // Extents of the lone column, whose top every later column must share.
    add_title(column(), 1);
    look();
    t_widget_extents one;
    column().get_window_extents(one);
    // Each pass adds one column with one title and then checks every column left to right: each
    // starts no earlier than the previous one ends, ends within the page, and a click on it makes
    // it current.
    for (int columns = 2; columns <= 4; ++columns) {
        add_title(playlist->add_container(), 1);
        look();
        t_widget_extents page;
        editor().get_window_extents(page);
        float right_of_last = page.x1;
        for (int i = 0; i < columns; ++i) {
            t_widget_extents drawn;
            column(i).get_window_extents(drawn);
            // A column may start exactly where the previous one ends, but must not overlap it.
            EXPECT_GE(drawn.x1, right_of_last) << columns << " columns: column " << i;
            EXPECT_LE(drawn.x2, page.x2) << columns << " columns: column " << i;
            EXPECT_FLOAT_EQ(drawn.y2, one.y2) << columns << " columns: column " << i << ", its top";
            right_of_last = drawn.x2;
            click(at(column(i), 14.0f, 20.0f));
            EXPECT_EQ(playlist->get_current_container(), i) << columns << " columns: a click on column " << i;
        }
    }
}

// Before any title exists, both clocks read zero and both names read "(no clip)".
TEST_F(playlistpanel_test, the_transport_row_and_the_name_row_start_empty) {
    look();
    EXPECT_EQ(playlist->current_clock.get_text(), "00:00:00");
    EXPECT_EQ(playlist->next_clock.get_text(), "00:00:00");
    EXPECT_EQ(playlist->current_name.get_text(), "(no clip)");
    EXPECT_EQ(playlist->next_name.get_text(), "(no clip)");
    // Left to right: the current clock, the six buttons, the next clock.
    std::vector<const zvt_widget*> row{
        &playlist->current_clock, &playlist->first_button, &playlist->previous_button, &playlist->play_button,
        &playlist->skip_button,   &playlist->pause_button, &playlist->next_button,     &playlist->next_clock};
    // Each widget's middle lies right of the previous one and level with the current clock.
    for (std::size_t i = 1; i < row.size(); ++i) {
        EXPECT_GT(middle_of(*row[i]).x, middle_of(*row[i - 1]).x) << i;
        EXPECT_EQ(middle_of(*row[i]).y, middle_of(*row[0]).y) << i;
    }
    for (const zvt_button* button : {static_cast<zvt_button*>(&playlist->first_button),
                                     static_cast<zvt_button*>(&playlist->play_button)}) {
        EXPECT_FLOAT_EQ(button->get_bbox().x2, 1.95f);
        EXPECT_FLOAT_EQ(button->get_bbox().y2, 1.5f);
    }
    // y grows upward, so a greater y means higher on the page.
    EXPECT_GT(middle_of(playlist->current_name).y, middle_of(playlist->current_clock).y);
    EXPECT_GT(middle_of(playlist->queue_button).x, middle_of(playlist->current_name).x);
    EXPECT_GT(middle_of(playlist->next_name).x, middle_of(playlist->queue_button).x);
    EXPECT_GT(middle_of(playlist->current_clock).y, middle_of(column()).y)
        << "the rows stand above the columns";
}

// Play starts one layer, next moves the selection to title 1, and first stops playback and rewinds
// to title 0.
TEST_F(playlistpanel_test, the_transport_buttons_take_clicks) {
    fill_place(1, zvt_testmovies::silent());
    two_titles();
    click(middle_of(playlist->play_button));
    EXPECT_EQ(layer_count(), 1u);
    click(middle_of(playlist->next_button));
    EXPECT_EQ(column().get_current(), 1);
    click(middle_of(playlist->first_button));
    EXPECT_EQ(layer_count(), 0u);
    EXPECT_EQ(column().get_current(), 0);
}

// Title index 1 is shown as the one-based 2.
TEST_F(playlistpanel_test, the_queue_button_shows_the_current_number) {
    two_titles();
    column().select(1);
    look();
    EXPECT_EQ(playlist->queue_button.get_text(), "  2");
}

// ---- titles: drawing ----

TEST_F(playlistpanel_test, a_collapsed_title_shows_its_text_large_and_no_settings) {
    // A collapsed title draws its text at size 18 and never draws the Clear track box.
    two_titles();
    zvt_playlistelement& first = title(0);
    EXPECT_EQ(first.playtitle.get_font_size(), 18);
    t_widget_extents window;
    // Controls never drawn have no extents yet.
    first.cleartrack.get_window_extents(window);
    EXPECT_EQ(window.x2 - window.x1, 0.0f);
    // The number label lies between u 20 and 24 of the title's box.
    EXPECT_LT(middle_of(first.numberlabel).x, at(first, 24.0f, 0.0f).x);
    EXPECT_GT(middle_of(first.numberlabel).x, at(first, 20.0f, 0.0f).x);
    // Up, down and delete in a column at the right edge, under the number.
    EXPECT_GT(middle_of(first.numberlabel).y, middle_of(first.upbutton).y);
    EXPECT_GT(middle_of(first.upbutton).y, middle_of(first.downbutton).y);
    EXPECT_GT(middle_of(first.downbutton).y, middle_of(first.deletebutton).y);
    EXPECT_EQ(middle_of(first.upbutton).x, middle_of(first.deletebutton).x);
}

// Expanded, the text drops to size 9. Since y grows upward, each listed row's middle must be
// higher than the one before.
TEST_F(playlistpanel_test, an_expanded_title_draws_ten_rows_from_the_bottom_up) {
    two_titles();
    zvt_playlistelement& first = title(0);
    first.openpanel.set_value(1.0f);
    look();
    EXPECT_EQ(first.playtitle.get_font_size(), 9);
    EXPECT_EQ(first.playmode.get_row(0)->get_text(), "oneshot") << "the play mode shows its selection";
    EXPECT_FLOAT_EQ(first.playmode.get_row(0)->get_bbox().x2, 8.0f);
    const std::vector<const zvt_widget*> rows{&first.playtitle,
                                              &first.playmode,
                                              &first.keystonefile,
                                              &first.cleartrack_label,
                                              &first.crossfade_manual_label,
                                              &first.crossfade_label,
                                              &first.playontrack,
                                              &first.fadeouttime,
                                              &first.fadeintime,
                                              &first.preloadnumber};
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GT(middle_of(*rows[i]).y, middle_of(*rows[i - 1]).y) << "row " << i;
    // The Clear track box sits right of its label on the same row.
    EXPECT_GT(middle_of(first.cleartrack).x, middle_of(first.cleartrack_label).x);
    EXPECT_EQ(middle_of(first.cleartrack).y, middle_of(first.cleartrack_label).y);
}

// The clip's preview in the frame to the right of the title text, once the
// clip has one.
TEST_F(playlistpanel_test, a_title_shows_its_clips_preview) {
    // A 64 by 64 green picture at place 2, played by title 1.
    const std::string picture = file("green.png");
    ASSERT_TRUE(zvt_testpicture(64, 64, zvt_rgba{0, 230, 0, 255}).save(picture));
    fill_place(2, picture);
    add_title(column(), 1);
    add_title(column(), 2);
    look();
    // (17.65, 4.5) lies in the preview frame, which shows the title's background until the clip's
    // preview is made.
    EXPECT_EQ(colour_at(title(1), 17.65f, 4.5f), grey) << "no preview yet";
    services.live_editor->get_preload_bank().place(1).clip.update_preview();
    look();
    const zvt_rgba shown = colour_at(title(1), 17.65f, 4.5f);
    // Only a loose green test, since scaling and blending change the exact pixel; the message
    // prints all three channels when it fails.
    EXPECT_GT(shown.g, 150) << int(shown.r) << " " << int(shown.g) << " " << int(shown.b);
    EXPECT_LT(shown.r, 60);
    // Title 0 is selected, so its red background shows through the empty frame.
    EXPECT_EQ(colour_at(title(0), 17.65f, 4.5f), red) << "place 1 has no clip to preview";
}

// ---- titles: mouse ----

TEST_F(playlistpanel_test, a_click_where_an_expanded_control_lies_selects_a_collapsed_title) {
    // Collapsed title 1 has no box at the Clear track point, so the click selects the title and
    // leaves the box off.
    two_titles();
    click(at(title(1), cleartrack_u, cleartrack_v));
    EXPECT_EQ(column().get_current(), 1);
    EXPECT_FALSE(zvt_playlistelement::is_on(title(1).cleartrack));

    // Once title 0 is expanded, the same point hits its box, which turns on without moving the
    // selection off title 1.
    title(0).openpanel.set_value(1.0f);
    look();
    click(at(title(0), cleartrack_u, cleartrack_v));
    EXPECT_TRUE(zvt_playlistelement::is_on(title(0).cleartrack)) << "the control takes the click";
    EXPECT_EQ(column().get_current(), 1) << "and the title keeps its selection";
}

// A drag from one title's free area to another's in the same column swaps them. get_number is
// zero-based, while the label shows it one-based.
TEST_F(playlistpanel_test, a_title_dropped_on_another_of_its_column_swaps_with_it) {
    two_titles();
    zvt_playlistelement* first = &title(0);
    zvt_playlistelement* second = &title(1);
    drag(at(*first, free_u, free_v), at(*second, free_u, free_v));
    EXPECT_EQ(order(), (std::vector<zvt_playlistelement*>{second, first}));
    EXPECT_EQ(first->get_number(), 1);
    EXPECT_EQ(second->get_number(), 0);
    EXPECT_EQ(first->numberlabel.get_text(), "2");
}

// A drop onto a child control of another title moves nothing.
TEST_F(playlistpanel_test, a_title_dropped_on_a_control_or_another_column_stays) {
    two_titles();
    const std::vector<zvt_playlistelement*> before = order();
    drag(at(title(0), free_u, free_v), middle_of(title(1).numberlabel));
    EXPECT_EQ(order(), before) << "dropped on the other title's number";
    drag(at(title(0), free_u, free_v), middle_of(title(1).deletebutton));
    EXPECT_EQ(order(), before) << "dropped on the other title's delete button";

    // A second column, beside the first.
    playlist->add_container();
    // The second column gets one title. Dragging it onto column 0 changes neither column.
    add_title(column(1), 1);
    look();
    zvt_playlistelement& foreign = title(0, 1);
    drag(at(foreign, free_u, free_v), at(title(0), free_u, free_v));
    EXPECT_EQ(order(), before);
    EXPECT_EQ(column(1).count(), 1);
}

// (16.5, 16) lies in the editor's box above every column, and a drop there removes the title. The
// remaining title is renumbered to 0.
TEST_F(playlistpanel_test, a_title_dropped_on_the_editor_or_the_bottom_left_panel_is_removed) {
    two_titles();
    zvt_playlistelement* second = &title(1);
    drag(at(title(0), free_u, free_v), at(editor(), 16.5f, 16.0f));
    EXPECT_EQ(order(), (std::vector<zvt_playlistelement*>{second}));
    // The drag's closing paint has already drawn the column, so nothing waits for removal.
    EXPECT_EQ(column().removal_count(), 0u) << "destroyed at the column's next draw";
    EXPECT_EQ(second->get_number(), 0);
    // A drop onto the bottom-left panel removes the title as well, leaving the column empty.
    drag(at(*second, free_u, free_v), middle_of(*services.panel));
    EXPECT_EQ(column().count(), 0);
}

// No paint between press and release: the button acts only on the release.
TEST_F(playlistpanel_test, the_delete_button_removes_on_release_only) {
    two_titles();
    const t_pixel_point button = middle_of(title(0).deletebutton);
    mouse(zvt_mousekind::press, button);
    EXPECT_EQ(column().count(), 2);
    mouse(zvt_mousekind::release, button);
    EXPECT_EQ(column().count(), 1);
}

// Moves past either end of the column are ignored; down on the first title swaps the two.
TEST_F(playlistpanel_test, up_on_the_first_and_down_on_the_last_change_nothing) {
    two_titles();
    const std::vector<zvt_playlistelement*> before = order();
    click(middle_of(title(0).upbutton));
    EXPECT_EQ(order(), before);
    click(middle_of(title(1).downbutton));
    EXPECT_EQ(order(), before);
    click(middle_of(title(0).downbutton));
    EXPECT_EQ(order(), (std::vector<zvt_playlistelement*>{before[1], before[0]}));
}

// Title 1 has typed text. Stepping its place from 1 to 2 replaces that text with the clip name of
// place 2 and selects the title.
TEST_F(playlistpanel_test, the_play_preload_arrows_rename_and_select_the_title) {
    fill_place(2, zvt_testmovies::silent());
    two_titles();
    zvt_playlistelement& second = title(1);
    second.playtitle.set_text("typed");
    second.openpanel.set_value(1.0f);
    look();
    const t_widget_extents& box = second.preloadnumber.get_bbox();
    // The up arrow at the control's right end, in its upper half.
    click(at(second.preloadnumber, box.x2 - 0.4f, box.y2 - 0.25f));
    EXPECT_EQ(second.preloadnumber.value, 2);
    EXPECT_EQ(second.playtitle.get_text(), "silent.mp4");
    EXPECT_EQ(column().get_current(), 1);
}

// ---- clocks ----

class playlistclock_test : public playlistpanel_test {
protected:
    // A movie of the length at 5 frames a second, made once.
    static std::string long_movie() {
        // A lambda initialises the function-local static, so the movie is made once per process.
        // It needs ffmpeg on the PATH, and the path is quoted for the shell.
        static const std::string path = [] {
            const std::string file = zvt_testenv::make_temp_dir("playlistclock") + "/long.mp4";
            // A plain red 64 by 48 picture at 5 frames per second for 65 seconds.
            const std::string command =
                "ffmpeg -nostdin -y -loglevel error -f lavfi -i "
                "color=c=red:size=64x48:rate=5 -t 65 -c:v libx264 -pix_fmt yuv420p '" +
                file + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
            return file;
        }();
        return path;
    }
};

// 65 s reads "00:01:05". After 1500 ms of scripted clock, the count is 63 or 64 depending on how
// the decoder's start fell. The clock keeps that value when a second Play ends the chain, and
// refresh_labels restores the full length.
TEST_F(playlistclock_test, the_current_clock_counts_down_and_keeps_its_value_when_the_chain_ends) {
    fill_place(1, long_movie());
    add_title(column(), 1);
    EXPECT_EQ(playlist->current_clock.get_text(), "00:01:05");
    EXPECT_EQ(playlist->current_name.get_text(), "long.mp4");
    release(playlist->play_button);
    play_until(1500);
    look();
    const wxString playing = playlist->current_clock.get_text();
    EXPECT_TRUE(playing == "00:01:03" || playing == "00:01:04") << playing;
    release(playlist->play_button);
    EXPECT_TRUE(playlist->get_chains().empty()) << "a second Play stops it";
    look();
    EXPECT_EQ(playlist->current_clock.get_text(), playing);
    playlist->refresh_labels();
    EXPECT_EQ(playlist->current_clock.get_text(), "00:01:05");
}

// ---- queue ----

class playlistqueue_test : public playlistpanel_test {
protected:
    // Declared before the scoped answerer, so the answerer is installed after the script exists
    // and removed before it is destroyed.
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

// With two titles, an answer of 3 leaves no title current, so both current labels go blank and
// Play starts nothing. The next labels still show title 0's clip.
TEST_F(playlistqueue_test, a_number_past_the_titles_leaves_none_current) {
    fill_place(1, zvt_testmovies::silent());
    two_titles();
    answers.number_answers.push_back(3L);
    click(middle_of(playlist->queue_button));
    ASSERT_EQ(answers.numbers.size(), 1u);
    const zvt_questions::number_request& asked = answers.numbers[0];
    EXPECT_EQ(asked.message, "Go to queue");
    EXPECT_EQ(asked.prompt, "Go to queue");
    EXPECT_EQ(asked.caption, "Go to queue");
    // The request's value is the one-based number of the current title, title 0.
    EXPECT_EQ(asked.value, 1);
    EXPECT_EQ(asked.min, 1);
    EXPECT_EQ(asked.max, 100);
    EXPECT_EQ(column().get_current(), -1);
    EXPECT_EQ(playlist->current_name.get_text(), "");
    EXPECT_EQ(playlist->current_clock.get_text(), "");
    EXPECT_EQ(playlist->next_name.get_text(), "silent.mp4");
    EXPECT_EQ(playlist->next_clock.get_text(), "00:00:02");
    release(playlist->play_button);
    EXPECT_EQ(layer_count(), 0u) << "Play starts nothing";

    // A number of 2 selects the title at index 1.
    answers.number_answers.push_back(2L);
    click(middle_of(playlist->queue_button));
    EXPECT_EQ(column().get_current(), 1);
}

TEST_F(playlistqueue_test, a_cancelled_entry_changes_nothing) {
    two_titles();
    column().select(1);
    // An empty answer stands for a cancelled entry.
    answers.number_answers.push_back(std::nullopt);
    click(middle_of(playlist->queue_button));
    EXPECT_EQ(answers.numbers.size(), 1u);
    EXPECT_EQ(column().get_current(), 1);
}

} // namespace
