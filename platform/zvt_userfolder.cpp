#include "platform/zvt_userfolder.h"

#include "platform/zvt_bundle.h"
#include "platform/zvt_drafts.h"
#include "platform/zvt_regularfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The Resources folders the program writes into; everything else there is
// the bundle's and is read from the bundle.
const char* const written_folders[] = {"config", "preload"};
const char* const seeding = "seeding";
const char* const probing = "probe";
const char* const probe_name = ".write";

// Set once at start, before any other thread runs; read-only afterwards.
wxString& unusable() {
    static wxString reason;
    return reason;
}

fs::path folder_path(const wxString& folder) {
    fs::path path(folder.utf8_string());
    // "a/b/" names the folder "a/b": without this its parent would be "a/b".
    return path.has_filename() ? path : path.parent_path();
}

wxString text_of(const fs::path& path) {
    return wxString::FromUTF8(path.string());
}

wxString failure(const char* what, const fs::path& path, const std::error_code& code) {
    return wxString::Format("%s %s: %s", what, text_of(path), wxString::FromUTF8(code.message()));
}

bool written_folder(const std::string& name) {
    for (const char* each : written_folders)
        if (name == each)
            return true;
    return false;
}

using draft_filler = std::function<bool(const fs::path& draft, wxString& error)>;

// Makes `target` as a draft beside it that `fill` fills, renamed into place.
// Another start that made it meanwhile has done the same: that one counts.
bool make_through_draft(const fs::path& target, const draft_filler& fill, wxString& error) {
    const fs::path draft = target.parent_path() / zvt_drafts::name_of(target.filename().string(), seeding);
    std::error_code code;
    fs::remove_all(draft, code);
    const bool filled = fill(draft, error);
    if (filled)
        fs::rename(draft, target, code);
    std::error_code ignored;
    fs::remove_all(draft, ignored);
    if (fs::is_directory(target, ignored))
        return true;
    if (filled)
        error = failure("cannot make", target, code);
    return false;
}

// A copy keeps the bundle's modes; a bundle installed read-only would give
// the operator settings and a bank that no save may replace, so what is
// copied becomes the operator's to write.
bool make_writable(const fs::path& draft, std::error_code& code) {
    fs::permissions(draft, fs::perms::owner_all, fs::perm_options::add, code);
    for (fs::recursive_directory_iterator entry(draft, code), end; !code && entry != end;
         entry.increment(code)) {
        const bool folder = entry->is_directory(code);
        if (!code)
            fs::permissions(entry->path(),
                            folder ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add, code);
    }
    return !code;
}

// As a recursive fs::copy, which gives up on the whole folder at a pipe,
// device or socket (and would wait on a pipe were it to open one): such an
// entry is left out and told, and the rest copied.
bool copy_regular_entries(const fs::path& source, const fs::path& draft, wxArrayString& left_out,
                          std::error_code& code) {
    // The draft was removed before: it is made here.
    fs::create_directory(draft, source, code);
    if (code)
        return false;
    for (fs::recursive_directory_iterator
             entry(source, fs::directory_options::follow_directory_symlink, code),
         end;
         !code && entry != end; entry.increment(code)) {
        const fs::path target = draft / entry->path().lexically_relative(source);
        wxString reason;
        if (zvt_regularfile::is_special(text_of(entry->path()), reason))
            left_out.push_back(reason);
        else if (entry->is_directory(code))
            fs::create_directory(target, entry->path(), code);
        else if (!code)
            fs::copy_file(entry->path(), target, code);
    }
    return !code;
}

bool copy_folder(const fs::path& source, const fs::path& draft, wxString& error, wxArrayString& left_out) {
    std::error_code code;
    if (!copy_regular_entries(source, draft, left_out, code) || !make_writable(draft, code))
        error = failure("cannot copy", source, code);
    return !code;
}

// The written folders the bundle has and the operator's folder lacks.
bool copy_missing_folders(const fs::path& from, const fs::path& to, wxString& error,
                          wxArrayString& left_out) {
    for (const char* name : written_folders) {
        std::error_code code;
        const fs::path source = from / name;
        if (!fs::is_directory(source, code) || fs::exists(to / name, code))
            continue;
        const auto fill = [&source, &left_out](const fs::path& draft, wxString& why) {
            return copy_folder(source, draft, why, left_out);
        };
        if (!make_through_draft(to / name, fill, error))
            return false;
    }
    return true;
}

bool make_seeded(const fs::path& from, const fs::path& target, wxString& error, wxArrayString& left_out) {
    const auto fill = [&from, &left_out](const fs::path& draft, wxString& why) {
        std::error_code code;
        if (!fs::create_directory(draft, code) || code) {
            why = failure("cannot make", draft, code);
            return false;
        }
        return copy_missing_folders(from, draft, why, left_out);
    };
    return make_through_draft(target, fill, error);
}

// The reason is the failed call's; the probe does not stay.
bool probe_failed(const fs::path& probe, wxString& error) {
    const std::error_code code(errno, std::generic_category());
    std::error_code ignored;
    fs::remove(probe, ignored);
    error = failure("cannot write in", probe.parent_path(), code);
    return false;
}

// A block's worth, so a file system with room for no block refuses it; a
// short write is followed by one that says why.
bool write_synced(int file) {
    const std::string block(4096, '\n');
    std::size_t done = 0;
    while (done < block.size()) {
        const ssize_t written = write(file, block.data() + done, block.size() - done);
        if (written == 0)
            errno = ENOSPC;
        if (written == 0 || (written < 0 && errno != EINTR))
            return false;
        done += written > 0 ? std::size_t(written) : 0;
    }
    return fsync(file) == 0;
}

bool probe_stem(const std::string& stem) {
    return stem == probe_name;
}

} // namespace

// Written, synced and removed: a folder whose permissions allow writing may
// still lie on a full or read-only file system.
bool zvt_userfolder::probe(const wxString& folder, wxString& error) {
    const fs::path where = folder_path(folder);
    zvt_drafts::remove_stale(where.string(), probing, probe_stem);
    const fs::path probe = where / zvt_drafts::name_of(probe_name, probing);
    const int file = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0)
        return probe_failed(probe, error);
    if (!write_synced(file)) {
        const int code = errno;
        close(file);
        errno = code;
        return probe_failed(probe, error);
    }
    if (close(file) != 0 || unlink(probe.c_str()) != 0)
        return probe_failed(probe, error);
    return true;
}

bool zvt_userfolder::seed(const wxString& resources, const wxString& user, wxString& error,
                          wxArrayString& left_out) {
    const fs::path target = folder_path(user);
    const fs::path from = folder_path(resources);
    std::error_code code;
    fs::create_directories(target.parent_path(), code);
    if (code) {
        error = failure("cannot make", target.parent_path(), code);
        return false;
    }
    const std::string name = target.filename().string();
    zvt_drafts::remove_stale(target.parent_path().string(), seeding,
                             [&name](const std::string& stem) { return stem == name; });
    if (!fs::is_directory(target, code))
        return make_seeded(from, target, error, left_out);
    zvt_drafts::remove_stale(target.string(), seeding, written_folder);
    return copy_missing_folders(from, target, error, left_out);
}

void zvt_userfolder::prepare() {
    const wxString resources = zvt_bundle::resources_dir();
    const wxString user = zvt_bundle::user_dir();
    wxString error;
    wxArrayString left_out;
    // A Resources folder that is the operator's ($ZENTRAVIS_RESOURCES) is
    // there already and is never seeded; it is probed all the same.
    const bool usable = (user == resources || seed(resources, user, error, left_out)) && probe(user, error);
    for (const wxString& reason : left_out)
        std::fprintf(stderr, "zentravis: not copied into your folder: %s\n", reason.utf8_str().data());
    if (usable)
        return;
    unusable() = error;
    std::fprintf(stderr,
                 "zentravis: cannot make the folder of your settings and documents %s (%s); running on the "
                 "bundle's, nothing will be kept\n",
                 user.utf8_str().data(), error.utf8_str().data());
}

wxString zvt_userfolder::unusable_reason() {
    return unusable();
}

wxString zvt_userfolder::documents_dir() {
    return keeps_documents() ? zvt_bundle::user_dir() : zvt_bundle::resources_dir();
}
