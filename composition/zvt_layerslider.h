#pragma once
// A transform slider of a layer (opacity, scale, ratio, rotation,
// translation). It knows its layer and that layer's track; a value set on it
// is copied to the same slider of every other layer chained with its layer in
// the track's transform set. One flag shared by all layer sliders stops the
// copies from being copied again.

#include "core/zvt_wptr.h"
#include "widgets/zvt_slider.h"

class zvt_layer;
class zvt_track;

class zvt_layerslider : public zvt_slider {
public:
    // A target that is not a living layer leaves the slider without a layer.
    void set_command_target(const zvt_wptr<zvt_widget>& target, int command_id) override;
    // Clamps and stores, then asks the track to copy the value to the
    // transform set, unless a layer slider is copying already.
    void set_value(float v) override;

    // The layer assigns its track when it is placed on one.
    void set_track(const zvt_wptr<zvt_track>& track_link) { track = track_link; }
    const zvt_wptr<zvt_track>& get_track() const { return track; }
    const zvt_wptr<zvt_layer>& get_layer() const { return layer; }

private:
    zvt_wptr<zvt_layer> layer;
    zvt_wptr<zvt_track> track;
};
