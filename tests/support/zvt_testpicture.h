#pragma once
// A picture made for a test, to open as media or to pack as an effect's
// texture: width x height of one colour, of two side by side, the left
// one up to a fraction of the width, or of four quadrants. 24 bits, so it
// carries no alpha, unless made translucent.

#include "gl/zvt_freeimageptr.h"
#include "zvt_gltestcontext.h"

#include <string>
#include <utility>

class zvt_testpicture {
public:
    zvt_testpicture(int width, int height, zvt_rgba colour);
    // Columns left of split x width are left, the rest right.
    zvt_testpicture(int width, int height, zvt_rgba left, zvt_rgba right, float split = 0.5f);
    // Quadrants as a viewer shows the picture, top row first.
    struct t_quadrants {
        zvt_rgba top_left, top_right, bottom_left, bottom_right;
    };
    static zvt_testpicture four_quadrants(int width, int height, const t_quadrants& quadrants);
    // One colour with its alpha (colour.a): 8 bits a channel, or 16 with
    // each byte written twice (0x80 becomes 0x8080).
    static zvt_testpicture translucent(int width, int height, zvt_rgba colour, bool sixteen_bits = false);

    // Writes the file: JPEG for a path ending in ".jpg", PNG otherwise. A
    // failure fails the test; the result lets a caller stop there.
    bool save(const std::string& path) const;
    // What a PNG file of the picture holds.
    std::string png_bytes() const;
    // A PNG file whose header tells width x height over the pixels of one: a
    // few bytes that a decode of the whole picture would allocate gigabytes
    // for before it found them missing.
    static std::string png_claiming(unsigned width, unsigned height);

private:
    explicit zvt_testpicture(zvt_bitmap_ptr made) : bitmap(std::move(made)) {}

    zvt_bitmap_ptr bitmap;
};
