#pragma once
// Step back: a left-pointing triangle against one bar.

#include "widgets/zvt_iconbutton.h"

class zvt_stepprevbutton : public zvt_iconbutton {
protected:
    void draw_glyph() override;
};
