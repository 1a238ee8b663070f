/*
 * Tests an integer control driven by step commands, mouse drags and undo, checking that values
 * stay in range, snap to the step grid and reach the command target. SetUp builds a fresh control
 * for each test, points it at the fixture's target with id 4 and paints once before any event is
 * sent. Step commands are release commands whose index picks the button: in these tests 0 raises
 * the value by one step and 1 lowers it. Reports to the target are counted by their kind field,
 * and only kind 2 is checked.
 */
#include "zvt_buttonfixture.h"

#include "widgets/zvt_intcontrol.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int intcontrol_id = 4;

class zvt_intcontrol_test : public zvt_buttongltest {
protected:
    void SetUp() override {
        zvt_buttongltest::SetUp();
        // After a fatal failure in the base setup, gtest skips the test body, so nothing more is
        // built.
        if (HasFatalFailure())
            return;
        control = std::make_unique<zvt_intcontrol>();
        control->set_command_target(zvt_wptr<zvt_widget>(&target), intcontrol_id);
        register_toplevel(*control);
        // The paint gives the control window extents before any test reads them or sends it mouse
        // events.
        paint();
    }

    // The button number travels in the command's index field.
    static t_command release_of(int button) { return zvt_command(float(button), zvt_mousekind::release); }

    void event(zvt_mousekind kind, int y) { zvt_send_mouse(*control, kind, 0, y); }
    // A press at y 0 and a drag by dy pixels.
    void drag(int dy) {
        event(zvt_mousekind::press, 0);
        event(zvt_mousekind::drag, dy);
    }
    // The smallest upward travel that drags from 0 to the value, step 1.
    int travel_to(int wanted) {
        const int step = control->step;
        // The step is set to 1 so every pixel of travel is judged against the raw value;
        // afterwards the step is restored and the value reset to 0 for the caller.
        control->step = 1;
        const int direction = wanted > 0 ? 1 : -1;
        int dy = 0;
        // dy is tested before it advances, so on a match it holds the travel that produced the
        // value; after 1000 misses it comes back as 1000 times the direction.
        for (int i = 0; i < 1000; ++i, dy += direction) {
            control->value = 0;
            drag(dy);
            if (control->value == wanted)
                break;
        }
        control->step = step;
        control->value = 0;
        return dy;
    }
    int field_height() const {
        t_widget_extents e;
        control->get_window_extents(e);
        return int(e.y2 - e.y1);
    }
    // Counts the commands of kind 2 the target has received, which tells whether the control
    // reported a value.
    int kind2_reports() const {
        int n = 0;
        for (const t_command& c : target.commands)
            n += c.kind == 2;
        return n;
    }

    std::unique_ptr<zvt_intcontrol> control;
};

TEST_F(zvt_intcontrol_test, StepsAreClampedToTheRangeAndReported) {
    // 29900 plus a step of 250 is 30150, past the maximum, so the release clamps to 30000 and
    // reports once with id 4.
    control->set_range(0, 30000, 250);
    control->set_int_value(29900);
    target.commands.clear();
    control->on_command(release_of(0));
    EXPECT_EQ(control->value, 30000);
    EXPECT_EQ(commands_of(target), (zvt_commands{{intcontrol_id, 0, 0, 2}}));
    control->on_command(zvt_command(0, zvt_mousekind::press));
    // Button 1 steps down from 30000 to 29750; the label is then shown before the value, separated
    // by a space.
    control->on_command(release_of(1));
    EXPECT_EQ(control->value, 29750);
    control->set_label("Fade");
    EXPECT_EQ(control->get_text(), "Fade 29750");
}

TEST_F(zvt_intcontrol_test, AStepOfZeroOrLessCountsAsOne) {
    for (int step : {0, -5}) {
        // Both steps act as 1: a release takes 10 to 11, and a drag by the field's height still
        // raises the value.
        control->set_range(0, 100, step);
        control->set_int_value(10);
        control->on_command(release_of(0));
        EXPECT_EQ(control->value, 11) << step;
        drag(field_height());
        EXPECT_GT(control->value, 10) << step;
    }
}

TEST_F(zvt_intcontrol_test, DragsSnapToTheStepGridAnchoredAtZero) {
    control->set_range(-10, 100, 5);
    // travel_to measures with step 1; replaying that travel at step 5 shows where 37 and -3 land
    // on the multiples of 5: 35 and -5.
    const int to37 = travel_to(37);
    drag(to37);
    EXPECT_EQ(control->value, 35);
    const int to_minus3 = travel_to(-3);
    drag(to_minus3);
    EXPECT_EQ(control->value, -5);
    control->set_int_value(20);
    // Six field heights of travel from 20 overshoot 100, so the value stops at the maximum, and a
    // further drag within the same press keeps it there.
    drag(6 * field_height());
    EXPECT_EQ(control->value, 100);
    event(zvt_mousekind::drag, 20 * field_height());
    EXPECT_EQ(control->value, 100);
}

TEST_F(zvt_intcontrol_test, ADisabledControlShowsDashesAndReportsOnlyWhenEnabled) {
    control->set_label("Beamers");
    control->set_range(1, 4, 1);
    // While disabled, four steps leave the value at 5, past the maximum of 4, with no kind 2
    // report and dashes in place of the text.
    control->set_enabled(false);
    target.commands.clear();
    control->on_command(release_of(0));
    control->on_command(release_of(0));
    control->on_command(release_of(0));
    control->on_command(release_of(0));
    EXPECT_EQ(control->value, 5);
    EXPECT_EQ(control->get_text(), "---");
    EXPECT_EQ(kind2_reports(), 0);
    control->set_label("Count");
    EXPECT_EQ(control->get_text(), "Count");
    // Enabling clamps the value back to 4, shows label and value, and sends exactly one kind 2
    // report.
    control->set_enabled(true);
    EXPECT_EQ(control->value, 4);
    EXPECT_EQ(control->get_text(), "Count 4");
    EXPECT_EQ(kind2_reports(), 1);
}

TEST_F(zvt_intcontrol_test, UndoReturnsToTheValueBeforeTheLastDrag) {
    // Two stored pairs, 10 to 20 and then 20 to 30, separated by a release; each undo steps back
    // through one pair and redo steps forward again.
    control->set_int_value(10);
    control->store_initial_state();
    control->value = 20;
    control->store_state();
    control->on_command(release_of(0));
    control->store_initial_state();
    control->value = 30;
    control->store_state();
    target.commands.clear();
    // The first undo reports the restored value once.
    control->undo_step();
    EXPECT_EQ(control->value, 20);
    EXPECT_EQ(kind2_reports(), 1);
    control->undo_step();
    EXPECT_EQ(control->value, 10);
    control->redo_step();
    EXPECT_EQ(control->value, 20);
}

} // namespace
