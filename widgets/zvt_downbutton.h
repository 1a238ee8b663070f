#pragma once
// Down: a triangle pointing down.

#include "widgets/zvt_iconbutton.h"

class zvt_downbutton : public zvt_iconbutton {
protected:
    void draw_glyph() override;
};
