#pragma once
// Add: a plus sign.

#include "widgets/zvt_iconbutton.h"

class zvt_addbutton : public zvt_iconbutton {
protected:
    void draw_glyph() override;
};
