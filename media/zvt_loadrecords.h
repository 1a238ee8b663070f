#pragma once
// The loaded-chunk list: per media, the chunks the frame cache file reader
// loaded, in load order. The reader adds to it from the loader threads; the
// memory housekeeping on the GUI thread takes records out and drops their
// chunks. Its lock comes before the frame memory cache's locks.

#include "media/tloadproto.h"

#include <map>
#include <mutex>
#include <vector>

class zvt_loadrecords {
public:
    // Appends the record; a record of the same chunk already listed is
    // replaced, so a chunk loaded twice is counted once.
    static void append(const tloadproto& record);
    // Whether the media has an entry (perhaps an emptied one).
    static bool has_entry(zvt_cached_media* media);
    // The media's records, left empty in the list.
    static std::vector<tloadproto> take(zvt_cached_media* media);
    // Drops every recorded chunk of the media from the frame memory cache
    // and empties its list, all under the list's lock.
    static void strip(zvt_cached_media* media);
    // The media's records as they stand.
    static std::vector<tloadproto> records_of(zvt_cached_media* media);
    // Forgets the media (it goes away).
    static void forget(zvt_cached_media* media);
    // Empties every media's list.
    static void clear();

private:
    static std::mutex load_lock;
    static std::map<zvt_cached_media*, std::vector<tloadproto>> load_records;
};
