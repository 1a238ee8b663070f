#include "platform/zvt_userfolder.h"

#include "platform/zvt_bundle.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The Resources folders the program writes into; everything else there is
// the bundle's and is read from the bundle.
const char* const written_folders[] = {"config", "preload"};

fs::path folder_path(const wxString& folder) {
    fs::path path(folder.utf8_string());
    // "a/b/" names the folder "a/b": without this its parent would be "a/b".
    return path.has_filename() ? path : path.parent_path();
}

wxString failure(const char* what, const fs::path& path, const std::error_code& code) {
    return wxString::Format("%s %s: %s", what, wxString::FromUTF8(path.string()),
                            wxString::FromUTF8(code.message()));
}

bool copy_written_folders(const fs::path& from, const fs::path& to, wxString& error) {
    std::error_code code;
    for (const char* name : written_folders) {
        const fs::path source = from / name;
        if (!fs::is_directory(source, code))
            continue;
        fs::copy(source, to / name, fs::copy_options::recursive, code);
        if (code) {
            error = failure("cannot copy", source, code);
            return false;
        }
    }
    return true;
}

} // namespace

bool zvt_userfolder::seed(const wxString& resources, const wxString& user, wxString& error) {
    const fs::path target = folder_path(user);
    std::error_code code;
    if (fs::is_directory(target, code))
        return true;
    fs::create_directories(target.parent_path(), code);
    if (code) {
        error = failure("cannot make", target.parent_path(), code);
        return false;
    }
    fs::path draft = target;
    draft += ".seeding." + std::to_string(getpid());
    fs::remove_all(draft, code);
    const bool copied = fs::create_directory(draft, code) && !code &&
                        copy_written_folders(folder_path(resources), draft, error);
    if (!copied && error.empty())
        error = failure("cannot make", draft, code);
    if (copied)
        fs::rename(draft, target, code);
    std::error_code ignored;
    fs::remove_all(draft, ignored);
    // Another start may have seeded it meanwhile: that one counts.
    if (fs::is_directory(target, ignored))
        return true;
    if (copied)
        error = failure("cannot make", target, code);
    return false;
}

void zvt_userfolder::prepare() {
    const wxString resources = zvt_bundle::resources_dir();
    const wxString user = zvt_bundle::user_dir();
    if (user == resources)
        return;
    wxString error;
    if (!seed(resources, user, error))
        std::fprintf(stderr, "zentravis: cannot make the folder of your settings and documents %s (%s)\n",
                     user.utf8_str().data(), error.utf8_str().data());
}
