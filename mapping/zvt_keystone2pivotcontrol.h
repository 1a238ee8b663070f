#pragma once
// The keystone2 editor's "Pivot" page: the texture coordinate and colour of
// the selected control points, and the edits that write them back. One spin
// field edits u ("Hor") or v ("Ver"), whichever button was chosen last; a
// colour picker edits the colour.
//
// set_pivots takes the selection: each of u, v and the colour is shown only
// when every selected point has exactly the same (a NaN never agrees), and
// only then can it be edited; a value that disagrees shows "--". Edits write
// no more than they concern: choosing "Hor" or "Ver" takes the button's
// value and binds the spin field to it but writes nothing; a spin edit
// writes the chosen axis; a colour edit writes red, green and blue and
// keeps each point's own alpha. The points are held by weak pointers: a
// point destroyed since set_pivots is left out.

#include "mapping/zvt_colorpicker.h"
#include "widgets/zvt_spinctrl.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_widget.h"

#include <array>
#include <vector>

class zvt_keystone2pivot;

class zvt_keystone2pivotcontrol : public zvt_widget {
public:
    // The children's command ids.
    enum { hor_command = 0, ver_command = 1, spin_command = 2, picker_command = 3 };
    enum t_axis { u_axis = 0, v_axis = 1 };

    zvt_keystone2pivotcontrol();

    zvt_wtype get_type() const override { return WT_KEYSTONE2CONTROL; }
    // A grey panel hanging below the current position: the colour picker,
    // and above it the spin field with "Hor" and "Ver", the chosen one red.
    void draw() override;
    // Drags, presses and releases of the children; other kinds are ignored.
    void on_command(t_command command) override;

    // The current selection of keystone2 points; an empty one leaves the
    // children as they are, with nothing to write to.
    void set_pivots(const std::vector<zvt_keystone2pivot*>& pivots);

    zvt_spinctrl& get_spin() { return spin; }
    zvt_textbutton& get_hor_button() { return hor_button; }
    zvt_textbutton& get_ver_button() { return ver_button; }
    zvt_colorpicker& get_picker() { return picker; }
    t_axis get_active_axis() const { return active_axis; }
    double get_u_value() const { return u_value; }
    double get_v_value() const { return v_value; }

private:
    using t_pivots = std::vector<zvt_wptr<zvt_keystone2pivot>>;

    // Binds the spin field to the axis's button and takes its value.
    void choose_axis(t_axis axis);
    void write_axis();
    void write_colour();
    // The button shows the value the points agree on, or "--".
    void show_axis(t_axis axis);
    zvt_textbutton& button_of(t_axis axis) { return axis == u_axis ? hor_button : ver_button; }
    // Hor, Ver, the picker and the spin field are children 0 to 3; the
    // chosen axis's button is drawn red.
    void child_colour(int index) const;

    zvt_spinctrl spin;
    zvt_textbutton hor_button;
    zvt_textbutton ver_button;
    zvt_colorpicker picker;
    t_pivots u_pivots;
    t_pivots v_pivots;
    t_pivots colour_pivots;
    double u_value = 0.0;
    double v_value = 0.0;
    std::array<float, 4> colour_value{0.0f, 0.0f, 0.0f, 1.0f};
    t_axis active_axis = u_axis;
    // Clear while set_pivots fills the children, whose commands then write
    // nothing back.
    bool applying = true;
};
