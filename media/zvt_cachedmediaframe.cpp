/*
 * Stores a frame's bytes under the record's own lock. setData copies raw pixels into a
 * heap-manager buffer, lists the record with the frame cache and reports the byte change.
 * attach_chunk_data turns the record into a view of chunk memory, and get_data copies or
 * LZF-unpacks into a caller's buffer. Every path that drops bytes goes through clear_locked, whose
 * returned change is added to the cache's byte counter.
 */
#include "media/zvt_cachedmediaframe.h"

#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/zvt_framecache.h"

#include <lzf.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstring>

using guard = std::lock_guard<std::mutex>;

zvt_cachedmediaframe::zvt_cachedmediaframe(zvt_cached_media* owner, int frame_index)
    : media(owner), index(frame_index) {}

zvt_cachedmediaframe::~zvt_cachedmediaframe() {
    guard hold(lock);
    zvt_framecache::add_bytes(clear_locked());
}

// Ownership is told by the format alone: a record whose data is in the DXT1 format is a chunk view
// and is never freed here.
bool zvt_cachedmediaframe::owns_heap_buffer() const {
    return data && format != GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
}

long long zvt_cachedmediaframe::clear_locked() {
    // Returns minus the freed size, for example -1048576 for a 512x512 BGRA frame, or 0 for a view
    // or an empty record.
    long long change = 0;
    if (owns_heap_buffer()) {
        change = -static_cast<long long>(size);
        Singleton<zvt_heapmanager>::scoped pool;
        pool->release(data);
        zvt_framecache::unlist_record(this);
    }
    data = nullptr;
    size = 0;
    format = 0;
    marked = false;
    return change;
}

void zvt_cachedmediaframe::setData(const void* source, int length, GLenum new_format) {
    guard hold(lock);
    if (length <= 0 || !source) {
        zvt_framecache::add_bytes(clear_locked());
        return;
    }
    long long change = 0;
    // A same-sized owned buffer is reused with no byte change; otherwise replacing 400 bytes by
    // 1000 nets -400 + 1000 = 600.
    if (!owns_heap_buffer() || length != size) {
        change = clear_locked();
        Singleton<zvt_heapmanager>::scoped pool;
        data = static_cast<unsigned char*>(pool->alloc(length));
        if (!data) {
            wxLogDebug("no MEMORY in zvt_cachedmediaframe::setData bytes %i", length);
            wxBell();
            // Only the freed bytes are counted; the record stays empty with size and format 0.
            zvt_framecache::add_bytes(change);
            return;
        }
        change += length;
        size = length;
    }
    format = new_format;
    std::memcpy(data, source, static_cast<size_t>(length));
    zvt_framecache::list_record(this);
    zvt_framecache::add_bytes(change);
}

void zvt_cachedmediaframe::get_data(void* destination, int length) {
    guard hold(lock);
    if (!destination || !data || length <= 0)
        return;
    switch (format) {
    case GL_RGB:
    case GL_BGRA:
        std::memcpy(destination, data, static_cast<size_t>(std::min(length, size)));
        break;
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
        // Damaged data makes lzf stop at the destination's end.
        lzf_decompress(data, static_cast<unsigned>(size), destination, static_cast<unsigned>(length));
        break;
    default:
        break;
    }
}

void zvt_cachedmediaframe::attach_chunk_data(const unsigned char* chunk_data, int chunk_size,
                                             GLenum chunk_format) {
    guard hold(lock);
    zvt_framecache::add_bytes(clear_locked());
    // The chunk owns the bytes; the record only reads them.
    data = const_cast<unsigned char*>(chunk_data);
    size = chunk_size;
    format = chunk_format;
}

void zvt_cachedmediaframe::set_marked(bool flag) {
    guard hold(lock);
    marked = flag;
}

bool zvt_cachedmediaframe::is_marked() {
    guard hold(lock);
    return marked;
}

void zvt_cachedmediaframe::evict() {
    guard hold(lock);
    // A marked record keeps its bytes and its share of the count.
    if (!marked)
        zvt_framecache::add_bytes(clear_locked());
}

GLenum zvt_cachedmediaframe::get_format() {
    guard hold(lock);
    return format;
}

int zvt_cachedmediaframe::get_size() {
    guard hold(lock);
    return size;
}
