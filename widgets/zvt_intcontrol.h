#pragma once
// A labelled whole-number field: up and down arrows at its right end, a
// minus and a plus icon beside it, and a vertical drag over the field that
// covers the whole range in six field heights. Every change is shown at once
// and reported to the command target as kind 2; disabled, it shows "---".

#include "widgets/zvt_undoable.h"
#include "widgets/zvt_addbutton.h"
#include "widgets/zvt_subtractbutton.h"
#include "widgets/zvt_textbutton.h"

class zvt_intcontrol : public zvt_textbutton, public zvt_undoable<long> {
public:
    zvt_intcontrol();

    void handle_event(t_mouseevent* event) override;
    void draw() override;
    zvt_wtype get_type() const override { return WT_INTCONTROL; }
    // A button of its own kind: none of the plain button's answers.
    bool keeps_helptext_as_typed() const override { return false; }
    bool shows_drag_pointer() const override { return false; }
    bool is_spin_bindable() const override { return false; }
    // Releases of the arrows and icons step the value.
    void on_command(t_command command) override;
    void set_enabled(bool flag) override;
    long get_state() override { return value; }
    void set_state(const long& state) override;
    // Both bases name a store_state; callers mean the widget's.
    using zvt_widget::store_state;

    void set_range(int min_value, int max_value, int step_value);
    void set_label(const wxString& text);
    void set_int_value(int v);
    // Clamps, shows and reports; owners call it after writing the fields.
    void refresh();

    int value = 0;
    int min = 0;
    int max = 100;
    // A step of 0 or less counts as 1.
    int step = 1;
    // The minus and plus icons stand beside the field, right of its box.
    static constexpr float icons_width = 2.0f;

private:
    int effective_step() const { return step > 0 ? step : 1; }
    void drag_to(int mouse_y);
    void draw_arrows();

    zvt_addbutton plus_button;
    zvt_subtractbutton minus_button;
    zvt_button up_button;
    zvt_button down_button;
    wxString shown_label;
    wxString label;
    int press_y = 0;
    int press_value = 0;
};
