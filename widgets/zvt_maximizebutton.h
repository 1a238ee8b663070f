#pragma once
// Maximise: a window outline with a heavier title edge, in the face's own
// hue, a little brighter.

#include "widgets/zvt_iconbutton.h"

class zvt_maximizebutton : public zvt_iconbutton {
protected:
    void draw_glyph() override;
};
