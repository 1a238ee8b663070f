// Titles played through their step chains on a scripted clock: a 2 s movie
// (25 frames a second) in the bank's place 1, painted every 40 ms, so the
// chains' waits fire as the clips reach their points.
#include "zvt_playlisttest.h"

#include "core/zvt_globals.h"
#include "widgets/zvt_widgetresolver.h"
#include "zvt_oscmessage.h"
#include "zvt_testmovies.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <vector>

namespace {

// Step codes in the order the chain holds them.
std::deque<int> codes_of(const pl_evt_chain& chain) {
    std::deque<int> codes;
    for (const plcb_state& step : chain.steps)
        codes.push_back(step.code);
    return codes;
}

// `held` selects loop play. `last` means no title follows this one in the column.
struct chain_case {
    const char* what;
    bool held;
    int fadein, fadeout;
    bool last;
    std::deque<int> codes;
};

class chaintable_test : public zvt_playlisttest, public testing::WithParamInterface<chain_case> {};

// A second title is added unless the case is `last`, so the chain is built with or without a next
// title.
TEST_P(chaintable_test, a_title_becomes_its_chain) {
    const chain_case& c = GetParam();
    zvt_playlistelement& title = add_title(column(), 1);
    if (!c.last)
        add_title(column(), 1);
    title.fadeintime.set_int_value(c.fadein);
    title.fadeouttime.set_int_value(c.fadeout);
    if (c.held)
        title.playmode.select_text("loop");
    EXPECT_EQ(codes_of(playlist->build_chain(zvt_wptr<zvt_playlistelement>(&title))), c.codes) << c.what;
}

// Read off the table: every chain starts with 0 and ends with 8, with 9 after it only for the last
// title. A fade-in adds 1 after the 0. One-shot titles hold 2 and held titles 7. A fade-out adds 5
// before the 2, or 6 after the 7.
INSTANTIATE_TEST_SUITE_P(
    chains, chaintable_test,
    testing::Values(chain_case{"one-shot", false, 0, 0, false, {0, 2, 8}},
                    chain_case{"one-shot, last", false, 0, 0, true, {0, 2, 8, 9}},
                    chain_case{"one-shot, fades", false, 250, 500, false, {0, 1, 5, 2, 8}},
                    chain_case{"one-shot, fade-out, last", false, 0, 500, true, {0, 5, 2, 8, 9}},
                    chain_case{"held", true, 0, 0, false, {0, 7, 8}},
                    chain_case{"held, fades, last", true, 250, 500, true, {0, 1, 7, 6, 8, 9}},
                    chain_case{"held, fade-out", true, 0, 500, false, {0, 7, 6, 8}}));

// Crossfade Manual gives the held chain, and as the only title it is last, hence the 9. An empty
// title pointer throws a const char*.
TEST_F(chaintable_test, crossfade_manual_holds_a_title_too) {
    zvt_playlistelement& title = add_title(column(), 1);
    title.crossfade_manual.set_value(1.0f);
    EXPECT_EQ(codes_of(playlist->build_chain(zvt_wptr<zvt_playlistelement>(&title))),
              std::deque<int>({0, 7, 8, 9}));
    EXPECT_THROW(playlist->build_chain(zvt_wptr<zvt_playlistelement>()), const char*);
}

class playlistchain_test : public zvt_playlisttest {
protected:
    void SetUp() override {
        zvt_playlisttest::SetUp();
        if (HasFatalFailure())
            return;
        fill_place(1, zvt_testmovies::silent());
    }
    // The button acts on release.
    void play() { release(playlist->play_button); }
    // The chains are keyed by id and ids grow with each start, so the first entry is the oldest
    // chain.
    const zvt_layer* first_layer() const {
        return playlist->get_chains().empty() ? nullptr : playlist->get_chains().begin()->second.layer.get();
    }
};

// After 400 ms of play, the clock is stepped 40 ms at a time until the clip nears its end, with 10
// s as a bound. The layer must stay until then and be gone after. The next title becomes current
// but does not start until play is pressed.
TEST_F(playlistchain_test, a_one_shot_title_ends_two_frames_early_and_selects_the_next) {
    add_title(column(), 1);
    add_title(column(), 1);
    play();
    EXPECT_EQ(layer_count(), 1u);
    EXPECT_TRUE(playlist->play_button.get_state());
    const zvt_wptr<zvt_clip> clip = newest_clip();
    ASSERT_NE(clip.get(), nullptr);
    play_until(400);
    EXPECT_GT(playlist->remaining_ms(), 0);
    while (before_end(*clip) && clock < 10000) {
        ASSERT_EQ(layer_count(), 1u) << "at " << clip->position_as_ms << " ms of the clip";
        paint(clock + 40);
    }
    EXPECT_EQ(layer_count(), 0u) << "gone two frames before key-out";
    EXPECT_TRUE(playlist->get_chains().empty());
    EXPECT_EQ(column().get_current(), 1) << "the next title is current, not started";
    play();
    EXPECT_EQ(layer_count(), 1u);
    play_to_end(newest_clip());
    EXPECT_EQ(layer_count(), 0u);
    EXPECT_EQ(column().get_current(), 0) << "after the last title the playlist rewinds";
    EXPECT_FALSE(playlist->play_button.get_state());
}

// The movie reaches key-out at 1960 ms, so a 500 ms fade-out begins at 1460 ms. One layer at 1440
// and two at 1560 bracket the next title's start.
TEST_F(playlistchain_test, a_crossfade_starts_the_next_title_under_the_fade_out) {
    zvt_playlistelement& first = add_title(column(), 1);
    add_title(column(), 1);
    first.crossfade.set_value(1.0f);
    first.fadeouttime.set_int_value(500);
    play();
    play_until(1440);
    EXPECT_EQ(layer_count(), 1u);
    play_until(1560);
    EXPECT_EQ(layer_count(), 2u) << "the next title starts at 1.5 s";
    EXPECT_EQ(column().get_current(), 1);
    const zvt_layer* fading = first_layer();
    ASSERT_NE(fading, nullptr);
    play_until(1800);
    EXPECT_LT(fading->opacity_slider.get_value(), 0.6f);
    play_to_end(playlist->get_chains().begin()->second.clip);
    EXPECT_EQ(layer_count(), 1u);
    EXPECT_EQ(playlist->get_chains().size(), 1u);
}

// The title's fade-in, begun over the trigger's own, ends at the opacity
// the place gives its layers.
TEST_F(playlistchain_test, a_fade_in_ends_at_the_opacity_of_the_place) {
    // The place's template layer sets the layers' opacity to 0.4. At 120 ms the 250 ms fade is
    // still below 0.35; by 1200 ms it has settled at 0.4.
    services.live_editor->get_preload_bank().place(0).clip.get_template_layer()->opacity_slider.set_value(
        0.4f);
    add_title(column(), 1).fadeintime.set_int_value(250);
    play();
    play_until(120);
    const zvt_layer* fading = first_layer();
    ASSERT_NE(fading, nullptr);
    EXPECT_LT(fading->opacity_slider.get_value(), 0.35f);
    play_until(1200);
    EXPECT_NEAR(fading->opacity_slider.get_value(), 0.4f, 0.001f);
}

// Without a fade-out the fade-out point is the clip's end: there the next
// title cuts in, as the wizard's titles with fades of 0 expect.
TEST_F(playlistchain_test, crossfade_without_fade_out_cuts_to_the_next_title_at_the_end) {
    // A larger id shows that the remaining chain is a new one, not the first title's.
    zvt_playlistelement& first = add_title(column(), 1);
    add_title(column(), 1);
    first.crossfade.set_value(1.0f);
    play();
    const zvt_wptr<zvt_clip> clip = newest_clip();
    const long first_id = playlist->get_chains().begin()->first;
    play_to_end(clip);
    EXPECT_EQ(layer_count(), 1u) << "the first title's layer gone, the next one's there";
    ASSERT_EQ(playlist->get_chains().size(), 1u);
    EXPECT_GT(playlist->get_chains().begin()->first, first_id);
    EXPECT_EQ(column().get_current(), 1);
}

// A column of three titles as the operator meets it: every title starts, in
// order, and after the last one the playlist rewinds. With Crossfade Auto
// (on every title but the last, as the wizard makes them) each title starts
// at the fade-out point of the one before, or at its end without a fade-out;
// without it the operator starts each title once the one before ended.
struct column_case {
    // `movie` chooses the movie over a still picture. `fadeout` is in milliseconds and is the same
    // for every title. `crossfade` sets Crossfade Auto on all titles but the last.
    const char* what;
    bool movie;
    int fadeout;
    bool crossfade;
};

// gtest prints the case's description when a parameterised test fails.
void PrintTo(const column_case& c, std::ostream* out) {
    *out << c.what;
}

class columnplay_test : public zvt_playlisttest, public testing::WithParamInterface<column_case> {};

TEST_P(columnplay_test, every_title_starts_in_order_and_the_last_rewinds) {
    const column_case& c = GetParam();
    if (c.movie) {
        fill_place(1, zvt_testmovies::silent());
    } else {
        const std::string picture = file("still.png");
        ASSERT_TRUE(zvt_testpicture(32, 32, zvt_rgba{200, 10, 10, 255}).save(picture));
        fill_place(1, picture);
    }
    // Where a one-shot title's clip reaches its key-out point: 50 pictures of
    // 40 ms span 49 steps, a still picture its one second.
    const int end_ms = c.movie ? 1960 : 1000;
    constexpr int titles = 3;
    for (int i = 0; i < titles; ++i) {
        zvt_playlistelement& title = add_title(column(), 1);
        title.fadeouttime.set_int_value(c.fadeout);
        title.crossfade.set_value(c.crossfade && i < titles - 1 ? 1.0f : 0.0f);
    }
    struct start {
        int number, ms;
    };
    std::vector<start> starts;
    long seen = 0;
    release(playlist->play_button);
    // Each title gets its run time plus a second of slack; for movies this is 3 × 2960 = 8880 ms
    // after play.
    const int bound = clock + titles * (end_ms + 1000);
    while (clock < bound) {
        // Ids grow with each start, so a chain with an id above the last seen is a new start,
        // recorded once with its title number and time.
        for (const auto& [id, chain] : playlist->get_chains()) {
            if (id > seen) {
                seen = id;
                starts.push_back({chain.title->get_number(), clock});
            }
        }
        // With crossfade, the last title has none, so the show ends with empty chains once all
        // three started.
        if (playlist->get_chains().empty()) {
            if (starts.size() == titles)
                break;
            // The operator starts the title the one before made current.
            if (!c.crossfade)
                release(playlist->play_button);
        }
        paint(clock + 40);
    }
    ASSERT_EQ(starts.size(), std::size_t(titles)) << c.what;
    for (int i = 0; i < titles; ++i)
        EXPECT_EQ(starts[std::size_t(i)].number, i) << c.what;
    // A movie's clip goes back to key in at its decoder's first answers,
    // which a busy machine gives late: only the pictures keep exact time.
    if (c.crossfade && !c.movie) {
        for (int i = 1; i < titles; ++i)
            EXPECT_NEAR(starts[std::size_t(i)].ms - starts[std::size_t(i - 1)].ms, end_ms - c.fadeout, 120)
                << c.what << ": title " << i + 1 << " after the fade-out point of the one before";
    }
    EXPECT_TRUE(playlist->get_chains().empty()) << c.what;
    EXPECT_EQ(layer_count(), 0u) << c.what;
    EXPECT_EQ(column().get_current(), 0) << c.what << ": rewound";
    EXPECT_FALSE(playlist->play_button.get_state()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(columns, columnplay_test,
                         testing::Values(column_case{"pictures, cut", false, 0, false},
                                         column_case{"pictures, 200 ms", false, 200, false},
                                         column_case{"pictures, 500 ms", false, 500, false},
                                         column_case{"pictures, crossfade, no fade-out", false, 0, true},
                                         column_case{"pictures, crossfade 200 ms", false, 200, true},
                                         column_case{"pictures, crossfade 500 ms", false, 500, true},
                                         column_case{"movies, cut", true, 0, false},
                                         column_case{"movies, 200 ms", true, 200, false},
                                         column_case{"movies, 500 ms", true, 500, false},
                                         column_case{"movies, crossfade, no fade-out", true, 0, true},
                                         column_case{"movies, crossfade 200 ms", true, 200, true},
                                         column_case{"movies, crossfade 500 ms", true, 500, true}));

// The looping title waits on play. The press starts the next title and empties the wait. The 500
// ms fade-out begun at 3000 ms removes the old layer between 3480 and 3560.
TEST_F(playlistchain_test, play_fades_a_held_title_out_and_starts_the_next) {
    zvt_playlistelement& first = add_title(column(), 1);
    add_title(column(), 1);
    first.playmode.select_text("loop");
    first.fadeouttime.set_int_value(500);
    play();
    play_until(3000);
    EXPECT_EQ(layer_count(), 1u) << "a held title loops";
    EXPECT_EQ(playlist->get_waiting().size(), 1u);
    play();
    EXPECT_EQ(layer_count(), 2u);
    EXPECT_EQ(column().get_current(), 1);
    EXPECT_TRUE(playlist->get_waiting().empty());
    play_until(3480);
    EXPECT_EQ(layer_count(), 2u);
    play_until(3560);
    EXPECT_EQ(layer_count(), 1u) << "removed once the fade-out time passed";
}

// With one looping title and no fade-out, play rewinds to title 0 and starts it as a new chain.
TEST_F(playlistchain_test, a_held_last_title_without_fade_out_rewinds_and_starts_again) {
    zvt_playlistelement& only = add_title(column(), 1);
    only.playmode.select_text("loop");
    play();
    play_until(1000);
    const long first_id = playlist->get_chains().begin()->first;
    play();
    EXPECT_EQ(layer_count(), 1u);
    ASSERT_EQ(playlist->get_chains().size(), 1u);
    EXPECT_GT(playlist->get_chains().begin()->first, first_id);
    EXPECT_EQ(column().get_current(), 0);
}

// Without crossfade, a second press stops everything and turns the play button off. Once the title
// crossfades, a second press starts another copy beside the running one.
TEST_F(playlistchain_test, play_twice_stops_the_show_unless_the_title_crossfades) {
    zvt_playlistelement& title = add_title(column(), 1);
    add_title(column(), 1);
    play();
    play_until(400);
    play();
    EXPECT_EQ(layer_count(), 0u);
    EXPECT_TRUE(playlist->get_chains().empty());
    EXPECT_FALSE(playlist->play_button.get_state());
    title.crossfade.set_value(1.0f);
    play();
    play_until(800);
    play();
    EXPECT_EQ(layer_count(), 2u) << "a second copy starts";
}

// Pause stops every chain's clip but keeps its mode to restore. The fade-out begun at 1000 ms
// still ends by 1560, and on release the remaining clip plays "oneshot" again.
TEST_F(playlistchain_test, pause_keeps_a_held_fade_out_running) {
    zvt_playlistelement& first = add_title(column(), 1);
    add_title(column(), 1);
    first.playmode.select_text("loop");
    first.fadeouttime.set_int_value(500);
    play();
    play_until(1000);
    play();
    play_until(1080);
    release(playlist->pause_button);
    EXPECT_TRUE(playlist->is_paused());
    for (const auto& [id, chain] : playlist->get_chains()) {
        EXPECT_EQ(chain.clip->get_mode_name(), "stop");
        EXPECT_FALSE(chain.clip->saved_mode_name.empty());
    }
    play_until(1560);
    EXPECT_EQ(layer_count(), 1u) << "the wait on the clock still completes";
    release(playlist->pause_button);
    EXPECT_EQ(playlist->get_chains().begin()->second.clip->get_mode_name(), "oneshot");
}

// Place 5 is empty: the chain is made without a layer and the play button stays off. The next
// press clears that chain.
TEST_F(playlistchain_test, an_empty_place_plays_nothing_and_the_next_play_stops_it) {
    add_title(column(), 5);
    play();
    EXPECT_EQ(layer_count(), 0u);
    EXPECT_EQ(playlist->get_chains().size(), 1u);
    EXPECT_FALSE(playlist->play_button.get_state());
    play();
    EXPECT_TRUE(playlist->get_chains().empty());
}

// The crossfading title starts at 120 ms, and its fade-out point is 1460 ms later, near 1580 ms.
// Between 1560 and 1680 it stops the show, with no layers and no chains left.
TEST_F(playlistchain_test, a_crossfade_stopping_the_show_under_a_held_fade_out_leaves_its_chain_alone) {
    zvt_playlistelement& held = add_title(column(), 1);
    zvt_playlistelement& crossing = add_title(column(), 1);
    add_title(column(), 1);
    held.playmode.select_text("loop");
    held.fadeouttime.set_int_value(3000);
    crossing.crossfade.set_value(1.0f);
    crossing.fadeouttime.set_int_value(500);
    play();
    play_until(120);
    play();
    EXPECT_EQ(layer_count(), 2u);
    play_until(1560);
    EXPECT_EQ(layer_count(), 2u) << "the crossfading title reaches its fade-out point 1.46 s after its start";
    play_until(1680);
    EXPECT_EQ(layer_count(), 0u) << "the held title's chain is oldest and stops the show";
    EXPECT_TRUE(playlist->get_chains().empty());
}

// One float is sent to the play address: 0.5 leaves the playlist idle, and 0.0 starts the title.
TEST_F(playlistchain_test, a_value_of_zero_at_play_starts_and_a_press_does_not) {
    add_title(column(), 1);
    const auto send = [this](float value) {
        const zvt_oscmessage message("/zvt/playlist/Play",
                                     [value](osc::OutboundPacketStream& s) { s << value; });
        playlist->play_button.receive_osc(message.received(), wxString());
    };
    send(0.5f);
    EXPECT_EQ(layer_count(), 0u);
    send(0.0f);
    EXPECT_EQ(layer_count(), 1u);
}

// Address lookup ignores letter case; an unknown name gives null.
TEST_F(playlistchain_test, the_editors_playlist_answers_its_addresses_in_any_case) {
    Singleton<zvt_widgetresolver>::scoped resolver;
    EXPECT_EQ(resolver->resolve("/zvt/playlist/Play").get(), &playlist->play_button);
    EXPECT_EQ(resolver->resolve("/zvt/playlist/play").get(), &playlist->play_button);
    EXPECT_EQ(resolver->resolve("/zvt/playlist/gotostart").get(), &playlist->first_button);
    EXPECT_EQ(resolver->resolve("/zvt/playlist/nothing").get(), nullptr);
}

// Each transport button is found under its child name, and play carries command id 1009.
TEST_F(playlistchain_test, the_transport_buttons_are_named_children) {
    EXPECT_EQ(playlist->get_type(), WT_PLAYLIST);
    EXPECT_EQ(playlist->find_child("play").get(), &playlist->play_button);
    EXPECT_EQ(playlist->find_child("GoToStart").get(), &playlist->first_button);
    EXPECT_EQ(playlist->find_child("GoToPrev").get(), &playlist->previous_button);
    EXPECT_EQ(playlist->find_child("SkipToNext").get(), &playlist->skip_button);
    EXPECT_EQ(playlist->find_child("Pause").get(), &playlist->pause_button);
    EXPECT_EQ(playlist->find_child("GoToNext").get(), &playlist->next_button);
    EXPECT_EQ(playlist->play_button.get_command_id(), 1009);
}

} // namespace
