#pragma once
// The keystone2 editor's "Grabber" page: the selected grabber's damping
// ("Up Damp ", "Down Damp ") and "Define Fixture ", which opens the "DMX
// Grabber" dialog when exactly one grabber is selected. It takes the
// selection as the element page does, and shows only its own controls.
// The damping controls are shown and connected to nothing yet, as the
// grabbers' damping itself.

#include "mapping/zvt_keystone2elementcontrol.h"
#include "widgets/zvt_intcontrol.h"
#include "widgets/zvt_textbutton.h"

class zvt_keystone2grabbercontrol : public zvt_keystone2elementcontrol {
public:
    enum { damp_command = 2, define_command = 4 };

    zvt_keystone2grabbercontrol();

    // Its controls get their events from the widget registry themselves.
    void handle_event(t_mouseevent*) override {}
    // A grey panel hanging below the current position, the controls in a
    // column.
    void draw() override;
    void on_command(t_command command) override;

    zvt_intcontrol& get_up_damp() { return up_damp; }
    zvt_intcontrol& get_down_damp() { return down_damp; }
    zvt_textbutton& get_define_button() { return define_button; }

private:
    zvt_intcontrol up_damp;
    zvt_intcontrol down_damp;
    zvt_textbutton define_button;
};
