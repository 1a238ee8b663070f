/*
 * Keeps one process-wide map from a lexically normalised path to the stat fields last recorded
 * there, behind one mutex. look reads stat now and note stores a stamp. changed_elsewhere and
 * as_last_seen compare a fresh look with the stored stamp, so a path never noted makes both answer
 * false.
 */
#include "core/zvt_diskstamps.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace {

std::mutex stamps_lock;

// A function-local static, so the map is built on first use whatever order static objects are
// initialised in.
std::map<std::string, zvt_diskstamps::t_stamp>& seen_stamps() {
    static std::map<std::string, zvt_diskstamps::t_stamp> stamps;
    return stamps;
}

// "a//b" and "a/./b" name the same file as "a/b".
std::string stamp_key(const wxString& path) {
    // Purely lexical: symbolic links are not followed, so two names that link to one file keep
    // separate entries.
    return std::filesystem::path(std::string(path.fn_str())).lexically_normal().string();
}

} // namespace

bool zvt_diskstamps::t_stamp::operator==(const t_stamp& other) const {
    if (exists != other.exists)
        return false;
    // Two stamps of missing files are equal whatever their other fields hold.
    return !exists ||
           (device == other.device && inode == other.inode && size == other.size &&
            modified_s == other.modified_s && modified_ns == other.modified_ns &&
            status_changed_s == other.status_changed_s && status_changed_ns == other.status_changed_ns);
}

zvt_diskstamps::t_stamp zvt_diskstamps::of(const struct stat& state) {
    t_stamp stamp;
    stamp.exists = true;
    stamp.device = std::uint64_t(state.st_dev);
    stamp.inode = std::uint64_t(state.st_ino);
    stamp.size = std::int64_t(state.st_size);
    stamp.modified_s = std::int64_t(state.st_mtim.tv_sec);
    stamp.modified_ns = std::int64_t(state.st_mtim.tv_nsec);
    stamp.status_changed_s = std::int64_t(state.st_ctim.tv_sec);
    stamp.status_changed_ns = std::int64_t(state.st_ctim.tv_nsec);
    return stamp;
}

zvt_diskstamps::t_stamp zvt_diskstamps::look(const wxString& path) {
    struct stat state {};
    // Any stat failure, not only a missing file, reads as no file.
    if (stat(path.fn_str(), &state) != 0)
        return t_stamp();
    return of(state);
}

void zvt_diskstamps::note(const wxString& path, const t_stamp& seen) {
    const std::string key = stamp_key(path);
    std::lock_guard<std::mutex> hold(stamps_lock);
    seen_stamps()[key] = seen;
}

void zvt_diskstamps::note_current(const wxString& path) {
    note(path, look(path));
}

bool zvt_diskstamps::changed_elsewhere(const wxString& path) {
    const t_stamp now = look(path);
    // With no file at the path now, the stored stamp is not looked up at all and both checks
    // answer false.
    const std::optional<t_stamp> seen = now.exists ? last_seen(path) : std::nullopt;
    return seen && *seen != now;
}

bool zvt_diskstamps::as_last_seen(const wxString& path) {
    const t_stamp now = look(path);
    const std::optional<t_stamp> seen = now.exists ? last_seen(path) : std::nullopt;
    return seen && *seen == now;
}

std::optional<zvt_diskstamps::t_stamp> zvt_diskstamps::last_seen(const wxString& path) {
    const std::string key = stamp_key(path);
    std::lock_guard<std::mutex> hold(stamps_lock);
    const auto seen = seen_stamps().find(key);
    if (seen == seen_stamps().end())
        return std::nullopt;
    return seen->second;
}
