#pragma once
// SWF files the tests write: a stage in pixels, an 8.8 frame rate, a frame
// count and tags (one SetBackgroundColor, then a ShowFrame per frame, then
// End), stored plain (FWS), zlib-packed (CWS) or LZMA-packed (ZWS).

#include <cstdint>
#include <string>

namespace zvt_testswf {

struct movie {
    std::string signature = "FWS";
    int version = 10;
    int width = 64;
    int height = 32;
    // 8.8 fixed point: 12 fps is 12 * 256.
    uint16_t rate = 12 * 256;
    uint16_t frames = 1;
    // 0xRRGGBB.
    uint32_t background = 0xff0000;
    // ShowFrame tags written; -1 writes one per frame.
    int shown = -1;
};

// A zlib-packed movie of about total bytes unpacked: a stage, then nothing
// but ShowFrame tags up to the End tag.
std::string packed_show_frames(uint32_t total);
// The file's bytes.
std::string bytes(const movie& description);
// The bytes written to path; path returned.
std::string write(const std::string& path, const movie& description);

} // namespace zvt_testswf
