/*
 * Tests the program-wide undo chain that undochain_undo and undochain_redo walk. Each store by a
 * widget after its first adds a step naming that widget, and stepping calls that widget's
 * undo_step or redo_step. undoable_widget counts those calls, so a test can tell a step that
 * reached a widget from one that was consumed or had nothing to do. The cases cover store order
 * across widgets, baselines, empty lists, redo cut by a new store, widgets that died with steps
 * still on the chain, and a new widget at a dead one's address.
 */
#include "widgets/zvt_undochain.h"

#include "widgets/zvt_undoable.h"

#include "zvt_widgetprobe.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// A slider-like widget whose undoable state is its value, as the operator
// changes it: each change ends with a store.
struct undoable_widget : zvt_widgetprobe, zvt_undoable<float> {
    int undo_steps = 0;
    int redo_steps = 0;

    float get_state() override { return get_value(); }
    void set_state(const float& state) override { set_value(state); }
    void undo_step() override {
        ++undo_steps;
        undo();
    }
    void redo_step() override {
        ++redo_steps;
        redo();
    }

    void change(float v) {
        set_value(v);
        zvt_undoable::store_state(zvt_wptr<zvt_widget>(this));
    }
};

// The chain is program-wide and outlives each test; a throwaway widget's
// store clears what earlier tests left (their widgets are dead by now).
class zvt_undochain_test : public testing::Test {
protected:
    zvt_undochain_test() { undoable_widget().change(0.0f); }

    // The widget changes to 0.1 and 0.2, then another one changes twice and dies.
    static void change_before_a_dead_widget(undoable_widget& survivor) {
        survivor.change(0.1f);
        survivor.change(0.2f);
        undoable_widget doomed;
        doomed.change(0.6f);
        doomed.change(0.7f);
    }

    zvt_registryscope registry;
};

// a and b each store a baseline and one change. Undo moves b to 0.6, then a to 0.1; two redos
// return a to 0.2 and b to 0.7. The next redo finds nothing and calls no redo_step. Of the three
// undos, two step b and a and the third finds the list empty: 4 undo and 2 redo steps in all.
TEST_F(zvt_undochain_test, steps_back_and_forth_through_the_widget_that_changed_last) {
    undoable_widget a, b;
    a.change(0.1f);
    a.change(0.2f);
    b.change(0.6f);
    b.change(0.7f);

    undochain_undo();
    EXPECT_FLOAT_EQ(b.get_value(), 0.6f);
    EXPECT_FLOAT_EQ(a.get_value(), 0.2f);
    undochain_undo();
    EXPECT_FLOAT_EQ(a.get_value(), 0.1f);
    undochain_redo();
    EXPECT_FLOAT_EQ(a.get_value(), 0.2f);
    EXPECT_FLOAT_EQ(b.get_value(), 0.6f);
    undochain_redo();
    EXPECT_FLOAT_EQ(b.get_value(), 0.7f);

    undochain_redo();
    undochain_undo();
    undochain_undo();
    undochain_undo();
    EXPECT_FLOAT_EQ(a.get_value(), 0.1f);
    EXPECT_FLOAT_EQ(b.get_value(), 0.6f);
    EXPECT_EQ(a.undo_steps + b.undo_steps, 4);
    EXPECT_EQ(a.redo_steps + b.redo_steps, 2);
}

TEST_F(zvt_undochain_test, a_first_store_is_only_the_baseline) {
    undoable_widget once, twice;
    once.change(0.5f);
    twice.change(0.1f);
    twice.change(0.2f);

    // The two undos yield one step, because once's single store added none.
    undochain_undo();
    undochain_undo();
    EXPECT_EQ(once.undo_steps, 0);
    EXPECT_EQ(twice.undo_steps, 1);
    EXPECT_FLOAT_EQ(twice.get_value(), 0.1f);
}

TEST_F(zvt_undochain_test, empty_lists_do_nothing) {
    undoable_widget a;
    a.change(0.3f);
    undochain_undo();
    undochain_redo();
    EXPECT_EQ(a.undo_steps + a.redo_steps, 0);
}

// b's store after an undo, though only its baseline, clears a's pending redo.
TEST_F(zvt_undochain_test, any_store_ends_what_could_be_redone) {
    undoable_widget a, b;
    a.change(0.1f);
    a.change(0.2f);
    undochain_undo();
    b.change(0.9f);

    undochain_redo();
    EXPECT_EQ(a.redo_steps, 0);
    EXPECT_FLOAT_EQ(a.get_value(), 0.1f);
}

TEST_F(zvt_undochain_test, an_undo_consumes_the_step_of_a_dead_widget) {
    undoable_widget a;
    change_before_a_dead_widget(a);

    // The first undo is spent on the dead widget's step, leaving a at 0.2; only the second reaches
    // a.
    undochain_undo();
    EXPECT_FLOAT_EQ(a.get_value(), 0.2f);
    undochain_undo();
    EXPECT_FLOAT_EQ(a.get_value(), 0.1f);
}

TEST_F(zvt_undochain_test, a_store_drops_the_steps_of_dead_widgets) {
    undoable_widget a;
    change_before_a_dead_widget(a);
    // Here a's new store removes the dead widget's steps first, so the first undo reaches a
    // directly, going from 0.3 to 0.2.
    a.change(0.3f);

    undochain_undo();
    EXPECT_FLOAT_EQ(a.get_value(), 0.2f);
    undochain_undo();
    EXPECT_FLOAT_EQ(a.get_value(), 0.1f);
}

TEST_F(zvt_undochain_test, a_widget_born_where_a_dead_one_lived_starts_unknown) {
    // Placement new puts the new widget at the dead one's exact address. If the chain took it for
    // the dead widget, its single store would count as a second one and add a step.
    alignas(undoable_widget) unsigned char place[sizeof(undoable_widget)];
    auto* dead = new (place) undoable_widget;
    dead->change(0.4f);
    dead->~undoable_widget();

    auto* born = new (place) undoable_widget;
    born->change(0.8f);
    undochain_undo();
    EXPECT_EQ(born->undo_steps, 0);
    born->~undoable_widget();
}

// 25 stores add 24 chain steps, and all of them reach a. But a keeps only its 20 newest states,
// 0.06 to 0.25, so the later undos reapply 0.06.
TEST_F(zvt_undochain_test, undo_steps_beyond_the_kept_states_reapply_the_oldest) {
    undoable_widget a;
    for (int i = 1; i <= 25; ++i)
        a.change(i / 100.0f);
    for (int i = 0; i < 30; ++i)
        undochain_undo();
    EXPECT_EQ(a.undo_steps, 24);
    EXPECT_FLOAT_EQ(a.get_value(), 0.06f);
}

} // namespace
