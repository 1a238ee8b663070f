/*
 * Reads frame cache chunk files into memory and checks them. Each chunk covers chunk_frames
 * consecutive frames and lives in the media's cache folder under a name built from its start
 * frame. The header holds a version, a frame count and the offset of the first record. Each record
 * begins with a four-byte little-endian link to the next record. scan_bytes walks that chain, over
 * a memory buffer or straight from disk, and reports the record offsets and sizes, a file to
 * delete, or nothing. load_cache_chunk reads a whole file, scans it, fills a zvt_memcachefile and
 * registers it; two shared paths mark the files currently being written and read.
 */
#include "media/zvt_framecachefile.h"

#include "core/zvt_globals.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_cachedmediaframe.h"
#include "media/zvt_framecache.h"
#include "media/zvt_loadrecords.h"
#include "media/zvt_memcachefile.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/thread.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Guards the two locked paths.
std::mutex path_lock;
// The release functions overwrite these with fixed names that no chunk path equals.
wxString write_locked_file;
wxString read_locked_file;

// Closes the file when the handle leaves scope, so every early return in load_cache_chunk closes
// it.
struct cache_file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using cache_chunk_handle = std::unique_ptr<std::FILE, cache_file_closer>;

// A little-endian int32 at the offset; bytes past the end read as 0.
int32_t read_int32(const unsigned char* bytes, std::size_t length, std::size_t offset) {
    // Built byte by byte, so the result does not depend on host byte order or alignment: bytes 01
    // 02 00 00 give 513.
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (offset + i < length)
            value |= uint32_t(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

bool has_magic(const unsigned char* bytes, std::size_t length) {
    // sizeof counts the terminating zero, so that byte must match too. A shorter buffer fails,
    // because missing bytes read as 0 and only the terminator is 0.
    static const char magic[] = "zentravis";
    for (std::size_t i = 0; i < sizeof(magic); ++i)
        if ((i < length ? bytes[i] : 0) != static_cast<unsigned char>(magic[i]))
            return false;
    return true;
}

// A chunk file's bytes in memory.
struct memory_bytes {
    const unsigned char* bytes;
    std::size_t length;

    bool has_magic() const { return ::has_magic(bytes, length); }
    int32_t int32_at(std::size_t offset) const { return read_int32(bytes, length, offset); }
};

// A chunk file on disk, read only where the scan looks: the header and the
// links, not the frames between them.
struct file_bytes {
    int descriptor;

    bool has_magic() const {
        // The count actually read is passed on, so a short file's missing bytes are treated as
        // absent, just as in memory.
        unsigned char head[16] = {};
        return ::has_magic(head, read_at(head, sizeof(head), 0));
    }
    int32_t int32_at(std::size_t offset) const {
        unsigned char link[4] = {};
        return read_int32(link, read_at(link, sizeof(link), offset), 0);
    }
    std::size_t read_at(unsigned char* into, std::size_t count, std::size_t offset) const {
        // pread leaves the descriptor's offset alone; an error and end of file both count as zero
        // bytes read.
        const ssize_t got = ::pread(descriptor, into, count, static_cast<off_t>(offset));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
};

// The header, then the chain of links, of a file in memory or on disk.
template <class t_bytes>
zvt_framecachefile::t_scan scan_bytes(const t_bytes& bytes, std::size_t length, int start,
                                      unsigned frame_count) {
    using t_scan = zvt_framecachefile::t_scan;
    t_scan found;
    // A file whose version at offset 32 is newer than this reader's gives the default scan and is
    // neither loaded nor deleted.
    if (!bytes.has_magic() || bytes.int32_at(32) > zvt_framecachefile::version)
        return found;
    // The last chunk of a movie expects only the frames that remain, so a short final chunk can
    // still be whole.
    const int expected = zvt_framecachefile::frames_in_chunk(frame_count, start);
    // A header promising more than the chunk holds must not reach into the
    // next chunk's frames.
    const int promised = std::min(bytes.int32_at(44), expected);
    const long long size = static_cast<long long>(length);
    long long at = bytes.int32_at(48);
    // The writer puts the first record after the header; one inside it would
    // hand the header's own bytes to a frame.
    if (at < zvt_framecachefile::first_record)
        return found;
    // Example: with the chain F → F+1000 → F+2000 in a file of F+2000 bytes and 2 records
    // promised, the scan yields records (F+4, 996) and (F+1004, 996) and 2000 bytes.
    for (int i = 0; i < promised; ++i) {
        // A chain that breaks off is forgiven for the last record only.
        const bool last_missing = promised - i <= 1;
        // When the link would fall outside the file, next is set equal to at, so the self-link
        // case below handles it.
        const bool link_read = at >= 0 && at + 4 <= size;
        const long long next = link_read ? bytes.int32_at(static_cast<std::size_t>(at)) : at;
        // A link to itself ends the file as an unreadable one does: whatever
        // wrote it, it was not the writer stopping after a link, so the file
        // is kept.
        if (next == at) {
            if (last_missing)
                break;
            return t_scan();
        }
        // A file that ends right after a link, before the expected frames are all there, was cut
        // off during writing, and the caller deletes it. With 10 expected and i at 6, 3 frames are
        // missing. This check runs even on the last promised record.
        if (at + 4 == size && i < expected - 1) {
            t_scan cut;
            cut.result = t_scan::deleted;
            cut.missing = expected - 1 - i;
            return cut;
        }
        // Links run forwards over at least one byte of data and stay inside
        // the file.
        if (next < at + 5 || next > size) {
            if (last_missing)
                break;
            return t_scan();
        }
        // A record's data starts after its own 4-byte link and ends where the next link begins;
        // bytes also counts the link.
        found.records.push_back({static_cast<std::size_t>(at + 4), static_cast<std::size_t>(next - at - 4)});
        found.bytes += next - at;
        at = next;
    }
    // The result is loaded only with at least one record. A chain forgiven at its last record
    // keeps the records before it, which can be fewer than the chunk should hold.
    if (!found.records.empty())
        found.result = t_scan::loaded;
    return found;
}

long file_length(std::FILE* file) {
    // Returns -1 when the end cannot be reached, and rewinds so the following read starts at byte
    // 0.
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    std::rewind(file);
    return length;
}

} // namespace

int zvt_framecachefile::chunk_start(int frame) {
    // Integer division rounds down to a multiple of chunk_frames for non-negative frames; a
    // negative frame rounds toward zero.
    return frame / chunk_frames * chunk_frames;
}

int zvt_framecachefile::frames_in_chunk(unsigned frame_count, int start) {
    // The subtraction is done in long long, so a start past frame_count gives a negative count
    // instead of wrapping round.
    return static_cast<int>(std::min<long long>(chunk_frames, static_cast<long long>(frame_count) - start));
}

void zvt_framecachefile::cache_chunk_path(wxFileName& file, int frame) {
    // Every frame of a chunk maps to the same file name, because the name comes from the chunk's
    // start.
    file.SetName(wxString::Format("__%i", chunk_start(frame)));
    file.SetExt("zvc");
}

wxFileName zvt_framecachefile::chunk_file(const zvt_cached_media& media, int frame) {
    wxFileName file = media.get_cache_folder();
    cache_chunk_path(file, frame);
    return file;
}

zvt_framecachefile::t_scan zvt_framecachefile::scan(const unsigned char* bytes, std::size_t length, int start,
                                                    unsigned frame_count) {
    return scan_bytes(memory_bytes{bytes, length}, length, start, frame_count);
}

bool zvt_framecachefile::holds_whole_chunk(const zvt_cached_media& media, int start) {
    const wxString path = chunk_file(media, start).GetFullPath();
    // Not blocking: something other than a file in the file's place is no chunk.
    const int descriptor = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status;
    bool whole = false;
    // Only regular files are scanned. fstat on the open descriptor checks the very file that is
    // then read.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        const std::size_t length = static_cast<std::size_t>(status.st_size);
        const t_scan found = scan_bytes(file_bytes{descriptor}, length, start, media.get_frame_count());
        // A whole chunk needs a loaded scan with one record for every frame the chunk should hold;
        // a chain forgiven at its last record therefore does not count as whole.
        whole = found.result == t_scan::loaded &&
                static_cast<int>(found.records.size()) == frames_in_chunk(media.get_frame_count(), start);
    }
    ::close(descriptor);
    return whole;
}

bool zvt_framecachefile::is_locked(const wxString& path) {
    std::lock_guard<std::mutex> hold(path_lock);
    return path == write_locked_file || path == read_locked_file;
}

void zvt_framecachefile::lock_for_reading(const wxString& path) {
    std::lock_guard<std::mutex> hold(path_lock);
    // Only one path is held at a time; each call replaces the previous path.
    read_locked_file = path;
}

void zvt_framecachefile::release_read_lock() {
    std::lock_guard<std::mutex> hold(path_lock);
    read_locked_file = "noreadlockedfile";
}

void zvt_framecachefile::lock_for_writing(const wxString& path) {
    std::lock_guard<std::mutex> hold(path_lock);
    write_locked_file = path;
}

void zvt_framecachefile::release_write_lock() {
    std::lock_guard<std::mutex> hold(path_lock);
    write_locked_file = "nowritelockedfile";
}

void zvt_framecachefile::remove_unless_written(const wxString& path) {
    std::lock_guard<std::mutex> hold(path_lock);
    // The check and the removal happen under the same lock, so lock_for_writing cannot claim the
    // path between them.
    if (path != write_locked_file)
        std::remove(path.fn_str());
}

bool zvt_framecachefile::load_cache_chunk(zvt_cached_media* media, int frame) {
    // The frame goes through the media's wrap_frame_index first, and the chunk start comes from
    // that result.
    const int start = chunk_start(static_cast<int>(media->wrap_frame_index(static_cast<float>(frame))));
    // A chunk that is already loaded counts as success without touching the disk.
    if (zvt_framecache::has_chunk(media, start))
        return true;
    const wxString path = chunk_file(*media, start).GetFullPath();
    // A file that is locked for writing or reading is skipped this time and reported as not
    // loaded.
    if (!wxFileExists(path) || is_locked(path))
        return false;
    cache_chunk_handle file(std::fopen(path.fn_str(), "rb"));
    if (!file)
        return false;
    // The read lock covers only the file access: it is released right after the read, before the
    // scan.
    lock_for_reading(path);
    const long length = file_length(file.get());
    // A length of -1 just fails. An empty file is also deleted, unless it is the file being
    // written.
    if (length <= 0) {
        wxLogDebug("!removed file cache of 0 bytes");
        file.reset();
        release_read_lock();
        if (length == 0)
            remove_unless_written(path);
        return false;
    }
    unsigned char* buffer = nullptr;
    // The heap manager takes an int size, so a file longer than INT32_MAX is not loaded.
    if (length <= INT32_MAX) {
        Singleton<zvt_heapmanager>::scoped pool;
        buffer = static_cast<unsigned char*>(pool->alloc(static_cast<int>(length)));
    }
    if (!buffer) {
        file.reset();
        release_read_lock();
        return false;
    }
    auto chunk = std::make_unique<zvt_memcachefile>(media, buffer, static_cast<int>(length));
    // After a short read, only the bytes actually read are scanned, so the chain ends early and
    // the file can be judged cut off.
    const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(length), file.get());
    file.reset();
    release_read_lock();

    const t_scan found = scan(buffer, read, start, media->get_frame_count());
    // Only a file cut off after a link is deleted; an unreadable scan leaves the file on disk.
    if (found.result == t_scan::deleted) {
        wxLogDebug("!removed file cache (missin frames: %i) %s", found.missing, path);
        remove_unless_written(path);
    }
    if (found.result != t_scan::loaded)
        return false;
    // Frames are numbered from the chunk start, and each offset points at a record's data inside
    // the buffer.
    for (std::size_t i = 0; i < found.records.size(); ++i)
        chunk->add_frame(start + static_cast<int>(i), static_cast<int>(found.records[i].offset),
                         static_cast<int>(found.records[i].size));
    // The load record spans only the frames actually found, which can be fewer than the chunk
    // holds.
    tloadproto record;
    record.media = media;
    record.first_frame = start;
    record.last_frame = start + static_cast<int>(found.records.size()) - 1;
    record.bytes = found.bytes;
    zvt_loadrecords::append(record);
    zvt_framecache::register_chunk(std::move(chunk));
    return true;
}

void zvt_framecachefile::check_cache_chunk(zvt_cached_media* media, int frame) {
    // Checks on one media are spaced at least the media's disk-check interval apart, measured
    // against frame_time_ms.
    if (media->next_disk_check_ms > frame_time_ms)
        return;
    // Not from the current time: a media left alone for long passes on
    // consecutive calls until its time has caught up.
    media->next_disk_check_ms += media->get_disk_check_interval_ms();
    const int start = chunk_start(frame);
    // last is the chunk's final frame, clamped to the movie's length.
    const int last =
        static_cast<int>(std::min<long long>(start + chunk_frames, media->get_frame_count())) - 1;
    Singleton<zvt_heapmanager>::scoped pool;
    const int bytes = static_cast<int>(media->get_dxt1_bytes());
    void* scratch = pool->alloc(bytes);
    // For each frame, a DXT1 record has get_data called into the scratch block. The first frame
    // without such a record starts a load of the chunk from disk and ends the pass.
    for (int f = start; f < last; ++f) {
        zvt_cachedmediaframe* record = media->get_frame(static_cast<unsigned>(f));
        if (!record || record->get_format() != GL_COMPRESSED_RGB_S3TC_DXT1_EXT) {
            load_cache_chunk(media, frame);
            break;
        }
        record->get_data(scratch, bytes);
        // Yield gives other threads a turn between frames, since a chunk can hold many frames.
        wxThread::Yield();
    }
    // The scratch block goes back to the pool on every path, including the break.
    pool->release(scratch);
}
