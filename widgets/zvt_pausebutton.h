#pragma once
// Pause: two bars, red while the owner is paused. A release flips the state
// after the owner heard of it, and so does every value of exactly 1.

#include "widgets/zvt_iconbutton.h"

class zvt_pausebutton : public zvt_iconbutton {
public:
    void handle_event(t_mouseevent* event) override;
    void set_value(float v) override;

    // True paints the bars red.
    void set_state(bool paused) { state = paused; }
    bool get_state() const { return state; }

protected:
    void draw_glyph() override;

private:
    bool state = false;
};
