#include "gl/zvt_picturefile.h"

#include "platform/zvt_regularfile.h"

#include "gl/zvt_freeimage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// What the JPEG decoder says while this thread decodes a file: it only
// warns about damaged data (a truncated file among them), and still hands
// back a picture with a grey rest. Other decoders fail outright on damage,
// and their warnings (colour profiles and the like) are harmless. The
// library has one message handler for all threads; each thread collects
// its own decoder's words.
thread_local wxString* decoder_messages = nullptr;

void collect_message(FREE_IMAGE_FORMAT format, const char* message) {
    if (decoder_messages && format == FIF_JPEG)
        *decoder_messages += wxString::FromUTF8(message) + " ";
}

void listen_to_decoders() {
    static const bool listening = (FreeImage_SetOutputMessage(collect_message), true);
    (void)listening;
}

// A share of white, 0 (black) to 1 (white), as one byte; beyond the ends
// (and not-a-number) the nearer end.
BYTE byte_of(double share) {
    if (!(share > 0.0))
        return 0;
    if (share >= 1.0)
        return 255;
    return BYTE(share * 255.0 + 0.5);
}

void set_pixel(BYTE* pixel, BYTE red, BYTE green, BYTE blue, BYTE alpha) {
    pixel[FI_RGBA_RED] = red;
    pixel[FI_RGBA_GREEN] = green;
    pixel[FI_RGBA_BLUE] = blue;
    pixel[FI_RGBA_ALPHA] = alpha;
}

// Each pixel of a one-channel picture as grey, value / white of the way
// from black to white.
template <typename T> zvt_bitmap_ptr from_grey(FIBITMAP* picture, double white) {
    const unsigned width = FreeImage_GetWidth(picture), height = FreeImage_GetHeight(picture);
    zvt_bitmap_ptr result(FreeImage_Allocate(int(width), int(height), 32));
    if (!result)
        return result;
    for (unsigned y = 0; y < height; ++y) {
        const T* in = reinterpret_cast<const T*>(FreeImage_GetScanLine(picture, int(y)));
        BYTE* out = FreeImage_GetScanLine(result.get(), int(y));
        for (unsigned x = 0; x < width; ++x) {
            const BYTE grey = byte_of(double(in[x]) / white);
            set_pixel(out + 4 * x, grey, grey, grey, 255);
        }
    }
    return result;
}

template <typename T> zvt_bitmap_ptr from_full_range_grey(FIBITMAP* picture) {
    return from_grey<T>(picture, double(std::numeric_limits<T>::max()));
}

zvt_bitmap_ptr from_complex(FIBITMAP* picture) {
    const zvt_bitmap_ptr magnitude(FreeImage_GetComplexChannel(picture, FICC_MAG));
    return magnitude ? from_grey<double>(magnitude.get(), 1.0) : nullptr;
}

// Float colour, with or without alpha, through the library's float RGBA,
// which clamps every channel to 0 .. 1.
zvt_bitmap_ptr from_float_colour(FIBITMAP* picture) {
    const zvt_bitmap_ptr floats(FreeImage_ConvertToRGBAF(picture));
    if (!floats)
        return nullptr;
    const unsigned width = FreeImage_GetWidth(floats.get()), height = FreeImage_GetHeight(floats.get());
    zvt_bitmap_ptr result(FreeImage_Allocate(int(width), int(height), 32));
    if (!result)
        return result;
    for (unsigned y = 0; y < height; ++y) {
        const FIRGBAF* in = reinterpret_cast<const FIRGBAF*>(FreeImage_GetScanLine(floats.get(), int(y)));
        BYTE* out = FreeImage_GetScanLine(result.get(), int(y));
        for (unsigned x = 0; x < width; ++x)
            set_pixel(out + 4 * x, byte_of(in[x].red), byte_of(in[x].green), byte_of(in[x].blue),
                      byte_of(in[x].alpha));
    }
    return result;
}

zvt_bitmap_ptr convert(FIBITMAP* picture) {
    switch (FreeImage_GetImageType(picture)) {
    case FIT_BITMAP:
    case FIT_RGB16:
    case FIT_RGBA16:
        return zvt_bitmap_ptr(FreeImage_ConvertTo32Bits(picture));
    case FIT_UINT16:
        return from_full_range_grey<std::uint16_t>(picture);
    case FIT_INT16:
        return from_full_range_grey<std::int16_t>(picture);
    case FIT_UINT32:
        return from_full_range_grey<std::uint32_t>(picture);
    case FIT_INT32:
        return from_full_range_grey<std::int32_t>(picture);
    case FIT_FLOAT:
        return from_grey<float>(picture, 1.0);
    case FIT_DOUBLE:
        return from_grey<double>(picture, 1.0);
    case FIT_COMPLEX:
        return from_complex(picture);
    case FIT_RGBF:
    case FIT_RGBAF:
        return from_float_colour(picture);
    default:
        return nullptr;
    }
}

wxString kind_name(FIBITMAP* picture) {
    const char* words = "";
    switch (FreeImage_GetImageType(picture)) {
    case FIT_BITMAP:
        break;
    case FIT_UINT16:
    case FIT_UINT32:
        words = " grey";
        break;
    case FIT_INT16:
    case FIT_INT32:
        words = " signed grey";
        break;
    case FIT_FLOAT:
    case FIT_DOUBLE:
        words = " float grey";
        break;
    case FIT_COMPLEX:
        words = " complex";
        break;
    case FIT_RGB16:
        words = " RGB";
        break;
    case FIT_RGBA16:
        words = " RGBA";
        break;
    case FIT_RGBF:
        words = " float RGB";
        break;
    case FIT_RGBAF:
        words = " float RGBA";
        break;
    default:
        words = " unknown kind";
        break;
    }
    return wxString::Format("%u-bit%s", FreeImage_GetBPP(picture), words);
}

// The library's reader for the file's contents, or FIF_UNKNOWN with the
// reason.
FREE_IMAGE_FORMAT format_of(const wxString& path, wxString& why) {
    if (!zvt_regularfile::check(path, why))
        return FIF_UNKNOWN;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.fn_str(), 0);
    if (format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(format))
        return format;
    why = "unknown image format";
    return FIF_UNKNOWN;
}

bool has_size(FIBITMAP* picture) {
    return picture && FreeImage_GetWidth(picture) > 0 && FreeImage_GetHeight(picture) > 0;
}

unsigned long long pixels_of(unsigned width, unsigned height) {
    return static_cast<unsigned long long>(width) * height;
}

// The least reduction of each side (a half, a quarter, an eighth: what the
// JPEG decoder offers) that brings a picture of width x height within the
// bound; 0 when none does.
unsigned jpeg_reduction(unsigned width, unsigned height, unsigned long long bound) {
    for (unsigned divisor = 2; divisor <= 8; divisor *= 2)
        if (pixels_of((width + divisor - 1) / divisor, (height + divisor - 1) / divisor) <= bound)
            return divisor;
    return 0;
}

bool read_header(FREE_IMAGE_FORMAT format, const wxString& path, unsigned& width, unsigned& height,
                 wxString& why) {
    const zvt_bitmap_ptr header(FreeImage_Load(format, path.fn_str(), FIF_LOAD_NOPIXELS));
    if (!has_size(header.get())) {
        why = "cannot open image format";
        return false;
    }
    width = FreeImage_GetWidth(header.get());
    height = FreeImage_GetHeight(header.get());
    return true;
}

// The library's load flags that keep a picture of width x height within the
// bound; false with the reason when no flags can.
bool flags_within(FREE_IMAGE_FORMAT format, unsigned width, unsigned height, unsigned long long bound,
                  int& flags, wxString& why) {
    flags = 0;
    if (pixels_of(width, height) <= bound)
        return true;
    const unsigned divisor = format == FIF_JPEG ? jpeg_reduction(width, height, bound) : 0;
    if (divisor == 0)
        return zvt_picturefile::within_pixels(width, height, bound, why);
    // The decoder takes the largest reduction that keeps the longer side at
    // least the size asked for.
    flags = int(std::max(width, height) / divisor) << 16;
    return true;
}

zvt_bitmap_ptr decode(FREE_IMAGE_FORMAT format, const wxString& path, int flags, wxString& why) {
    listen_to_decoders();
    wxString messages;
    decoder_messages = &messages;
    zvt_bitmap_ptr loaded(FreeImage_Load(format, path.fn_str(), flags));
    decoder_messages = nullptr;
    if (!has_size(loaded.get())) {
        why = "cannot open image format";
        return nullptr;
    }
    if (!messages.empty()) {
        why = "damaged image: " + messages;
        return nullptr;
    }
    return loaded;
}

// Each side longer than side brought down to side.
zvt_bitmap_ptr within_side(zvt_bitmap_ptr picture, unsigned side, wxString& why) {
    const unsigned width = FreeImage_GetWidth(picture.get()), height = FreeImage_GetHeight(picture.get());
    if (width <= side && height <= side)
        return picture;
    zvt_bitmap_ptr reduced(FreeImage_Rescale(picture.get(), int(std::min(width, side)),
                                             int(std::min(height, side)), FILTER_BILINEAR));
    if (!reduced)
        why = "cannot open image format";
    return reduced;
}

} // namespace

zvt_bitmap_ptr zvt_picturefile::load(const wxString& path, wxString& why) {
    return load(path, why, t_bounds());
}

zvt_bitmap_ptr zvt_picturefile::load(const wxString& path, wxString& why, const t_bounds& bounds) {
    const FREE_IMAGE_FORMAT format = format_of(path, why);
    if (format == FIF_UNKNOWN)
        return nullptr;
    int flags = 0;
    unsigned width = 0, height = 0;
    if (FreeImage_FIFSupportsNoPixels(format) &&
        (!read_header(format, path, width, height, why) ||
         !flags_within(format, width, height, bounds.pixels, flags, why)))
        return nullptr;
    zvt_bitmap_ptr decoded = decode(format, path, flags, why);
    if (!decoded)
        return nullptr;
    if (!within_pixels(FreeImage_GetWidth(decoded.get()), FreeImage_GetHeight(decoded.get()), bounds.pixels,
                       why))
        return nullptr;
    zvt_bitmap_ptr converted = standard(decoded.get(), why);
    decoded.reset();
    return converted ? within_side(std::move(converted), bounds.side, why) : nullptr;
}

bool zvt_picturefile::within_pixels(unsigned width, unsigned height, unsigned long long bound,
                                    wxString& why) {
    if (pixels_of(width, height) <= bound)
        return true;
    why = wxString::Format("%u x %u pixels is more than the %llu a picture may have", width, height, bound);
    return false;
}

bool zvt_picturefile::read_size(const wxString& path, unsigned& width, unsigned& height, wxString& why) {
    const FREE_IMAGE_FORMAT format = format_of(path, why);
    return format != FIF_UNKNOWN && read_header(format, path, width, height, why);
}

zvt_bitmap_ptr zvt_picturefile::standard(FIBITMAP* picture, wxString& why) {
    zvt_bitmap_ptr result = FreeImage_HasPixels(picture) ? convert(picture) : nullptr;
    if (!result)
        why = "cannot show a " + kind_name(picture) + " picture";
    return result;
}
