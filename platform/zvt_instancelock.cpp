#include "platform/zvt_instancelock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace {

wxString system_reason(int code) {
    return wxString::FromUTF8(std::error_code(code, std::generic_category()).message());
}

} // namespace

// Locks of the open file description: unlike process-wide record locks they
// are not dropped when any other descriptor of the file closes, and a
// change of a held lock's kind is atomic, so no start can slip in between
// the check and the shared hold.
zvt_instancelock::zvt_instancelock(const wxString& path) {
    descriptor = open(path.fn_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        reason = system_reason(errno);
        return;
    }
    if (lock(F_WRLCK, false)) {
        if (lock(F_RDLCK, false))
            return;
    } else if (errno == EAGAIN || errno == EACCES) {
        others = true;
        // Another start holds the lock alone only between its check and its
        // shared hold, a moment.
        if (lock(F_RDLCK, true))
            return;
    }
    reason = system_reason(errno);
    close(descriptor);
    descriptor = -1;
    others = false;
}

zvt_instancelock::~zvt_instancelock() {
    if (descriptor >= 0)
        close(descriptor);
}

bool zvt_instancelock::lock(short type, bool wait) {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    while (fcntl(descriptor, wait ? F_OFD_SETLKW : F_OFD_SETLK, &whole) != 0)
        if (errno != EINTR)
            return false;
    return true;
}
