#pragma once
// Owners of FreeImage pictures and memory streams, freed through the
// library's own calls when they go. The library's header stays out of here:
// sources that only hold pictures need not read it.

#include <memory>

struct FIBITMAP;
struct FIMEMORY;

struct zvt_bitmap_release {
    void operator()(FIBITMAP* bitmap) const;
};
struct zvt_memory_release {
    void operator()(FIMEMORY* memory) const;
};

using zvt_bitmap_ptr = std::unique_ptr<FIBITMAP, zvt_bitmap_release>;
using zvt_memory_ptr = std::unique_ptr<FIMEMORY, zvt_memory_release>;
