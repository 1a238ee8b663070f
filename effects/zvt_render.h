#pragma once
// The output render widget: mixes the tracks into the output picture, with
// its transform controls. One instance, kept in global_render and drawn as a
// top-level widget; the receiver address "/zvt/render" names it.

#include "widgets/zvt_widget.h"

class zvt_render : public zvt_widget {
public:
    zvt_render() = default;

    zvt_wtype get_type() const override { return WT_RENDER; }
};
