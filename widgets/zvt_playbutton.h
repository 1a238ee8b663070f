#pragma once
// Play: a right-pointing triangle, or a stop square while the owner plays.
// A release flips the state before the owner hears of it.

#include "widgets/zvt_iconbutton.h"

class zvt_playbutton : public zvt_iconbutton {
public:
    void handle_event(t_mouseevent* event) override;

    // True shows the stop square.
    void set_state(bool playing) { state = playing; }
    bool get_state() const { return state; }

protected:
    void draw_glyph() override;

private:
    bool state = false;
};
