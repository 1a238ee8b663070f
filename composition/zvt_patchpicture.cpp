#include "composition/zvt_patchpicture.h"

#include "core/zvt_base64.h"
#include "gl/zvt_picturefile.h"

#include <algorithm>
#include <memory>

#include "gl/zvt_freeimage.h"

namespace {

const char* const blanks = " \t\r\n";
// Stored pictures are 256 x 128. A header that claims more than this on a
// side comes from a damaged file and would claim its memory for nothing.
const unsigned max_side = 4096;

// Reads only the header: no pixel memory is taken for a picture refused here.
bool size_acceptable(FREE_IMAGE_FORMAT format, FIMEMORY* stream) {
    const zvt_bitmap_ptr header(FreeImage_LoadFromMemory(format, stream, FIF_LOAD_NOPIXELS));
    FreeImage_SeekMemory(stream, 0, SEEK_SET);
    return header && FreeImage_GetWidth(header.get()) <= max_side &&
           FreeImage_GetHeight(header.get()) <= max_side;
}

} // namespace

std::string zvt_patchpicture::encode(const unsigned char* rgb, int width, int height) {
    if (width <= 0 || height <= 0)
        return std::string();
    zvt_bitmap_ptr picture(FreeImage_Allocate(width, height, 24));
    if (!picture)
        return std::string();
    const std::size_t row_bytes = std::size_t(width) * 3;
    for (int row = 0; row < height; ++row)
        std::copy_n(rgb + std::size_t(row) * row_bytes, row_bytes, FreeImage_GetScanLine(picture.get(), row));
    zvt_memory_ptr stream(FreeImage_OpenMemory());
    if (!stream || !FreeImage_SaveToMemory(FIF_JPEG, picture.get(), stream.get(), 0))
        return std::string();
    BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(stream.get(), &bytes, &size))
        return std::string();
    return base64_encode(bytes, unsigned(size));
}

std::string zvt_patchpicture::decode_base64_pieces(const std::string& data) {
    std::string bytes;
    std::size_t start = data.find_first_not_of(blanks);
    while (start != std::string::npos) {
        const std::size_t end = data.find_first_of(blanks, start);
        bytes +=
            base64_decode(data.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : data.find_first_not_of(blanks, end);
    }
    return bytes;
}

// Pictures of every kind, and rows padded to four bytes, all come out as
// plain triples: the conversions give every picture the same layout before
// its rows are taken.
std::optional<zvt_patchpicture::t_pixels> zvt_patchpicture::decode(const std::string& data, int max_width,
                                                                   int max_height) {
    std::string bytes = decode_base64_pieces(data);
    if (bytes.empty())
        return std::nullopt;
    zvt_memory_ptr stream(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), DWORD(bytes.size())));
    if (!stream)
        return std::nullopt;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(stream.get(), 0);
    if (format == FIF_UNKNOWN || !size_acceptable(format, stream.get()))
        return std::nullopt;
    zvt_bitmap_ptr loaded(FreeImage_LoadFromMemory(format, stream.get(), 0));
    if (!loaded)
        return std::nullopt;
    wxString why;
    const zvt_bitmap_ptr standard = zvt_picturefile::standard(loaded.get(), why);
    const zvt_bitmap_ptr picture(FreeImage_ConvertTo24Bits(standard.get()));
    if (!picture)
        return std::nullopt;
    t_pixels pixels;
    pixels.width = std::min(int(FreeImage_GetWidth(picture.get())), max_width);
    pixels.height = std::min(int(FreeImage_GetHeight(picture.get())), max_height);
    if (pixels.width <= 0 || pixels.height <= 0)
        return std::nullopt;
    const std::size_t row_bytes = std::size_t(pixels.width) * 3;
    pixels.rgb.resize(row_bytes * std::size_t(pixels.height));
    for (int row = 0; row < pixels.height; ++row)
        std::copy_n(FreeImage_GetScanLine(picture.get(), row), row_bytes,
                    &pixels.rgb[std::size_t(row) * row_bytes]);
    return pixels;
}
