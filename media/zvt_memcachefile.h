#pragma once
// One chunk of a media's frame cache file held in memory whole: a buffer of
// the heap manager and, per frame, where its LZF-packed DXT1 bytes lie in
// it. The frame cache file reader fills one and hands it to
// zvt_framecache::register_chunk, which owns it from then on.

#include <vector>

class zvt_cached_media;
class zvt_cachedmediaframe;

class zvt_memcachefile {
public:
    // Takes over a buffer of buffer_bytes bytes from the heap manager.
    zvt_memcachefile(zvt_cached_media* media, unsigned char* buffer, int buffer_bytes);
    // Gives the buffer back to the heap manager.
    ~zvt_memcachefile();
    zvt_memcachefile(const zvt_memcachefile&) = delete;
    zvt_memcachefile& operator=(const zvt_memcachefile&) = delete;

    // Adds a frame of the media stored at offset with size bytes. False,
    // adding nothing, when the bytes do not lie inside the buffer (a damaged
    // file must not point a record outside the chunk).
    bool add_frame(int frame_number, int offset, int size);

    // Points the media's records of these frames at the chunk.
    void attach();
    // Empties those records again.
    void detach();

    zvt_cached_media* get_media() const { return media; }
    int get_buffer_bytes() const { return buffer_bytes; }
    // The frame number of the first frame added; the chunk's key. -1 when none.
    int first_frame() const { return frame_numbers.empty() ? -1 : frame_numbers.front(); }

private:
    zvt_cachedmediaframe* record_of(int frame) const;

    std::vector<int> offsets;
    std::vector<int> sizes;
    std::vector<int> frame_numbers;
    zvt_cached_media* const media;
    unsigned char* const buffer;
    const int buffer_bytes;
};
