#pragma once
// The choices of a track: a value set from outside is only stored, with no
// command and no partner switched off; clicks still toggle it and still
// report their mouse events.

#include "widgets/zvt_choice.h"

class zvt_trackchoice : public zvt_choice {
public:
    void set_value(float v) override;
};
