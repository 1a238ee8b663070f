/*
 * Makes this process's temporary files and folders from a name holding the kind and the process
 * id, and clears entries left by processes that no longer run. pattern builds the name that
 * mkdtemp and mkostemp complete. remove_orphans lists a folder, takes the id from each name
 * through owner_of, and removes the entry only when runs says that process is gone and the entry
 * belongs to this effective user.
 */
#include "platform/zvt_processtemp.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

struct folder_closer {
    void operator()(DIR* folder) const { closedir(folder); }
};

} // namespace

std::string zvt_processtemp::system_folder() {
    const char* named = std::getenv("TMPDIR");
    std::string folder = named && *named ? named : "/tmp";
    // Trailing slashes go, but "/" itself stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string zvt_processtemp::pattern(const char* kind) {
    // Kind "zvtset" in process 4321 gives "/tmp/zvtset-4321-XXXXXX", whose six X the system calls
    // replace.
    return system_folder() + "/" + kind + "-" + std::to_string(getpid()) + "-XXXXXX";
}

std::string zvt_processtemp::make_folder(const char* kind) {
    std::string name = pattern(kind);
    return mkdtemp(name.data()) ? name + "/" : std::string();
}

std::string zvt_processtemp::make_file(const char* kind) {
    std::string name = pattern(kind);
    const int file = mkostemp(name.data(), O_CLOEXEC);
    if (file < 0)
        return std::string();
    // Only the name is handed on; the descriptor serves just to create the file.
    close(file);
    return name;
}

void zvt_processtemp::remove_orphans() {
    remove_orphans(system_folder(), {effect_pictures, set_copy});
}

void zvt_processtemp::remove_orphans(const std::string& folder, const std::vector<std::string>& kinds) {
    std::unique_ptr<DIR, folder_closer> listing(opendir(folder.c_str()));
    if (!listing)
        return;
    const int handle = dirfd(listing.get());
    while (const dirent* entry = readdir(listing.get())) {
        const std::string name = entry->d_name;
        for (const std::string& kind : kinds) {
            const long owner = owner_of(name, kind);
            struct stat state {};
            // An entry is judged by itself, not by what a link points to, and one of another user
            // is kept.
            if (owner == 0 || runs(owner) ||
                fstatat(handle, name.c_str(), &state, AT_SYMLINK_NOFOLLOW) != 0 || state.st_uid != geteuid())
                continue;
            // Links inside are removed, never followed.
            std::error_code ignored;
            std::filesystem::remove_all(folder + "/" + name, ignored);
        }
    }
}

long zvt_processtemp::owner_of(const std::string& name, const std::string& kind) {
    const std::string prefix = kind + "-";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    std::size_t at = prefix.size();
    long process = 0;
    // Digits stop adding once the value reaches 2^30, so a long run of digits cannot overflow.
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && process < 1L << 30; ++at)
        process = process * 10 + (name[at] - '0');
    // "zvtset-4321-ab12cd" gives 4321, while "zvtset-4321-", "zvtset-4321" and "zvtset--x" give 0:
    // at least one character must follow the second "-".
    const bool named = at > prefix.size() && at + 1 < name.size() && name[at] == '-';
    return named ? process : 0;
}

bool zvt_processtemp::runs(long process) {
    // Signal 0 only tests for the process; any error other than ESRCH, such as EPERM for another
    // user's process, counts as running.
    return process == getpid() || kill(pid_t(process), 0) == 0 || errno != ESRCH;
}
