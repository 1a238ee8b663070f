#pragma once
// One of the layer manager's eight buttons, one per layer slot of the active
// track. A plain button of its own kind: the layer manager gives it its box,
// its command and the picture drawn over it.

#include "widgets/zvt_button.h"

class zvt_layerpreviewbutton : public zvt_button {
public:
    zvt_layerpreviewbutton() = default;

    zvt_wtype get_type() const override { return WT_LAYERPREVIEWBUTTON; }
};
