/*
 * Tests the track and its manager: how add_layer picks a slot, and what replacing, deleting,
 * swapping and queued removal do to layers. They also cover the crossfade pair and its faders, the
 * active track and track order, and how the layer mode list file is read and its loss reported.
 * Each test works on the fixture's manager and its three tracks, with track(2) active at start, or
 * on a track of its own.
 */
#include "composition/zvt_editor.h"
#include "zvt_logcapture.h"
#include "zvt_tracktest.h"

namespace {

using track_test = zvt_tracktest;

// Each row fills the taken slots, then asks for one, where none means the first free slot. With 0,
// 1 and 3 taken, none lands in 2; -5 on an empty track lands in 0; 8 and 12 find no slot; with all
// eight taken, none finds nothing.
TEST_F(track_test, AddLayerChoosesItsSlot) {
    struct row {
        std::vector<int> taken;
        int asked;
        int slot;
    };
    const row rows[] = {
        {{0, 1, 3}, zvt_track::none, 2},
        {{}, -5, 0},
        {{}, 8, zvt_track::none},
        {{}, 12, zvt_track::none},
        {{0, 1, 2, 3, 4, 5, 6, 7}, zvt_track::none, zvt_track::none},
    };
    for (const row& r : rows) {
        zvt_track t;
        for (int slot : r.taken)
            t.add_layer(zvt_wptr<zvt_clip>(), slot);
        const zvt_wptr<zvt_layer> added = t.add_layer(zvt_wptr<zvt_clip>(), r.asked);
        EXPECT_EQ(added.get() != nullptr, r.slot != zvt_track::none) << r.asked;
        // The count grows by one only when a layer was made; a failed request adds nothing.
        EXPECT_EQ(t.count_layers(), r.taken.size() + (added.get() ? 1 : 0)) << r.asked;
        // A new layer becomes the active one, knows its own slot and points back at its track.
        if (added.get()) {
            EXPECT_EQ(t.index_of_layer(added), r.slot);
            EXPECT_EQ(t.get_active_layer_index(), r.slot);
            EXPECT_EQ(added->position_in_stack, r.slot);
            EXPECT_EQ(added->get_track().get(), &t);
        }
    }
}

TEST_F(track_test, ALayerPutIntoAnOccupiedSlotDeletesTheOccupant) {
    zvt_editor editor;
    // The editor is made global so the released counts checked below are this editor's; it is
    // cleared before the local editor goes away.
    global_editor = &editor;
    zvt_clip* first = editor.create_clip(nullptr).get();
    zvt_clip* second = editor.create_clip(nullptr).get();
    {
        zvt_track t;
        const zvt_wptr<zvt_layer> old = t.add_layer(zvt_wptr<zvt_clip>(first), 3);
        // Slot 3 twice: the second add deletes the first layer, so its weak pointer reads null,
        // first plays in no layer and the editor has released one.
        const zvt_wptr<zvt_layer> newer = t.add_layer(zvt_wptr<zvt_clip>(second), 3);
        EXPECT_EQ(old.get(), nullptr);
        EXPECT_EQ(t.get_layer(3).get(), newer.get());
        EXPECT_EQ(first->get_layer_count(), 0u);
        EXPECT_EQ(editor.get_released_count(), 1u);
    }
    // The track's end deleted the newer layer too.
    EXPECT_EQ(editor.get_released_count(), 2u);
    global_editor = nullptr;
}

TEST_F(track_test, DeletingSwappingAndQueuedRemovals) {
    zvt_track& t = *manager->get_active_track().get();
    const zvt_wptr<zvt_layer> a = t.add_layer(zvt_wptr<zvt_clip>(), 2);
    const zvt_wptr<zvt_layer> b = t.add_layer(zvt_wptr<zvt_clip>(), 5);
    t.set_active_layer(2);
    // The active index stays 2 across the swap, so the active layer is now b; positions follow the
    // slots, a at 5 and b at 2.
    t.swap_layers(2, 5);
    EXPECT_EQ(t.get_active_layer().get(), b.get());
    EXPECT_EQ(a->position_in_stack, 5);
    EXPECT_EQ(b->position_in_stack, 2);

    // Any deletion leaves no active layer.
    const zvt_wptr<zvt_layer> c = t.add_layer(zvt_wptr<zvt_clip>(), 0);
    t.set_active_layer(2);
    // Slot 2 is active, yet deleting slot 0 still clears the active index.
    EXPECT_TRUE(t.delete_layer(0));
    EXPECT_EQ(c.get(), nullptr);
    EXPECT_EQ(t.get_active_layer_index(), zvt_track::none);
    // Slot 8 lies past the eight slots, so nothing is deleted.
    EXPECT_FALSE(t.delete_layer(8));

    // Removals wait for the next draw.
    EXPECT_TRUE(manager->queue_layer_removal(a));
    // The same layer queued twice is accepted both times; a null pointer is refused.
    EXPECT_TRUE(manager->queue_layer_removal(a));
    EXPECT_FALSE(manager->queue_layer_removal(zvt_wptr<zvt_layer>()));
    EXPECT_NE(a.get(), nullptr);
    // Only the draw carries out the queued removal; b stays, leaving one layer.
    t.draw();
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(t.count_layers(), 1u);
    // a is already gone, so removing it anywhere fails, while b is still found.
    EXPECT_FALSE(manager->remove_layer_anywhere(a));
    EXPECT_TRUE(manager->remove_layer_anywhere(b));
}

TEST_F(track_test, StartUpPairsTheLastTwoTracksAndTheFaderMovesThePartner) {
    // Track names are one-based: track 0 is /zvt/track/1.
    EXPECT_EQ(manager->get_active_track_index(), 2);
    ASSERT_EQ(manager->get_crossfade_pair().size(), 2u);
    EXPECT_EQ(manager->get_crossfade_pair()[0].get(), &track(2));
    EXPECT_EQ(manager->get_crossfade_pair()[1].get(), &track(1));
    EXPECT_FLOAT_EQ(track(2).get_value(), 1.0f);
    EXPECT_FLOAT_EQ(track(1).get_value(), 0.0f);
    EXPECT_EQ(track(0).get_name(), "/zvt/track/1");

    // A fader command of 0.3 on track 2 sets its partner to 1 - 0.3 = 0.7, in both value and
    // fader.
    track(2).on_command(t_command{zvt_track::CONTROL_FADER, 0.3f, 0.0f, -1.0f});
    EXPECT_FLOAT_EQ(track(2).get_value(), 0.3f);
    EXPECT_FLOAT_EQ(track(1).get_value(), 0.7f);
    EXPECT_FLOAT_EQ(track(1).fader.get_value(), 0.7f);
    // A track whose switch is off leaves the partner alone.
    track(2).set_crossfade_selected(false);
    track(2).set_value(0.9f);
    EXPECT_FLOAT_EQ(track(1).get_value(), 0.7f);

    // With crossfade on start off, a new manager makes no pair and leaves track 2 at 1.0.
    store->set_bool("/windows/misc/", "crossfadeonstart", false);
    make_manager();
    EXPECT_TRUE(manager->get_crossfade_pair().empty());
    EXPECT_FLOAT_EQ(track(2).get_value(), 1.0f);
}

// A value sent to the fader itself, or the fader's step after a click in
// its trough, moves only the fader; by the next frame the track's value
// and the crossfade partner have followed it.
TEST_F(track_test, TheTrackAndItsPartnerFollowTheFaderByTheNextFrame) {
    ASSERT_EQ(manager->get_crossfade_pair().size(), 2u);
    // The fader alone leaves the value at 1.0; the tick takes it up as 0.25, and the partner gets
    // 1 - 0.25 = 0.75.
    track(2).fader.set_value(0.25f);
    EXPECT_FLOAT_EQ(track(2).get_value(), 1.0f);
    track(2).tick();
    EXPECT_FLOAT_EQ(track(2).get_value(), 0.25f);
    EXPECT_FLOAT_EQ(track(1).get_value(), 0.75f);
    EXPECT_FLOAT_EQ(track(1).fader.get_value(), 0.75f);
    // The partner's fader moved with its value: its own frame changes nothing.
    track(1).tick();
    EXPECT_FLOAT_EQ(track(2).get_value(), 0.25f);
}

TEST_F(track_test, CrossfadeSelection) {
    zvt_wptr<zvt_track> a = manager->get_track(0), b = manager->get_track(1), c = manager->get_track(2);
    // Before any track's crossfade switch is on, selecting c pairs nothing.
    manager->crossfade_select(c);
    EXPECT_EQ(manager->get_crossfade_pair().size(), 0u);
    for (const zvt_wptr<zvt_track>& t : {a, b, c})
        t->set_crossfade_selected(true);
    // Selecting a twice adds it once.
    manager->crossfade_select(a);
    manager->crossfade_select(a);
    EXPECT_EQ(manager->get_crossfade_pair().size(), 1u);
    manager->crossfade_select(b);
    // A third selection drops a: after a, b and c the pair starts with b, and a's switch is off.
    manager->crossfade_select(c);
    ASSERT_EQ(manager->get_crossfade_pair().size(), 2u);
    EXPECT_EQ(manager->get_crossfade_pair()[0], b);
    EXPECT_FALSE(a->is_crossfade_selected());
    // Selecting b, already in the pair, empties it; b keeps its switch on while c's goes off.
    manager->crossfade_select(b);
    EXPECT_TRUE(manager->get_crossfade_pair().empty());
    EXPECT_TRUE(b->is_crossfade_selected());
    EXPECT_FALSE(c->is_crossfade_selected());
}

TEST_F(track_test, ActiveTrackAndTrackOrder) {
    // none puts the layer on the active track, track 2.
    const zvt_wptr<zvt_layer> shown = manager->add_layer_for_clip(zvt_wptr<zvt_clip>(), zvt_track::none);
    EXPECT_EQ(shown->get_track().get(), &track(2));
    // -1 leaves track 2 active; 0 hides track 2's layer and 7 shows it again, so 7 selects the
    // last track.
    manager->set_active_track(-1);
    EXPECT_EQ(manager->get_active_track_index(), 2);
    manager->set_active_track(0);
    EXPECT_FALSE(shown->is_visible());
    manager->set_active_track(7);
    EXPECT_TRUE(shown->is_visible());

    zvt_track* last = &track(2);
    zvt_track* first = &track(0);
    // A raise with 0.0 in its last field leaves the order as it is; with 1.0 the last track moves
    // to the front and the former first to index 2. The active index stays 2, so the active track
    // is now the former first.
    last->on_command(t_command{zvt_track::CONTROL_RAISE, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(&track(2), last);
    last->on_command(t_command{zvt_track::CONTROL_RAISE, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(&track(0), last);
    EXPECT_EQ(&track(2), first);
    EXPECT_EQ(manager->get_active_track_index(), 2);
    EXPECT_EQ(manager->get_active_track().get(), first);
}

TEST_F(track_test, TheModeListFileIsReadIntoTheTable) {
    // The first line is passed over. Of the six after it, the comment line and the blank line give
    // no entry, while the line with a leading space gives an empty template and a name. 'x' gives
    // an empty template and name, and text after // on a statement line is its name. Lines may end
    // in \r\n, \r or \n.
    write_modes("ignored;//first\r\n"
                "// a comment\n"
                "\n"
                " //not a comment\r"
                "BUFCOL = LAYCOL;//replace\r\n"
                "x\n"
                "BUFCOL = BUFCOL;");
    make_manager();
    const zvt_layermodes& modes = manager->get_modes();
    EXPECT_EQ(modes.get_templates(), (std::vector<wxString>{"", "BUFCOL = LAYCOL;", "", "BUFCOL = BUFCOL;"}));
    EXPECT_EQ(modes.get_names(), (std::vector<wxString>{"/not a comment", "replace", "", ""}));
    // A mode number past the table gives an empty name.
    EXPECT_EQ(manager->get_mode_name(9), "");
    EXPECT_EQ(manager->get_mode_name(1), "replace");
    EXPECT_EQ(error_count(), 0);
}

TEST_F(track_test, AnUnreadableModeListIsReportedOnce) {
    wxRemoveFile(resources.path() + "layer-wipe-track/layermodes.txt");
    zvt_logcapture log(false);
    // Without the list file the manager has no modes, and exactly one error is recorded with the
    // file error's text.
    make_manager();
    EXPECT_EQ(manager->get_mode_count(), 0u);
    EXPECT_EQ(manager->get_mode_name(0), "");
    EXPECT_EQ(error_count(), 1);
    EXPECT_EQ(store->get_string("/stability/", "lasterror", ""),
              "Layer modes file corrupt, please re-install: No such file or directory");
}

} // namespace
