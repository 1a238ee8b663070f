#include "platform/zvt_dxt1compressor.h"

#include <squish.h>

#include <cstddef>
#include <vector>

int zvt_dxt1compressor::encoded_bytes(int width, int height) {
    return squish::GetStorageRequirements(width, height, squish::kDxt1);
}

bool zvt_dxt1compressor::compress(const unsigned char* pixels, int width, int height, source_layout layout,
                                  unsigned char* blocks) {
    if (!pixels || !blocks || width <= 0 || height <= 0)
        return false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<unsigned char> rgba(count * 4);
    const std::size_t step = layout == source_layout::argb ? 4 : 3;
    const std::size_t first = layout == source_layout::argb ? 1 : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + i * step + first;
        unsigned char* out = &rgba[i * 4];
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = 255;
    }
    squish::CompressImage(rgba.data(), width, height, blocks, squish::kDxt1);
    return true;
}
