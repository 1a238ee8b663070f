#pragma once
// One track of the track panel: a stack of layers composed into one input of
// the output picture. Layers chained by their Chain check box form the
// track's transform set, whose transform sliders move together.

#include "core/zvt_wptr.h"
#include "widgets/zvt_widget.h"

#include <set>

class zvt_layer;
class zvt_layerslider;

class zvt_track : public zvt_widget {
public:
    zvt_wtype get_type() const override { return WT_TRACK; }

    // True joins the layer to the transform set, false takes it out.
    void set_transform_set_member(const zvt_wptr<zvt_layer>& layer, bool member);
    bool is_transform_set_member(const zvt_wptr<zvt_layer>& layer) const;
    // When the layer is chained, gives the slider's value to the slider of
    // the same kind (its command id) of every other chained layer.
    void sync_transform_set(const zvt_layerslider& slider, const zvt_wptr<zvt_layer>& layer);

private:
    std::set<zvt_wptr<zvt_layer>> transform_set;
};
