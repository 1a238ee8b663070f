#pragma once
// One frame of a media held in memory: raw pixels in a buffer of the heap
// manager, or a view into a loaded frame chunk (LZF-packed DXT1 blocks that
// the chunk owns). Records holding raw pixels are listed program-wide for
// eviction and counted in the frame cache's byte counter. Any thread may
// call any operation; the record's lock guards its bytes and format.

#include <GL/glew.h>

#include <mutex>

class zvt_cached_media;

class zvt_cachedmediaframe {
public:
    zvt_cachedmediaframe(zvt_cached_media* media, int index);
    // Gives raw pixels back to the heap manager and takes them off the count.
    ~zvt_cachedmediaframe();
    zvt_cachedmediaframe(const zvt_cachedmediaframe&) = delete;
    zvt_cachedmediaframe& operator=(const zvt_cachedmediaframe&) = delete;

    // Stores a copy of length raw bytes in the given format (GL_BGRA or
    // GL_RGB); a length of 0 empties the record. When the heap manager has no
    // memory the record is left empty.
    void setData(const void* source, int length, GLenum format);
    // Copies raw bytes, or unpacks chunk data, into the destination, writing
    // at most length bytes. Other formats and a null destination copy nothing.
    void get_data(void* destination, int length);
    // Makes the record a view of size bytes of chunk memory; raw bytes it
    // held are freed first. The chunk keeps owning the memory.
    void attach_chunk_data(const unsigned char* chunk_data, int size, GLenum chunk_format);

    // Marked records wait for compression and are never evicted.
    void set_marked(bool flag);
    bool is_marked();
    // Empties the record unless it is marked; eviction's one step.
    void evict();

    // 0 when empty.
    GLenum get_format();
    int get_size();
    zvt_cached_media* get_media() const { return media; }
    int get_index() const { return index; }

private:
    // With the lock held: frees raw bytes, leaves the record empty and
    // returns the change of the byte count.
    long long clear_locked();
    bool owns_heap_buffer() const;

    zvt_cached_media* const media;
    const int index;
    std::mutex lock;
    bool marked = false;
    unsigned char* data = nullptr;
    int size = 0;
    GLenum format = 0;
};
