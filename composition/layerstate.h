#pragma once
// The undoable part of a layer's placement: the mapped values of its
// translation and scale sliders. Opacity, ratio, rotation and modes keep the
// histories of their own controls.

struct layerstate {
    float translation_x = 0.5f;
    float translation_y = 0.5f;
    float scale = 0.0f;
};
