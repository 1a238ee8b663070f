#pragma once
// An invisible widget that exists only to be addressed: remote control sets
// its value like any widget's, and it passes the value on to its owner, the
// command target, as a command.

#include "widgets/zvt_widget.h"

class zvt_commandreceiver : public zvt_widget {
public:
    zvt_wtype get_type() const override;
    // Never visible, so it records no hit extents either.
    void draw() override;
};
