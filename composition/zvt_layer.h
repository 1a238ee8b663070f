#pragma once
// One entry of a track's layer stack. It plays one clip and places its
// picture in the track by the values of its transform sliders.

#include "core/zvt_wptr.h"
#include "widgets/zvt_layerslider.h"
#include "widgets/zvt_widget.h"

class zvt_track;

class zvt_layer : public zvt_widget {
public:
    // Command ids of the transform sliders; the track's transform set copies
    // values between sliders of equal id.
    enum t_slider_id {
        SLIDER_OPACITY = 4,
        SLIDER_TRANSLATION_X = 5,
        SLIDER_TRANSLATION_Y = 6,
        SLIDER_SCALE = 7,
        SLIDER_SCALEXY = 8,
        SLIDER_ROTATION = 11,
    };

    zvt_layer();

    zvt_wtype get_type() const override { return WT_LAYER; }
    bool shows_drag_pointer() const override { return true; }

    // Links the layer and its six transform sliders to the track.
    void set_track(const zvt_wptr<zvt_track>& track_link);
    const zvt_wptr<zvt_track>& get_track() const { return track; }
    // The transform slider with that command id; null for any other id.
    zvt_layerslider* transform_slider(int command_id);

    zvt_layerslider scale_slider;
    zvt_layerslider scalexy_slider;
    zvt_layerslider opacity_slider;
    zvt_layerslider rotation_slider;
    zvt_layerslider translationx_slider;
    zvt_layerslider translationy_slider;

private:
    void add_transform_slider(zvt_layerslider& slider, const wxString& name, t_slider_id id, double lo,
                              double hi);

    zvt_wptr<zvt_track> track;
};
