/*
 * Holds the program-wide static state of the frame memory cache. This state is a byte counter, a
 * set of records that hold pixels guarded by its own mutex, and, for each media, a map of loaded
 * chunks keyed by first frame and guarded by a recursive mutex. Records report themselves through
 * list_record, unlist_record and add_bytes; loading a chunk goes through register_chunk.
 * trim_frames evicts records, and the drop functions free chunks. Every path that adds or frees
 * chunk memory adjusts the counter. A chunk is attached when it is registered and detached before
 * its bytes leave the counter.
 */
#include "media/zvt_framecache.h"

#include "media/zvt_cached_media.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_memcachefile.h"

#include <vector>

std::atomic<long long> zvt_framecache::frame_cache_bytes{0};
std::mutex zvt_framecache::set_lock;
std::set<zvt_cachedmediaframe*> zvt_framecache::frames_with_data;
// Recursive, so a thread that already holds it can lock it again without deadlocking.
std::recursive_mutex zvt_framecache::map_lock;
std::map<zvt_cached_media*, zvt_framecache::chunk_list> zvt_framecache::chunk_map;

using set_guard = std::lock_guard<std::mutex>;
using map_guard = std::lock_guard<std::recursive_mutex>;

void zvt_framecache::list_record(zvt_cachedmediaframe* record) {
    set_guard hold(set_lock);
    frames_with_data.insert(record);
}

void zvt_framecache::unlist_record(zvt_cachedmediaframe* record) {
    set_guard hold(set_lock);
    frames_with_data.erase(record);
}

std::size_t zvt_framecache::listed_records() {
    set_guard hold(set_lock);
    return frames_with_data.size();
}

void zvt_framecache::trim_frames(long long budget) {
    // When the counter is already under budget, the function returns without copying the record
    // set.
    if (bytes() < budget)
        return;
    std::vector<zvt_cachedmediaframe*> candidates;
    {
        set_guard hold(set_lock);
        candidates.reserve(frames_with_data.size());
        // Live-capture media are skipped. The set is ordered by pointer value, so records are
        // evicted in address order, not by age or use.
        for (zvt_cachedmediaframe* record : frames_with_data)
            if (!is_live(record->get_media()->get_type()))
                candidates.push_back(record);
    }
    for (zvt_cachedmediaframe* record : candidates) {
        // The counter is checked again before each eviction, so eviction stops as soon as the
        // total drops under the budget.
        if (bytes() < budget)
            return;
        record->evict();
    }
}

void zvt_framecache::free_chunk(chunk_list& chunks, chunk_list::iterator at) {
    // The chunk is moved out of the map before the erase, so it still exists for detach and for
    // reading its byte size; it is deleted when this function returns.
    std::unique_ptr<zvt_memcachefile> chunk = std::move(at->second);
    chunks.erase(at);
    chunk->detach();
    frame_cache_bytes -= chunk->get_buffer_bytes();
}

void zvt_framecache::register_chunk(std::unique_ptr<zvt_memcachefile> chunk) {
    // A chunk with a negative first frame is never counted or stored; the unique_ptr deletes it
    // here.
    if (!chunk || chunk->first_frame() < 0)
        return;
    map_guard hold(map_lock);
    chunk_list& chunks = chunk_map[chunk->get_media()];
    auto loaded = chunks.find(chunk->first_frame());
    // Freeing the old chunk first keeps the counter from holding both chunks' bytes for the same
    // slot.
    if (loaded != chunks.end())
        free_chunk(chunks, loaded);
    chunk->attach();
    frame_cache_bytes += chunk->get_buffer_bytes();
    chunks[chunk->first_frame()] = std::move(chunk);
}

bool zvt_framecache::has_chunk(zvt_cached_media* media, int first_frame) {
    map_guard hold(map_lock);
    auto found = chunk_map.find(media);
    return found != chunk_map.end() && found->second.count(first_frame) > 0;
}

void zvt_framecache::drop_chunk(zvt_cached_media* media, int first_frame) {
    map_guard hold(map_lock);
    auto found = chunk_map.find(media);
    if (found == chunk_map.end())
        return;
    auto chunk = found->second.find(first_frame);
    if (chunk != found->second.end())
        free_chunk(found->second, chunk);
}

void zvt_framecache::drop_media(zvt_cached_media* media) {
    map_guard hold(map_lock);
    auto found = chunk_map.find(media);
    if (found == chunk_map.end())
        return;
    while (!found->second.empty())
        free_chunk(found->second, found->second.begin());
    // The media's empty entry is removed as well, so the map no longer mentions that media.
    chunk_map.erase(found);
}

void zvt_framecache::drop_all() {
    map_guard hold(map_lock);
    // Unlike drop_media, this leaves the per-media entries in the map, now empty.
    for (auto& [media, chunks] : chunk_map)
        while (!chunks.empty())
            free_chunk(chunks, chunks.begin());
}
