#pragma once
// The layer manager: the controls of the active track's layers. One
// instance, kept in global_layermanager and drawn as a top-level widget; the
// receiver address "/zvt/layermanager" names it.

#include "widgets/zvt_widget.h"

class zvt_layermanager : public zvt_widget {
public:
    zvt_layermanager() = default;

    zvt_wtype get_type() const override { return WT_LAYERMANAGER; }
};
