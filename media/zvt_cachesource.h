#pragma once
// The media file a frame cache folder was made from, kept beside its chunk
// files as "zvtcachesource.xml" (root "ZentravisCacheSource", attributes
// "path", "size" and "mtime" in seconds since 1970). The folder is named by
// the file's name and extension only, so two files of one name, or a file
// rendered anew, would otherwise share or keep stale chunks.

#include <wx/string.h>

class zvt_cached_media;

class zvt_cachesource {
public:
    static const char* const file_name;

    // Makes the media's cache folder its own: a folder without a source
    // record adopts the media; a folder made from another file, or from an
    // older state of this one, loses its chunk files first. True when chunk
    // files were deleted.
    static bool claim(const zvt_cached_media& media);

private:
    struct t_source {
        wxString path;
        wxString size;
        wxString mtime;
        bool operator==(const t_source& other) const {
            return path == other.path && size == other.size && mtime == other.mtime;
        }
    };

    static t_source source_of(const zvt_cached_media& media);
    // False when the folder holds no readable record.
    static bool read(const wxString& record_path, t_source& stored);
    static void write(const wxString& record_path, const t_source& source);
    static void delete_chunks(const wxString& folder);
};
