#include "platform/zvt_instancelock.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

wxString system_reason(int code) {
    return wxString::FromUTF8(std::error_code(code, std::generic_category()).message());
}

namespace fs = std::filesystem;

fs::path folder_of(const wxString& folder) {
    fs::path path(folder.utf8_string());
    // "a/b/" names the folder "a/b".
    return path.has_filename() ? path : path.parent_path();
}

// Copies on one folder name it alike however they were pointed at it
// ("a/./b", a link to it); FNV-1a keeps any path within a file name's length.
std::string key_of(const fs::path& folder) {
    std::error_code ignored;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(folder, ignored), ignored);
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char each : (resolved.empty() ? folder : resolved).string()) {
        hash ^= std::uint8_t(each);
        hash *= 1099511628211ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

// $XDG_RUNTIME_DIR is the user's own by its definition; the folder in /tmp
// is taken only when it is the user's and nobody else's, as anyone may have
// made it first.
bool runtime_folder(std::string& folder, wxString& error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        folder = runtime;
        return true;
    }
    folder = "/tmp/zentravis-" + std::to_string(geteuid());
    struct stat made {};
    if ((mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) || lstat(folder.c_str(), &made) != 0) {
        error = system_reason(errno);
        return false;
    }
    if (S_ISDIR(made.st_mode) && made.st_uid == geteuid() && (made.st_mode & 077) == 0)
        return true;
    error = "it is not a private folder of the user";
    return false;
}

} // namespace

std::unique_ptr<zvt_instancelock> zvt_instancelock::of_folder(const wxString& folder, const wxString& name) {
    const fs::path where = folder_of(folder);
    auto in_folder =
        std::make_unique<zvt_instancelock>(wxString::FromUTF8((where / name.utf8_string()).string()));
    if (in_folder->checked())
        return in_folder;
    std::string runtime;
    wxString why;
    if (!runtime_folder(runtime, why)) {
        in_folder->reason += "; runtime folder " + wxString::FromUTF8(runtime) + ": " + why;
        return in_folder;
    }
    const fs::path path = fs::path(runtime) / (name.utf8_string() + "-" + key_of(where));
    auto in_runtime = std::make_unique<zvt_instancelock>(wxString::FromUTF8(path.string()));
    if (!in_runtime->checked())
        in_runtime->reason =
            in_folder->reason + "; " + wxString::FromUTF8(path.string()) + ": " + in_runtime->reason;
    return in_runtime;
}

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
