#pragma once
// Subtract: a minus sign.

#include "widgets/zvt_iconbutton.h"

class zvt_subtractbutton : public zvt_iconbutton {
protected:
    void draw_glyph() override;
};
