/*
 * Keeps, per media, the records of loaded chunks in one static map that one mutex guards, and each
 * function holds that mutex for its whole body. A media's key stays in the map after take, strip
 * or clear empty its vector; only forget removes the key, so has_entry can be true while there are
 * no records. strip calls into the frame memory cache while still holding the mutex.
 */
#include "media/zvt_loadrecords.h"

#include "media/zvt_framecache.h"

#include <algorithm>

std::mutex zvt_loadrecords::load_lock;
std::map<zvt_cached_media*, std::vector<tloadproto>> zvt_loadrecords::load_records;

using guard = std::lock_guard<std::mutex>;

void zvt_loadrecords::append(const tloadproto& record) {
    guard hold(load_lock);
    // operator[] makes an empty vector for a media seen for the first time, so the first append
    // also creates the entry that has_entry reports.
    std::vector<tloadproto>& records = load_records[record.media];
    // Records are unique by first_frame, and a repeat moves to the end: with chunks 0 and 64
    // listed, appending 0 again leaves 64 then 0.
    auto same = std::find_if(records.begin(), records.end(),
                             [&](const tloadproto& r) { return r.first_frame == record.first_frame; });
    if (same != records.end())
        records.erase(same);
    records.push_back(record);
}

bool zvt_loadrecords::has_entry(zvt_cached_media* media) {
    guard hold(load_lock);
    return load_records.count(media) > 0;
}

std::vector<tloadproto> zvt_loadrecords::take(zvt_cached_media* media) {
    guard hold(load_lock);
    auto found = load_records.find(media);
    if (found == load_records.end())
        return {};
    std::vector<tloadproto> taken;
    // The swap leaves the map's vector empty but keeps its key.
    taken.swap(found->second);
    return taken;
}

void zvt_loadrecords::strip(zvt_cached_media* media) {
    guard hold(load_lock);
    auto found = load_records.find(media);
    if (found == load_records.end())
        return;
    // drop_chunk runs under load_lock, so the frame cache's locks are always taken after this one.
    for (const tloadproto& record : found->second)
        zvt_framecache::drop_chunk(media, record.first_frame);
    found->second.clear();
}

std::vector<tloadproto> zvt_loadrecords::records_of(zvt_cached_media* media) {
    guard hold(load_lock);
    auto found = load_records.find(media);
    // Returns a copy, which the caller can walk while loaders keep appending.
    return found == load_records.end() ? std::vector<tloadproto>() : found->second;
}

void zvt_loadrecords::forget(zvt_cached_media* media) {
    guard hold(load_lock);
    load_records.erase(media);
}

void zvt_loadrecords::clear() {
    guard hold(load_lock);
    for (auto& [media, records] : load_records)
        records.clear();
}
