#pragma once
// Skip to the next: two right-pointing triangles.

#include "widgets/zvt_iconbutton.h"

class zvt_skiptonextbutton : public zvt_iconbutton {
protected:
    void draw_glyph() override;
};
