#pragma once
// Minimise: a line along the foot of the box.

#include "widgets/zvt_iconbutton.h"

class zvt_minimizebutton : public zvt_iconbutton {
protected:
    void draw_glyph() override;
};
