/*
 * Converts between toolkit and std::filesystem paths and does the walking and deleting behind
 * zvt_cachefiles. remove reads the path's own status without following a link and deletes a lone
 * cache file directly. For a folder, it first collects every cache file below it, then deletes
 * them one by one and records each file that stays under its path.
 */
#include "dialogs/zvt_cachefiles.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

const char* const zvt_cachefiles::pattern = "*.zvc";

namespace {

fs::path file_path(const wxString& path) {
    return fs::path(path.fn_str().data());
}

wxString text_of(const fs::path& path) {
    return wxString(path.c_str(), *wxConvFileName);
}

// The folder's cache files at any depth; the walk enters no link and passes
// over what it cannot read.
std::vector<fs::path> cache_files_below(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    // skip_permission_denied passes over unreadable subfolders, and without
    // follow_directory_symlink the walk enters no linked folder. An error at the start or during
    // increment ends the loop, keeping what was found so far.
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        const fs::file_status status = walk->symlink_status(error);
        if (!error && !fs::is_directory(status) && !fs::is_symlink(status) &&
            zvt_cachefiles::is_cache_file(text_of(walk->path())))
            found.push_back(walk->path());
    }
    return found;
}

void remove_file(const fs::path& file, zvt_cachefiles::failures& left) {
    std::error_code error;
    // remove returns false both when nothing was there and when deleting failed, and only a
    // failure sets error, so a file that vanished meanwhile is not recorded.
    if (!fs::remove(file, error) && error)
        left[text_of(file)] = wxString(error.message());
}

} // namespace

bool zvt_cachefiles::is_cache_file(const wxString& path) {
    return wxMatchWild(pattern, wxFileName(path).GetFullName(), false);
}

bool zvt_cachefiles::is_link(const wxString& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(file_path(path), error));
}

void zvt_cachefiles::remove(const wxString& path, failures& left) {
    const fs::path target = file_path(path);
    std::error_code error;
    // symlink_status judges a link as itself, so a link to a folder counts as a file here. A
    // status error or a missing path returns quietly and records nothing.
    const fs::file_status status = fs::symlink_status(target, error);
    if (error || !fs::exists(status))
        return;
    if (!fs::is_directory(status)) {
        if (is_cache_file(path))
            remove_file(target, left);
        return;
    }
    for (const fs::path& file : cache_files_below(target))
        remove_file(file, left);
    // Other files keep the folder; that is no failure.
    fs::remove(target, error);
}
