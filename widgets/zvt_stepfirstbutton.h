#pragma once
// Step to the first: a left-pointing triangle against two bars.

#include "widgets/zvt_iconbutton.h"

class zvt_stepfirstbutton : public zvt_iconbutton {
protected:
    void draw_glyph() override;
};
