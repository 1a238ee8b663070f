#pragma once
// What this process last saw of each document file it read or wrote, so a
// save can tell whether another process (another copy of the program on the
// same folder, an editor) changed the file since. A file is known by its
// device, inode, size, modification time and status change time: a save
// replaces a file by a new one (a new inode), and a change in place moves
// the size or the times. The status change time is the one a tool that
// keeps a file's times (a copy or a sync that preserves them, an inode
// number used again) cannot set back. Any thread may call these; each call
// runs whole under one leaf lock.

#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <sys/stat.h>

class zvt_diskstamps {
public:
    struct t_stamp {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modified_s = 0;
        std::int64_t modified_ns = 0;
        std::int64_t status_changed_s = 0;
        std::int64_t status_changed_ns = 0;

        bool operator==(const t_stamp& other) const;
        bool operator!=(const t_stamp& other) const { return !(*this == other); }
    };

    static t_stamp of(const struct stat& state);
    // The file at the path as it is now; exists is false when there is none.
    static t_stamp look(const wxString& path);

    // Records what this process read or wrote at the path.
    static void note(const wxString& path, const t_stamp& seen);
    // Records the path as it is now, a missing file included.
    static void note_current(const wxString& path);

    // A file is at the path that is not the one this process last saw there
    // (or it saw none). False when the process never looked at the path, and
    // when no file is there now: writing then loses nothing.
    static bool changed_elsewhere(const wxString& path);
    // A file is at the path, and it is the one this process last read or
    // wrote there.
    static bool as_last_seen(const wxString& path);

private:
    // What this process last read or wrote at the path; nothing when it
    // never looked there.
    static std::optional<t_stamp> last_seen(const wxString& path);
};
