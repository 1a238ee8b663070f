#pragma once
// The frame cache files of imported movies: one file per chunk of up to 50
// frames ("__<first frame>.zvc" in the media's cache folder), a 332-byte
// little-endian header and, from offset 333, one record per frame: the
// absolute offset of the next record, then the frame's DXT1 blocks packed
// with LZF. The reader loads a whole file into one heap-manager buffer and
// points the frame records into it.
//
// The compression thread writes files and reads them; the queueing cache
// loader reads them. A path being written or read is locked by name, and
// readers leave such a path alone.

#include <wx/filename.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class zvt_cached_media;

class zvt_framecachefile {
public:
    static constexpr int chunk_frames = 50;
    static constexpr int header_bytes = 332;
    static constexpr int first_record = 333;
    static constexpr int version = 3;
    static constexpr int build = 1735;

    // Where a chunk's records lie in a file's bytes, and what the reader
    // does with the file.
    struct t_scan {
        enum outcome { loaded, rejected, deleted };
        struct t_record {
            std::size_t offset = 0;
            std::size_t size = 0;
        };
        outcome result = rejected;
        std::vector<t_record> records;
        // Sum of the records' lengths, links included.
        int64_t bytes = 0;
        // For a deleted file: the records that were expected after the last one.
        int missing = 0;
    };

    // The first frame of the chunk that holds the frame.
    static int chunk_start(int frame);
    // Frames in the chunk starting at start: min(50, frame_count - start).
    static int frames_in_chunk(unsigned frame_count, int start);
    // Gives the file name the chunk's name ("__" + chunk start) and the
    // extension "zvc"; the folder stays.
    static void cache_chunk_path(wxFileName& file, int frame);
    // The chunk file of the frame in the media's cache folder.
    static wxFileName chunk_file(const zvt_cached_media& media, int frame);

    // Checks a chunk file's bytes: header, then the chain of links. Never
    // lists a record outside the bytes.
    static t_scan scan(const unsigned char* bytes, std::size_t length, int start, unsigned frame_count);

    // Whether the chunk's file holds every frame of the chunk (a file cut
    // short by a stopped import does not). Reads the header and the links
    // only.
    static bool holds_whole_chunk(const zvt_cached_media& media, int start);

    // Loads the chunk file of the frame (wrapped onto the media's frames)
    // into the frame memory cache and lists it in the loaded-chunk list.
    // True at once when the chunk is loaded already. Damaged files give false
    // and are kept, or deleted when the writer plainly stopped inside them.
    static bool load_cache_chunk(zvt_cached_media* media, int frame);
    // At most once per the media's check interval: reads the chunk of the
    // frame again when one of its frames (but the last) is not in memory, or
    // else touches every frame's bytes so they stay paged in.
    static void check_cache_chunk(zvt_cached_media* media, int frame);

    // The writer's lock of the path it writes; readers leave it alone.
    static void lock_for_writing(const wxString& path);
    static void release_write_lock();
    // Deletes the file unless the writer holds its path.
    static void remove_unless_written(const wxString& path);

private:
    static bool is_locked(const wxString& path);
    static void lock_for_reading(const wxString& path);
    static void release_read_lock();
};
