#pragma once
// The control for one continuous value: a rectangle with a red marker line at
// the value. Pressing or dragging inside sets the value, a double click
// resets it to the stored value, and a Shift-drag onto another slider or list
// box connects the two by a route. A slider whose active box differs from its
// own box grows to the active box after a click, so that fine adjustment
// happens on a bigger area. Every handled release adds one undo entry.

#include "widgets/zvt_undoable.h"
#include "widgets/zvt_widget.h"

class zvt_slider : public zvt_widget, public zvt_undoable<double> {
public:
    zvt_slider();

    zvt_wtype get_type() const override { return WT_SLIDER; }
    bool keeps_helptext_as_typed() const override { return true; }
    bool shows_drag_pointer() const override { return true; }
    bool is_routable() const override { return true; }
    bool starts_route_line() const override { return true; }
    bool ends_route_line() const override { return true; }
    bool is_spin_bindable() const override { return true; }
    void handle_event(t_mouseevent* event) override;
    void draw() override;
    // The "Slider" element with "value", and "loval"/"hival" unless they are
    // written as 0 and 1 are (zvt_numbertext::writes_as).
    void save_xml(TiXmlNode* parent) const override;
    void load_xml(const TiXmlElement* element, int context) override;
    // low + (high - low) × value.
    float get_value() const override;
    // No baseline: only the releases make undo steps.
    void store_initial_state() override {}
    // Both bases name a store_state; callers mean the widget's.
    using zvt_widget::store_state;

    // The undo state is the scaled value over the widget's double range, so
    // an undone layer slider reaches its transform set through set_value.
    double get_state() override { return get_scaled_value(); }
    void set_state(const double& state) override { set_scaled_value(state); }

    // The fraction under the mouse along the box's longer side on screen
    // (y when square), clamped to 0..1 and cut down to thousandths.
    static float value_at(const t_mouseevent& event);
    void set_value_from_mouse(const t_mouseevent& event);

    // The end of a press or drag: a Shift-drop on a slider or list box makes
    // a route, a release without a drop target enlarges the slider.
    // handle_event passes the Shift state of the last key event.
    void release(bool shift);

    float get_low_value() const { return low_value; }
    float get_high_value() const { return high_value; }
    void set_low_value(float v) { low_value = v; }
    void set_high_value(float v) { high_value = v; }
    void set_horizontal(bool flag) { horizontal = flag; }
    bool is_horizontal() const { return horizontal; }
    void set_show_scale(bool flag) { show_scale = flag; }

private:
    // Press and drag only adjust an enlarged slider, or one without a larger
    // active box to grow into.
    bool follows_mouse() const;
    void draw_vertical_marker(const float colour[4]) const;
    void draw_horizontal_marker() const;

    float low_value = 0.0f;
    float high_value = 1.0f;
    bool horizontal = false;
    bool show_scale = true;
};
