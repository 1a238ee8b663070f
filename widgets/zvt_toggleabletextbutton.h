#pragma once
// A text button that is also a two-state choice: a click switches it on and
// off, and it is tinted red while on. Its owner hears each mouse event once,
// carrying the value after the switch.

#include "widgets/zvt_choice.h"
#include "widgets/zvt_textbutton.h"

class zvt_toggleabletextbutton : public zvt_textbutton, public zvt_choice {
public:
    zvt_toggleabletextbutton() = default;

    void handle_event(t_mouseevent* event) override;
    void draw() override;
};
