/*
 * Builds FreeImage bitmaps pixel by pixel for tests and writes them to files or memory as PNG or
 * JPEG. The constructors fill a 24-bit bitmap, translucent writes 32- or 64-bit pixels by hand,
 * and png_claiming starts from the PNG bytes of a 1 x 1 picture and rewrites its header.
 */
#include "zvt_testpicture.h"

#include "gl/zvt_freeimage.h"

#include <zlib.h>

namespace {

// The alpha is dropped, since the bitmaps this fills have 24 bits.
RGBQUAD quad(zvt_rgba colour) {
    RGBQUAD q{};
    q.rgbRed = colour.r;
    q.rgbGreen = colour.g;
    q.rgbBlue = colour.b;
    return q;
}

// The text must be strictly longer than the ending, so a path that is only ".jpg" is saved as PNG.
bool ends_with(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

zvt_testpicture::zvt_testpicture(int width, int height, zvt_rgba colour)
    : zvt_testpicture(width, height, colour, colour, 1.0f) {}

zvt_testpicture::zvt_testpicture(int width, int height, zvt_rgba left, zvt_rgba right, float split)
    : bitmap(FreeImage_Allocate(width, height, 24)) {
    RGBQUAD colour = quad(left);
    FreeImage_FillBackground(bitmap.get(), &colour);
    colour = quad(right);
    // Only columns from split x width on are repainted: width 10 with split 0.5 gives columns 5 to
    // 9, and split 1.0 gives none, which the one-colour constructor relies on.
    for (int x = 0; x < width; ++x)
        if (float(x) >= split * float(width))
            for (int y = 0; y < height; ++y)
                FreeImage_SetPixelColor(bitmap.get(), unsigned(x), unsigned(y), &colour);
}

// FreeImage keeps the bottom row first.
zvt_testpicture zvt_testpicture::four_quadrants(int width, int height, const t_quadrants& quadrants) {
    zvt_testpicture picture(width, height, quadrants.top_left);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Row 0 is the bottom. With an odd size the middle row counts as bottom and the middle
            // column as right, so height 5 puts rows 0 to 2 in the bottom half.
            const bool left = 2 * x < width;
            const bool bottom = 2 * y < height;
            RGBQUAD colour = quad(bottom ? (left ? quadrants.bottom_left : quadrants.bottom_right)
                                         : (left ? quadrants.top_left : quadrants.top_right));
            FreeImage_SetPixelColor(picture.bitmap.get(), unsigned(x), unsigned(y), &colour);
        }
    return picture;
}

// By hand: the library's background fill leaves out the alpha.
zvt_testpicture zvt_testpicture::translucent(int width, int height, zvt_rgba colour, bool sixteen_bits) {
    zvt_bitmap_ptr made(sixteen_bits ? FreeImage_AllocateT(FIT_RGBA16, width, height)
                                     : FreeImage_Allocate(width, height, 32));
    const auto wide = [](unsigned char byte) { return WORD(byte * 257); };
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(made.get(), y);
        for (int x = 0; x < width; ++x) {
            if (sixteen_bits) {
                reinterpret_cast<FIRGBA16*>(row)[x] = {wide(colour.r), wide(colour.g), wide(colour.b),
                                                       wide(colour.a)};
                continue;
            }
            // The FI_RGBA_ offsets follow the library's byte order, which need not put red first.
            BYTE* pixel = row + 4 * x;
            pixel[FI_RGBA_RED] = colour.r;
            pixel[FI_RGBA_GREEN] = colour.g;
            pixel[FI_RGBA_BLUE] = colour.b;
            pixel[FI_RGBA_ALPHA] = colour.a;
        }
    }
    return zvt_testpicture(std::move(made));
}

bool zvt_testpicture::save(const std::string& path) const {
    const bool saved =
        FreeImage_Save(ends_with(path, ".jpg") ? FIF_JPEG : FIF_PNG, bitmap.get(), path.c_str());
    EXPECT_TRUE(saved) << path;
    return saved;
}

std::string zvt_testpicture::png_bytes() const {
    const zvt_memory_ptr memory(FreeImage_OpenMemory());
    EXPECT_TRUE(FreeImage_SaveToMemory(FIF_PNG, bitmap.get(), memory.get()));
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    // The bytes belong to the memory stream, so they are copied into the string before memory
    // closes it.
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string zvt_testpicture::png_claiming(unsigned width, unsigned height) {
    std::string png = zvt_testpicture(1, 1, {0, 0, 0, 255}).png_bytes();
    for (int i = 0; i < 4; ++i) {
        // PNG stores the header's width at byte 16 and its height at byte 20, after the 8-byte
        // signature and the chunk's length and type, most significant byte first: width 70000
        // writes 00 01 11 70.
        png[std::size_t(16 + i)] = char(width >> (24 - 8 * i) & 0xFF);
        png[std::size_t(20 + i)] = char(height >> (24 - 8 * i) & 0xFF);
    }
    // The header chunk's check sum covers its type and its data.
    const uLong sum = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    // The 13 data bytes end at byte 28, so the check sum follows at byte 29, again most
    // significant byte first.
    for (int i = 0; i < 4; ++i)
        png[std::size_t(29 + i)] = char(sum >> (24 - 8 * i) & 0xFF);
    return png;
}
