#pragma once
// One chunk of frames the frame cache file reader loaded into the frame
// memory cache, as the memory housekeeping counts and drops them.

#include <cstdint>

class zvt_cached_media;

struct tloadproto {
    zvt_cached_media* media = nullptr;
    // A multiple of 50.
    int32_t first_frame = 0;
    int32_t last_frame = 0;
    // Bytes the chunk's records take in its file.
    int64_t bytes = 0;
};
