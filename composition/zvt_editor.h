#pragma once
// The tabbed editor in the left half of the main canvas, which also draws
// the finished output picture for the output window. One instance, kept in
// global_editor and drawn as a top-level widget.

#include "widgets/zvt_widget.h"

class zvt_editor : public zvt_widget {
public:
    zvt_editor() = default;

    zvt_wtype get_type() const override { return WT_EDITOR; }

    // Draws the output picture into the unit square of the current context.
    void draw_output();
};
