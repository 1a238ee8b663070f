/*
 * Checks with stat that a path names a regular file before anything opens it, and reports failures
 * as wxString text. check and is_special look at a path alone. The object opens through stat, an
 * open that does not wait, fstat of the descriptor and clearing O_NONBLOCK, recording the reason
 * in error and whether the path was another kind. read_at reads at an offset without moving the
 * file position; read_all reads from the current position to the end.
 */
#include "platform/zvt_regularfile.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads errno, so it must come straight after the failing call.
wxString current_error_text() {
    return wxString::FromUTF8(std::error_code(errno, std::generic_category()).message());
}

bool refuse_unless_regular(const struct stat& state, const wxString& path, wxString& reason) {
    if (S_ISREG(state.st_mode))
        return true;
    reason = path + " " + zvt_regularfile::not_regular;
    return false;
}

} // namespace

bool zvt_regularfile::check(const wxString& path, wxString& reason) {
    struct stat state {};
    if (::stat(path.fn_str(), &state) != 0) {
        reason = current_error_text();
        return false;
    }
    return refuse_unless_regular(state, path, reason);
}

bool zvt_regularfile::is_special(const wxString& path, wxString& reason) {
    struct stat state {};
    // Returns true only for a path that exists and is neither a folder nor a regular file; a
    // failing stat sets no reason.
    return ::stat(path.fn_str(), &state) == 0 && !S_ISDIR(state.st_mode) &&
           !refuse_unless_regular(state, path, reason);
}

zvt_regularfile::zvt_regularfile(const wxString& path) {
    // A failure after the open leaves a descriptor, which is closed here so is_open reports false.
    if (!open(path) && descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

zvt_regularfile::~zvt_regularfile() {
    if (descriptor >= 0)
        ::close(descriptor);
}

bool zvt_regularfile::open(const wxString& path) {
    if (::stat(path.fn_str(), &state) != 0)
        return fail_with_system_error();
    other_kind = !refuse_unless_regular(state, path, error);
    if (other_kind)
        return false;
    // O_NONBLOCK keeps a pipe that took the path's place after the stat from holding this open;
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    descriptor = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // The descriptor is checked again, since the path may name another file than the one stat saw.
    if (descriptor < 0 || ::fstat(descriptor, &state) != 0)
        return fail_with_system_error();
    other_kind = !refuse_unless_regular(state, path, error);
    if (other_kind)
        return false;
    // Reads of a regular file never wait for long; the flag was only there
    // for the open.
    const int flags = ::fcntl(descriptor, F_GETFL);
    return (flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) || fail_with_system_error();
}

bool zvt_regularfile::fail_with_system_error() {
    error = current_error_text();
    return false;
}

std::string zvt_regularfile::read_at(std::uint64_t offset, std::size_t count) const {
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    while (is_open() && filled < count) {
        // Short reads and EINTR continue the loop; 0 at the end of the file or an error stop it.
        const ssize_t got = ::pread(descriptor, &bytes[filled], count - filled, off_t(offset + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += std::size_t(got);
    }
    bytes.resize(filled);
    return bytes;
}

bool zvt_regularfile::read_all(std::string& bytes, std::size_t largest) {
    bytes.clear();
    if (!is_open())
        return false;
    // Read straight into the text, which is as long as the file unless it
    // changes meanwhile.
    const std::size_t bound = largest + 1;
    // One byte more than the stated size lets a file of unchanged size end on a read of 0 without
    // a resize: 1000 bytes get a buffer of 1001.
    bytes.resize(std::min(std::size_t(state.st_size) + 1, bound));
    std::size_t filled = 0;
    while (filled < bound) {
        if (filled == bytes.size())
            bytes.resize(std::min(bytes.size() + 65536, bound));
        const ssize_t got = ::read(descriptor, &bytes[filled], bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            bytes.clear();
            return fail_with_system_error();
        }
        if (got == 0)
            break;
        filled += std::size_t(got);
    }
    bytes.resize(filled);
    return true;
}
