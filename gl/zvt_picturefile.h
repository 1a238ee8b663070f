#pragma once
// Picture files read through FreeImage into the one layout the program
// uploads: 32 bits a pixel in the library's byte order (blue, green, red,
// alpha on this machine), the bottom row first, rows without padding.
//
// The library hands back many kinds besides 8-bit colour: 16-bit colour,
// 16- and 32-bit grey, signed grey, float and double grey, complex numbers
// and float colour (HDR, EXR, float TIFF). Integer kinds are shown over
// their whole range, from zero (black) to the kind's largest value (white),
// a signed kind's negative values black; float kinds from 0 (black) to 1
// (white), brighter values white, without tone mapping; a complex picture
// by its magnitude. Every reader of a picture file goes through here, so
// every place that takes a picture shows the same kinds the same way.
//
// A picture's size is read from its file's header before its pixels, so
// what it would cost is known before it is decoded: a 1 KB file may hold a
// picture of gigabytes. The library reads a few kinds only whole (GIF,
// JPEG 2000, DDS, SGI, PICT and some rarer ones); those are measured once
// decoded.

#include "gl/zvt_freeimageptr.h"

#include <wx/string.h>

class zvt_picturefile {
public:
    // The most pixels a picture is decoded with: 8192 x 8192, 256 MiB at
    // the four bytes a pixel it is uploaded with.
    static constexpr unsigned long long pixel_bound = 8192ull * 8192ull;

    // What a picture may become as it is read. A side longer than side is
    // brought down to side right after the decode, the other side keeping
    // its pixels: a picture is never enlarged. A picture of more than pixels
    // pixels is never decoded whole: a JPEG is read reduced by its decoder
    // (to a half, a quarter or an eighth of each side) to within the bound,
    // every other kind is refused, named by its size.
    struct t_bounds {
        unsigned side = ~0u;
        unsigned long long pixels = pixel_bound;
    };

    // The picture at path, or null with the reason in why: the path is no
    // regular file (in zvt_regularfile's words), "unknown image format",
    // "cannot open image format" (the library read nothing), "damaged
    // image: ..." (the JPEG decoder's complaints), a kind it cannot show,
    // named, or a size past the bound ("W x H pixels is more than ...").
    // The path is looked at before the library opens it.
    static zvt_bitmap_ptr load(const wxString& path, wxString& why, const t_bounds& bounds);
    // Within the bound of pixels, each side as it is.
    static zvt_bitmap_ptr load(const wxString& path, wxString& why);
    // The size of the picture at path without decoding its pixels, where
    // the library can; false with the reason as load gives it.
    static bool read_size(const wxString& path, unsigned& width, unsigned& height, wxString& why);

    // Whether a picture of width x height has at most bound pixels; false
    // with the reason ("W x H pixels is more than ...") when not.
    static bool within_pixels(unsigned width, unsigned height, unsigned long long bound, wxString& why);

    // A decoded picture of any kind in the layout above; null, with the
    // reason in why, when it cannot be brought there (it holds no pixels,
    // memory ran out, or a kind the library added later).
    // Its kind is named in words ("16-bit grey", "96-bit float RGB", ...).
    static zvt_bitmap_ptr standard(FIBITMAP* picture, wxString& why);
};
