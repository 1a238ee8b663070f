#include "composition/zvt_track.h"

#include "composition/zvt_layer.h"
#include "widgets/zvt_layerslider.h"

void zvt_track::set_transform_set_member(const zvt_wptr<zvt_layer>& layer, bool member) {
    if (member)
        transform_set.insert(layer);
    else
        transform_set.erase(layer);
}

bool zvt_track::is_transform_set_member(const zvt_wptr<zvt_layer>& layer) const {
    return transform_set.count(layer) != 0;
}

void zvt_track::sync_transform_set(const zvt_layerslider& slider, const zvt_wptr<zvt_layer>& layer) {
    if (!is_transform_set_member(layer))
        return;
    for (const zvt_wptr<zvt_layer>& member : transform_set) {
        zvt_layer* other = member.get();
        if (!other || member == layer)
            continue;
        if (zvt_layerslider* peer = other->transform_slider(slider.get_command_id()))
            peer->set_value(slider.get_value());
    }
}
