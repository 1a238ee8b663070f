#pragma once
// A picture-folder-like movie (its type and, unless told otherwise, its
// storage kind) whose frames are each one flat colour, made when the frame
// is asked for, as a decoder would.

#include "media/zvt_cachedmediaframe.h"
#include "zvt_testmedia.h"

#include <atomic>
#include <vector>

class zvt_flatmovie : public zvt_testpooledmedia {
public:
    explicit zvt_flatmovie(zvt_mediakind kind = zvt_mediakind::picture_folder)
        : zvt_testpooledmedia(zvt_mediakind::picture_folder, kind) {}

    struct colour {
        unsigned char r, g, b;
    };
    static colour colour_of(int frame) {
        return {static_cast<unsigned char>(frame * 2), 100, static_cast<unsigned char>(255 - frame)};
    }

    void loadFrame(int frame, int) override {
        ++loads;
        zvt_cachedmediaframe* record = get_frame(static_cast<unsigned>(frame));
        if (!record || record->get_format() != 0)
            return;
        const colour c = colour_of(frame);
        // Frame records hold alpha, red, green, blue.
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = 255;
            pixels[i + 1] = c.r;
            pixels[i + 2] = c.g;
            pixels[i + 3] = c.b;
        }
        record->setData(pixels.data(), static_cast<int>(pixels.size()), GL_BGRA);
    }

    std::atomic<int> loads{0};
};
