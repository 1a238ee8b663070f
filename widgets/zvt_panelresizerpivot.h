#pragma once
// The handle in a panel's lower right corner. The panel is its command
// target; a drag reports once more after the move, so that the panel sees
// the new corner at once.

#include "widgets/zvt_pivot.h"

class zvt_panelresizerpivot : public zvt_pivot {
public:
    void handle_event(t_mouseevent* event) override;
    // An invisible hit square, and the lower right half of the box as a
    // triangle in the current colour.
    void draw() override;
};
