#pragma once
// What an effect's uniform declarations ask the program to feed: textures,
// user parameters and built-in values. The parser fills them, a pass reads
// them.

#include <string>

class zvt_cached_media;

// A texture input; its place in the effect's list is its texture unit.
struct sampler {
    std::string name;
    // Frames after (positive) or before the user's current frame; 0 for a
    // fixed texture.
    int offset = 0;
    // The fixed texture's picture, owned by the media cache; null for a
    // frame-offset sampler.
    zvt_cached_media* media = nullptr;
};

// A value the user sets with a slider.
struct parameter {
    static constexpr int kind_unknown = 0;
    static constexpr int kind_vertslider = 4;

    std::string name;
    std::string label;
    int kind = kind_unknown;
    float minimum = 0.0f;
    float maximum = 0.0f;
    // The slider's starting position, 0..1 of the range.
    float default_value = 0.0f;
};

// A value the program supplies before every pass.
struct globaluniform {
    enum kind_t {
        unknown = 0,
        millis,
        maxU,
        maxV,
        reciprocalU,
        reciprocalV,
        framenumber,
        footagesizeX,
        footagesizeY,
        viewportsizeX,
        viewportsizeY
    };

    std::string name;
    int kind = unknown;
};
