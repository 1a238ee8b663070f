#pragma once
// The scroll bar of panels, drop-down choices and the list views of other
// subsystems: a rounded trough with a knob, or a red line when it scrolls
// over nothing. A drag moves it to the mouse, a click pages it by at most 0.1
// towards the mouse over one second. Owners treat value 1 as the start of
// their content. It keeps no undo history and never grows.

#include "widgets/zvt_slider.h"

class zvt_scrollbar : public zvt_slider {
public:
    zvt_wtype get_type() const override { return WT_SCROLLBAR; }
    // A slider only in how it is drawn and dragged, none of its answers.
    bool keeps_helptext_as_typed() const override { return false; }
    bool shows_drag_pointer() const override { return false; }
    bool is_routable() const override { return false; }
    bool starts_route_line() const override { return false; }
    bool ends_route_line() const override { return false; }
    bool is_spin_bindable() const override { return false; }
    void handle_event(t_mouseevent* event) override;
    void draw() override;
    void undo_step() override {}
    void redo_step() override {}
    void store_initial_state() override {}
    void store_state() override {}
    // The history's own store_state stays callable beside the widget's.
    using zvt_undoable<double>::store_state;

    // Holds the value at the mouse from the next tick on.
    void drag_to(const t_mouseevent& event);
    // Moves linearly by at most 0.1 towards the mouse within one second.
    void step_towards(const t_mouseevent& event);

    // Entries scrolled over; 0 draws a line in place of the knob.
    float total = 0.0f;
    // Entries shown at a time, kept for the owner.
    float visible_count = 0.0f;
    // Along the bar, in the bar's units.
    float knob_length = 0.0f;

private:
    void draw_trough(float radius, float straight) const;
    void draw_knob() const;
};
