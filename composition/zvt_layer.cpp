#include "composition/zvt_layer.h"

#include "composition/zvt_track.h"

zvt_layer::zvt_layer() {
    add_transform_slider(opacity_slider, "Opacity", SLIDER_OPACITY, 0.0, 1.0);
    add_transform_slider(scale_slider, "Scale", SLIDER_SCALE, 0.0, 1.0);
    add_transform_slider(scalexy_slider, "ScaleXY", SLIDER_SCALEXY, 0.0, 1.0);
    add_transform_slider(translationx_slider, "TranslationX", SLIDER_TRANSLATION_X, -1.0, 1.0);
    add_transform_slider(translationy_slider, "TranslationY", SLIDER_TRANSLATION_Y, -1.0, 1.0);
    add_transform_slider(rotation_slider, "Rotation", SLIDER_ROTATION, 0.0, 360.0);
}

// The display range is what the layer's value field shows for the slider.
void zvt_layer::add_transform_slider(zvt_layerslider& slider, const wxString& name, t_slider_id id, double lo,
                                     double hi) {
    slider.set_command_target(zvt_wptr<zvt_widget>(this), id);
    slider.set_range(lo, hi);
    add_child(name, slider);
}

void zvt_layer::set_track(const zvt_wptr<zvt_track>& track_link) {
    track = track_link;
    for (zvt_layerslider* slider : {&opacity_slider, &scale_slider, &scalexy_slider, &translationx_slider,
                                    &translationy_slider, &rotation_slider})
        slider->set_track(track_link);
}

zvt_layerslider* zvt_layer::transform_slider(int command_id) {
    switch (command_id) {
    case SLIDER_OPACITY:
        return &opacity_slider;
    case SLIDER_TRANSLATION_X:
        return &translationx_slider;
    case SLIDER_TRANSLATION_Y:
        return &translationy_slider;
    case SLIDER_SCALE:
        return &scale_slider;
    case SLIDER_SCALEXY:
        return &scalexy_slider;
    case SLIDER_ROTATION:
        return &rotation_slider;
    default:
        return nullptr;
    }
}
