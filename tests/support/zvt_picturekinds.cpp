/*
 * Builds test pictures in many FreeImage pixel types and file formats, each split into vertical
 * bands whose colours zvt_picturekind::expected gives, so a test can load each file and check each
 * band with shows(). Most kinds come from typed(), which fills a bitmap of the given type through
 * a per-pixel writer and saves it; four write their file by hand or through a palette. Band
 * colours depend only on x, so every row is the same.
 */
#include "zvt_picturekinds.h"

#include "gl/zvt_freeimageptr.h"

#include "gl/zvt_freeimage.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <type_traits>

namespace {

// Integer division; a pixel at x belongs to band x / band_width.
constexpr int band_width = zvt_picturekinds::width / zvt_picturekinds::bands;

// A band's colour as shares of white, 0 to 1.
struct t_share {
    double r, g, b;
};

t_share share_of(zvt_rgba colour) {
    return {colour.r / 255.0, colour.g / 255.0, colour.b / 255.0};
}

// A picture of the library's type, each pixel of pixel_bytes set by put
// from its band's colour.
using t_put = std::function<void(BYTE* pixel, t_share colour)>;
zvt_bitmap_ptr make(const zvt_picturekind& kind, FREE_IMAGE_TYPE type, int bpp, const t_put& put) {
    zvt_bitmap_ptr picture(FreeImage_AllocateT(type, zvt_picturekinds::width, zvt_picturekinds::height, bpp));
    // Bytes per pixel come from the bitmap itself, e.g. 4 for the 32-bit CMYK bitmap or 12 for
    // three floats.
    const unsigned pixel_bytes = FreeImage_GetBPP(picture.get()) / 8;
    for (int y = 0; y < zvt_picturekinds::height; ++y) {
        BYTE* row = FreeImage_GetScanLine(picture.get(), y);
        for (int x = 0; x < zvt_picturekinds::width; ++x)
            put(row + x * pixel_bytes, share_of(kind.expected(x / band_width)));
    }
    return picture;
}

template <typename T> T value_of(double share, double white) {
    // Floats take the share as it is; integers are rounded, so mid grey, 128/255 of 65535, gives
    // 32896.
    if constexpr (std::is_floating_point_v<T>)
        return T(share * white);
    else
        return T(std::llround(share * white));
}

// One channel of type T, share times white.
template <typename T> t_put grey(double white) {
    // Only the red share is written; in kinds without colour every band is a grey, so the red,
    // green and blue shares agree.
    return
        [white](BYTE* pixel, t_share colour) { *reinterpret_cast<T*>(pixel) = value_of<T>(colour.r, white); };
}

// Red, green, blue and, with four channels, opaque alpha, in that order.
template <typename T> t_put colour(double white, int channels) {
    return [white, channels](BYTE* pixel, t_share colour) {
        T* channel = reinterpret_cast<T*>(pixel);
        channel[0] = value_of<T>(colour.r, white);
        channel[1] = value_of<T>(colour.g, white);
        channel[2] = value_of<T>(colour.b, white);
        if (channels == 4)
            channel[3] = value_of<T>(1.0, white);
    };
}

void complex_grey(BYTE* pixel, t_share colour) {
    *reinterpret_cast<FICOMPLEX*>(pixel) = FICOMPLEX{colour.r, 0.0};
}

// FreeImage keeps a CMYK pixel as cyan, magenta, yellow, black bytes.
void cmyk(BYTE* pixel, t_share colour) {
    // Black is what the brightest channel lacks, and each ink is scaled by what black leaves: red
    // (1, 0, 0) gives black 0, cyan 0, magenta 1, yellow 1; mid grey gives no ink; pure black
    // gives black 1 and, through the guard, no ink instead of a division by zero.
    const double black = 1.0 - std::max({colour.r, colour.g, colour.b});
    const auto ink = [black](double share) {
        return black < 1.0 ? (1.0 - share - black) / (1.0 - black) : 0.0;
    };
    pixel[0] = value_of<BYTE>(ink(colour.r), 255);
    pixel[1] = value_of<BYTE>(ink(colour.g), 255);
    pixel[2] = value_of<BYTE>(ink(colour.b), 255);
    pixel[3] = value_of<BYTE>(black, 255);
}

bool save(FREE_IMAGE_FORMAT format, const zvt_bitmap_ptr& picture, const std::string& path, int flags = 0) {
    // A null picture is not saved and gives false.
    return picture && FreeImage_Save(format, picture.get(), path.c_str(), flags);
}

// The palette's entries are the colours; each pixel takes the entry of its
// band's colour.
bool save_palettised(const zvt_picturekind& kind, int bpp, const std::vector<zvt_rgba>& palette,
                     FREE_IMAGE_FORMAT format, const std::string& path) {
    const zvt_bitmap_ptr picture(FreeImage_Allocate(zvt_picturekinds::width, zvt_picturekinds::height, bpp));
    RGBQUAD* entries = FreeImage_GetPalette(picture.get());
    for (std::size_t i = 0; i < palette.size(); ++i)
        entries[i] = RGBQUAD{palette[i].b, palette[i].g, palette[i].r, 0};
    for (int x = 0; x < zvt_picturekinds::width; ++x) {
        const zvt_rgba wanted = kind.expected(x / band_width);
        // The band colour's position in the palette; each palette passed here holds every colour
        // its kind expects, e.g. the 1-bit kind expects only black and white.
        BYTE index = BYTE(std::find(palette.begin(), palette.end(), wanted) - palette.begin());
        // A whole column takes one index, as the colour depends only on x.
        for (int y = 0; y < zvt_picturekinds::height; ++y)
            FreeImage_SetPixelIndex(picture.get(), unsigned(x), unsigned(y), &index);
    }
    return save(format, picture, path);
}

std::vector<zvt_rgba> grey_ramp() {
    std::vector<zvt_rgba> ramp;
    // Entry i is grey i, so a grey's index equals its value, e.g. mid grey at 128.
    for (int i = 0; i < 256; ++i)
        ramp.push_back(zvt_rgba{BYTE(i), BYTE(i), BYTE(i), 255});
    return ramp;
}

void put_big_endian(std::string& out, std::uint32_t value, int bytes) {
    // Most significant byte first: 256 in 4 bytes gives 00 00 01 00.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
}

std::string png_chunk(const std::string& type, const std::string& data) {
    std::string out;
    // The length counts only the data, while the CRC covers type and data, as PNG chunks require.
    put_big_endian(out, std::uint32_t(data.size()), 4);
    const std::string body = type + data;
    out += body;
    put_big_endian(
        out, std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))), 4);
    return out;
}

// Grey and alpha of 16 bits each (PNG colour type 4), written by hand.
bool save_grey_alpha_16_png(const zvt_picturekind& kind, const std::string& path) {
    std::string header;
    put_big_endian(header, zvt_picturekinds::width, 4);
    put_big_endian(header, zvt_picturekinds::height, 4);
    header += std::string("\x10\x04\0\0\0", 5);
    std::string rows;
    for (int y = 0; y < zvt_picturekinds::height; ++y) {
        // Each row opens with filter byte 0, no filtering.
        rows += '\0';
        for (int x = 0; x < zvt_picturekinds::width; ++x) {
            // Multiplying by 257 spreads a byte over 16 bits: 128 gives 32896 and 255 gives 65535;
            // the alpha after it is opaque.
            put_big_endian(rows, kind.expected(x / band_width).r * 257u, 2);
            put_big_endian(rows, 65535, 2);
        }
    }
    // compressBound gives room for the worst case; the string is then cut to the size compress
    // reports.
    std::string packed(compressBound(uLong(rows.size())), '\0');
    uLongf packed_size = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
             uLong(rows.size()));
    packed.resize(packed_size);
    // The PNG signature, then the header, data and end chunks; IEND carries no data.
    std::ofstream(path, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << png_chunk("IHDR", header)
                                          << png_chunk("IDAT", packed) << png_chunk("IEND", "");
    return true;
}

zvt_picturekind named(const std::string& label, const std::string& file, bool is_colour, bool greys = true) {
    zvt_picturekind kind;
    kind.label = label;
    kind.file = file;
    kind.colour = is_colour;
    // greys false turns band 1 black, leaving only black and white, which the 1-bit kind's palette
    // holds.
    kind.greys = greys;
    return kind;
}

// A kind of the library's type (of bpp bits for FIT_BITMAP), saved in
// format.
zvt_picturekind typed(const std::string& label, const std::string& file, bool is_colour,
                      FREE_IMAGE_FORMAT format, FREE_IMAGE_TYPE type, const t_put& put, int bpp = 0,
                      int flags = 0) {
    zvt_picturekind kind = named(label, file, is_colour);
    // The kind is copied into the lambda before write is set; make uses only its colours.
    kind.write = [kind, format, type, put, bpp, flags](const std::string& path) {
        return save(format, make(kind, type, bpp, put), path, flags);
    };
    return kind;
}

const zvt_rgba black{0, 0, 0, 255}, mid_grey{128, 128, 128, 255}, white{255, 255, 255, 255},
    red{255, 0, 0, 255};

} // namespace

zvt_rgba zvt_picturekind::expected(int band) const {
    // Bands 0 and 2 are black and white in every kind; band 1 is mid grey unless greys is off, and
    // bands from 3 on are red only for colour kinds.
    switch (band) {
    case 0:
        return black;
    case 1:
        return greys ? mid_grey : black;
    case 2:
        return white;
    default:
        return colour ? red : white;
    }
}

::testing::AssertionResult zvt_picturekind::shows(int band, zvt_rgba seen) const {
    const zvt_rgba want = expected(band);
    // Each channel, alpha included, may differ by up to tolerance, e.g. 6 for the grey JPEG.
    const auto near = [this](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(seen.r, want.r) && near(seen.g, want.g) && near(seen.b, want.b) && near(seen.a, want.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << label << " band " << band << ": " << ::testing::PrintToString(seen) << " where "
           << ::testing::PrintToString(want) << " was written";
}

std::vector<zvt_picturekind> zvt_picturekinds::all() {
    std::vector<zvt_picturekind> kinds = {
        typed("16-bit grey PNG", "grey16.png", false, FIF_PNG, FIT_UINT16, grey<std::uint16_t>(65535)),
        typed("16-bit RGB PNG", "rgb16.png", true, FIF_PNG, FIT_RGB16, colour<std::uint16_t>(65535, 3)),
        typed("16-bit RGBA PNG", "rgba16.png", true, FIF_PNG, FIT_RGBA16, colour<std::uint16_t>(65535, 4)),
        typed("16-bit grey TIFF", "grey16.tif", false, FIF_TIFF, FIT_UINT16, grey<std::uint16_t>(65535)),
        typed("16-bit RGB TIFF", "rgb16.tif", true, FIF_TIFF, FIT_RGB16, colour<std::uint16_t>(65535, 3)),
        typed("16-bit signed grey TIFF", "int16.tif", false, FIF_TIFF, FIT_INT16, grey<std::int16_t>(32767)),
        typed("32-bit grey TIFF", "uint32.tif", false, FIF_TIFF, FIT_UINT32,
              grey<std::uint32_t>(4294967295.0)),
        typed("32-bit signed grey TIFF", "int32.tif", false, FIF_TIFF, FIT_INT32,
              grey<std::int32_t>(2147483647.0)),
        typed("float grey TIFF", "float.tif", false, FIF_TIFF, FIT_FLOAT, grey<float>(1.0)),
        typed("double grey TIFF", "double.tif", false, FIF_TIFF, FIT_DOUBLE, grey<double>(1.0)),
        typed("complex TIFF", "complex.tif", false, FIF_TIFF, FIT_COMPLEX, complex_grey),
        typed("float RGB TIFF", "rgbf.tif", true, FIF_TIFF, FIT_RGBF, colour<float>(1.0, 3)),
        typed("float RGBA TIFF", "rgbaf.tif", true, FIF_TIFF, FIT_RGBAF, colour<float>(1.0, 4)),
        typed("CMYK TIFF", "cmyk.tif", true, FIF_TIFF, FIT_BITMAP, cmyk, 32, TIFF_CMYK),
        typed("HDR", "rgbf.hdr", true, FIF_HDR, FIT_RGBF, colour<float>(1.0, 3)),
        typed("float RGB EXR", "rgbf.exr", true, FIF_EXR, FIT_RGBF, colour<float>(1.0, 3)),
        typed("float RGBA EXR", "rgbaf.exr", true, FIF_EXR, FIT_RGBAF, colour<float>(1.0, 4)),
        typed("float grey EXR", "float.exr", false, FIF_EXR, FIT_FLOAT, grey<float>(1.0)),
        typed("float RGB PFM", "rgbf.pfm", true, FIF_PFM, FIT_RGBF, colour<float>(1.0, 3)),
        typed("16-bit PGM", "grey16.pgm", false, FIF_PGM, FIT_UINT16, grey<std::uint16_t>(65535)),
    };

    // These four write their files their own way: grey with alpha by hand, 1- and 4-bit through a
    // palette, and the grey JPEG through an 8-bit grey palette.
    zvt_picturekind grey_alpha = named("16-bit grey PNG with alpha", "greyalpha16.png", false);
    grey_alpha.write = [grey_alpha](const std::string& path) {
        return save_grey_alpha_16_png(grey_alpha, path);
    };
    zvt_picturekind one_bit = named("1-bit PNG", "bits1.png", false, false);
    one_bit.write = [one_bit](const std::string& path) {
        return save_palettised(one_bit, 1, {black, white}, FIF_PNG, path);
    };
    zvt_picturekind four_bit = named("4-bit PNG", "bits4.png", true);
    four_bit.write = [four_bit](const std::string& path) {
        return save_palettised(four_bit, 4, {black, mid_grey, white, red}, FIF_PNG, path);
    };
    zvt_picturekind grey_jpeg = named("grey JPEG", "grey.jpg", false);
    // JPEG is lossy, so its bands may be off by a few levels.
    grey_jpeg.tolerance = 6;
    grey_jpeg.write = [grey_jpeg](const std::string& path) {
        return save_palettised(grey_jpeg, 8, grey_ramp(), FIF_JPEG, path);
    };
    // Appended after the typed kinds, so they come last in the list.
    for (const zvt_picturekind& kind : {grey_alpha, one_bit, four_bit, grey_jpeg})
        kinds.push_back(kind);
    return kinds;
}

std::vector<zvt_picturekind> zvt_picturekinds::write_all(const std::string& folder) {
    std::vector<zvt_picturekind> kinds = all();
    for (const zvt_picturekind& kind : kinds)
        EXPECT_TRUE(kind.write(folder + kind.file)) << kind.label;
    return kinds;
}
