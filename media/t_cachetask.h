#pragma once
// The compression work queued for one media.

#include <cstdint>
#include <set>

struct t_cachetask {
    // Suspended by the user in the progress view; the thread passes it by.
    bool suspended = false;
    // Frames of every chunk ever queued (a chunk counts once).
    int32_t total_frames = 0;
    int32_t done_frames = 0;
    // Chunk starts still to do, ascending.
    std::set<long> chunks;
};
