#pragma once
// The keystone2 editor's element page: the grid ("Grade"), points per side
// ("Pivots"), rotation and scale of the selected elements, their preview
// opacity and construction, and their place in the drawing order.
//
// set_elements takes the selection. Each whole-number control edits the
// elements only while every selected element has the value it shows;
// otherwise it is disabled and shows "---". Changing Grade or Pivots lays
// the agreeing elements out afresh, which forgets their rotation and scale;
// Rotation and Scale are then applied again, as the elements take them
// relative to what they applied last. The opacity slider and the check are
// not loaded from the selection and write both their values into every
// selected element at a press or release of either. The order buttons ask
// the editor to move the selection at their press and again at their
// release. Elements are held by weak pointers: one destroyed since
// set_elements is left out.

#include "widgets/zvt_choice.h"
#include "widgets/zvt_intcontrol.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_widget.h"

#include <array>
#include <vector>

class zvt_keystone2element;

class zvt_keystone2elementcontrol : public zvt_widget {
public:
    // The children's command ids; the order buttons are 7 to 10 in the
    // order "++", "+", "-", "--".
    enum {
        grade_command = 1,
        pivots_command = 2,
        rotation_command = 3,
        scale_command = 4,
        opacity_command = 5,
        construction_command = 6,
        first_order_command = 7,
    };
    // The whole-number controls, in the order of their lists.
    enum t_property { grade = 0, pivots = 1, rotation = 2, scale = 3 };
    static constexpr int order_button_count = 4;

    zvt_keystone2elementcontrol();

    zvt_wtype get_type() const override { return WT_KEYSTONE2CONTROL; }
    // A grey panel hanging below the current position: the controls in a
    // column, the order buttons beside them, the check and slider below.
    void draw() override;
    void on_command(t_command command) override;

    // An empty selection leaves the controls as they are, with nothing to
    // write to.
    void set_elements(const std::vector<zvt_keystone2element*>& selection);

    zvt_intcontrol& get_control(t_property property) { return controls[std::size_t(property)]; }
    zvt_slider& get_opacity_slider() { return opacity; }
    zvt_choice& get_construction_check() { return construction; }
    zvt_textbutton& get_order_button(int index) { return order_buttons.at(std::size_t(index)); }

protected:
    // The selection handed in by set_elements, less those destroyed since.
    std::vector<zvt_keystone2element*> selected_elements() const;

private:
    using t_elements = std::vector<zvt_wptr<zvt_keystone2element>>;

    void apply_int_controls();
    void apply_view_settings();
    // The property's value on the element.
    static int& property_of(zvt_keystone2element& element, t_property property);

    std::array<zvt_intcontrol, 4> controls;
    zvt_slider opacity;
    zvt_choice construction;
    zvt_textbutton order_caption;
    std::array<zvt_textbutton, order_button_count> order_buttons;
    t_elements elements;
    // Per whole-number control: the selected elements while they agree.
    std::array<t_elements, 4> agreeing;
    std::array<int, 4> last_values{10, 2, 0, 100};
    // Clear while set_elements loads the controls, whose refreshes then
    // write nothing.
    bool apply_allowed = true;
};
