#pragma once
// The track manager: the three tracks of layers and the active track. One
// instance, kept in global_trackmanager and drawn as a top-level widget; the
// receiver address "/zvt/trackmanager" names it.

#include "widgets/zvt_widget.h"

class zvt_trackmanager : public zvt_widget {
public:
    zvt_trackmanager() = default;

    zvt_wtype get_type() const override { return WT_TRACKMANAGER; }
};
