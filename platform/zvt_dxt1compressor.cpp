#include "platform/zvt_dxt1compressor.h"

#include <squish.h>

#include <cstddef>

int zvt_dxt1compressor::encoded_bytes(int width, int height) {
    return squish::GetStorageRequirements(width, height, squish::kDxt1);
}

// Block by block rather than through CompressImage: the library's whole-image
// call runs an OpenMP team per picture, whose idle workers spin on every
// core between frames and slowed a background import of small frames to a
// few dozen a second. The range fit: the default cluster fit took 2.2 s for
// one 1280 x 720 frame here (0.41 million pixels a second) against 60 ms
// (17 million), and the import dialog promises at least 5.2 million.
bool zvt_dxt1compressor::compress(const unsigned char* pixels, int width, int height, source_layout layout,
                                  unsigned char* blocks) {
    if (!pixels || !blocks || width <= 0 || height <= 0)
        return false;
    const std::size_t step = layout == source_layout::argb ? 4 : 3;
    const std::size_t first = layout == source_layout::argb ? 1 : 0;
    const int block_bytes = 8;
    unsigned char* out = blocks;
    for (int y = 0; y < height; y += 4) {
        for (int x = 0; x < width; x += 4) {
            unsigned char rgba[16 * 4] = {};
            int mask = 0;
            for (int py = 0; py < 4; ++py) {
                for (int px = 0; px < 4; ++px) {
                    const int sx = x + px, sy = y + py;
                    if (sx >= width || sy >= height)
                        continue;
                    const unsigned char* p =
                        pixels + (static_cast<std::size_t>(sy) * width + sx) * step + first;
                    unsigned char* target = rgba + 4 * (py * 4 + px);
                    target[0] = p[0];
                    target[1] = p[1];
                    target[2] = p[2];
                    target[3] = 255;
                    mask |= 1 << (py * 4 + px);
                }
            }
            squish::CompressMasked(rgba, mask, out, squish::kDxt1 | squish::kColourRangeFit);
            out += block_bytes;
        }
    }
    return true;
}
