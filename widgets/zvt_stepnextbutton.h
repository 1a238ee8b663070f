#pragma once
// Step forward: a right-pointing triangle against one bar.

#include "widgets/zvt_iconbutton.h"

class zvt_stepnextbutton : public zvt_iconbutton {
protected:
    void draw_glyph() override;
};
