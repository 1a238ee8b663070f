#pragma once
// Picture files of every kind FreeImage reads: 16-bit grey and colour PNG,
// 1- and 4-bit palettised PNG, grey JPEG, CMYK TIFF, 16- and 32-bit
// (signed) grey, float, double and complex TIFF, float colour TIFF, HDR,
// EXR and PFM, 16-bit PGM. Each is written through FreeImage (the 16-bit
// grey PNG with alpha by hand: FreeImage writes none) and is width x height
// in four bands of columns: black, mid grey, white and red, as far as the
// kind holds them (a grey kind shows white for red, a 1-bit one black for
// grey). A reader that brings the kind to 8-bit colour shows those bands.

#include "zvt_gltestcontext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct zvt_picturekind {
    std::string label;
    std::string file;
    bool colour = true;
    bool greys = true;
    // How far a channel may be off: lossy kinds lose a little.
    int tolerance = 2;
    std::function<bool(const std::string& path)> write;

    // The colour a reader shows in the band, opaque.
    zvt_rgba expected(int band) const;
    // Whether seen is the band's colour, within the tolerance.
    ::testing::AssertionResult shows(int band, zvt_rgba seen) const;
};

class zvt_picturekinds {
public:
    static constexpr int width = 64, height = 16, bands = 4;
    // The column in the middle of a band.
    static int band_x(int band) { return band * (width / bands) + width / bands / 2; }

    static std::vector<zvt_picturekind> all();
    // Writes every kind into folder (ending in '/') under its file name; a
    // kind that cannot be written fails the test.
    static std::vector<zvt_picturekind> write_all(const std::string& folder);
};
