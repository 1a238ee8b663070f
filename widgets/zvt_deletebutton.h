#pragma once
// Delete: a smoothed cross in the face's own hue, a little brighter.

#include "widgets/zvt_iconbutton.h"

class zvt_deletebutton : public zvt_iconbutton {
protected:
    void draw_glyph() override;
};
