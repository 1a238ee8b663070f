#pragma once
// Up: a triangle pointing up.

#include "widgets/zvt_iconbutton.h"

class zvt_upbutton : public zvt_iconbutton {
protected:
    void draw_glyph() override;
};
