#pragma once
// The program-wide side of the frame memory cache: the records that hold
// raw pixels, the frame chunks loaded from frame cache files, the one byte
// counter over both, and eviction when the counter passes a budget.
//
// Lock order: the chunk lock, then a record's lock, then the record list's
// lock. Eviction collects its candidates under the list lock and empties
// them after letting it go, so it never waits for a record while holding the
// list. Records die with their media on the GUI thread, where eviction and
// chunk dropping run too.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>

class zvt_cached_media;
class zvt_cachedmediaframe;
class zvt_memcachefile;

class zvt_framecache {
public:
    // Bytes of raw frames plus bytes of loaded chunks.
    static long long bytes() { return frame_cache_bytes.load(); }

    // Empties unmarked raw frames (live-capture media spared) until the
    // counter is below the budget or no candidate is left. Chunks stay.
    static void trim_frames(long long budget);
    // Frees one loaded chunk of a media, if it is loaded.
    static void drop_chunk(zvt_cached_media* media, int first_frame);
    // Frees every loaded chunk of one media (before the media goes).
    static void drop_media(zvt_cached_media* media);
    // Frees every loaded chunk.
    static void drop_all();

    // Takes a filled chunk over: its frames' records become views into it and
    // it is counted. A chunk already loaded for the same media and first
    // frame is freed first.
    static void register_chunk(std::unique_ptr<zvt_memcachefile> chunk);
    // Whether a chunk of the media starting at that frame is loaded.
    static bool has_chunk(zvt_cached_media* media, int first_frame);

    // Record bookkeeping, called by the records under their own lock.
    static void add_bytes(long long change) { frame_cache_bytes += change; }
    static void list_record(zvt_cachedmediaframe* record);
    static void unlist_record(zvt_cachedmediaframe* record);
    static std::size_t listed_records();

private:
    using chunk_list = std::map<int, std::unique_ptr<zvt_memcachefile>>;

    // With map_lock held.
    static void free_chunk(chunk_list& chunks, chunk_list::iterator at);

    static std::atomic<long long> frame_cache_bytes;
    static std::mutex set_lock;
    static std::set<zvt_cachedmediaframe*> frames_with_data;
    static std::recursive_mutex map_lock;
    static std::map<zvt_cached_media*, chunk_list> chunk_map;
};
