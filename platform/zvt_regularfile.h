#pragma once
// A file read by name is a regular file: a named pipe holds the reading
// thread in its open until some writer comes and in its reads until bytes
// come, a device such as /dev/zero gives bytes without end (and some act on
// being opened), a socket gives nothing. Every reader of a file it was given
// or found in a folder asks here before it opens the path, and hands a
// library that opens the path itself only a path that passed.

#include <wx/string.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

class zvt_regularfile {
public:
    // What a refusal says after the path.
    static constexpr const char* not_regular = "is not a regular file";

    // True when the path names a regular file, links followed. Otherwise
    // false with the reason: "<path> is not a regular file", or the
    // system's words when the path cannot be looked at (a missing file).
    static bool check(const wxString& path, wxString& reason);
    // True when the path names something that is neither a regular file nor
    // a folder, for readers that take a folder too and for writers (whose
    // target may be missing), with the reason in check's words. A path that
    // cannot be looked at is not: its reader or writer says what is wrong
    // with it. A writer that writes a draft and renames it into place needs
    // no check of the target: the rename replaces whatever is there.
    static bool is_special(const wxString& path, wxString& reason);

    // Opens a regular file for reading. The path is looked at first, so a
    // pipe is never opened (nor a writer waiting on it let go); the open
    // does not wait, and the open file is looked at again, as the path may
    // name another file by then. The descriptor is not handed on to
    // programs this one starts, and is closed with the object.
    explicit zvt_regularfile(const wxString& path);
    ~zvt_regularfile();
    zvt_regularfile(const zvt_regularfile&) = delete;
    zvt_regularfile& operator=(const zvt_regularfile&) = delete;

    bool is_open() const { return descriptor >= 0; }
    // Why it did not open, in check's words, or why a read failed.
    const wxString& get_error() const { return error; }
    // Whether it did not open because the path names no regular file.
    bool names_other_kind() const { return other_kind; }
    // The open file's size and times.
    const struct stat& get_state() const { return state; }

    // Up to count bytes from the offset; fewer at the end of the file or
    // when a read fails.
    std::string read_at(std::uint64_t offset, std::size_t count) const;
    // The whole file, read to its end whatever its size said, but no
    // further than one byte past largest, so a file longer than that shows
    // as such in bytes' size; false with the error when a read fails.
    bool read_all(std::string& bytes, std::size_t largest = std::numeric_limits<std::size_t>::max() - 1);

private:
    bool open(const wxString& path);
    bool fail_with_system_error();

    int descriptor = -1;
    struct stat state {};
    wxString error;
    bool other_kind = false;
};
