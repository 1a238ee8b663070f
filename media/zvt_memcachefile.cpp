/*
 * Records which frames a chunk buffer holds and at what offsets, then points the media's frame
 * records into the buffer or empties them again. Call detach before the chunk is destroyed: the
 * records hold pointers into a buffer the destructor releases.
 */
#include "media/zvt_memcachefile.h"

#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_cachedmediaframe.h"

zvt_memcachefile::zvt_memcachefile(zvt_cached_media* owner, unsigned char* chunk_buffer, int bytes)
    : media(owner), buffer(chunk_buffer), buffer_bytes(bytes) {}

zvt_memcachefile::~zvt_memcachefile() {
    // The heap manager singleton is held only for the release.
    Singleton<zvt_heapmanager>::scoped pool;
    pool->release(buffer);
}

bool zvt_memcachefile::add_frame(int frame_number, int offset, int size) {
    // The sum is widened to long long so a large offset plus size cannot overflow int: offset 100
    // and size 50 in a 120-byte buffer give 150 > 120, which is rejected; a zero size is also
    // rejected.
    if (offset < 0 || size <= 0 || static_cast<long long>(offset) + size > buffer_bytes)
        return false;
    frame_numbers.push_back(frame_number);
    offsets.push_back(offset);
    sizes.push_back(size);
    return true;
}

// A frame number the media does not have names no record: get_frame would
// clamp it onto the last frame and show the wrong picture there.
zvt_cachedmediaframe* zvt_memcachefile::record_of(int frame) const {
    // The negative check comes first so the unsigned cast cannot turn -1 into a huge index.
    if (frame < 0 || static_cast<unsigned>(frame) >= media->get_frame_count())
        return nullptr;
    return media->get_frame(static_cast<unsigned>(frame));
}

void zvt_memcachefile::attach() {
    for (size_t i = 0; i < frame_numbers.size(); ++i)
        if (zvt_cachedmediaframe* record = record_of(frame_numbers[i]))
            record->attach_chunk_data(buffer + offsets[i], sizes[i], GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
}

void zvt_memcachefile::detach() {
    // Frames that record_of rejects are skipped here just as in attach.
    for (int frame : frame_numbers)
        if (zvt_cachedmediaframe* record = record_of(frame))
            record->setData(nullptr, 0, 0);
}
