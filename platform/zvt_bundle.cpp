/*
 * Locates the program's folders on Linux: the executable's folder from /proc/self/exe, Resources
 * from ZENTRAVIS_RESOURCES or next to the executable's folder, and the user folder from the XDG or
 * home settings. The folders come back with a trailing separator, so callers append relative paths
 * directly.
 */
#include "platform/zvt_bundle.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

namespace {

wxString with_trailing_separator(const wxString& dir) {
    // An empty path stays empty rather than becoming the root.
    if (dir.empty() || dir.EndsWith("/"))
        return dir;
    return dir + "/";
}

// A set, non-empty variable; relative paths are refused, as the XDG base
// directory rules ask.
bool absolute_variable(const char* name, wxString& value) {
    const char* text = std::getenv(name);
    if (!text || text[0] != '/')
        return false;
    value = wxString::FromUTF8(text);
    return true;
}

bool home_folder(wxString& home) {
    if (absolute_variable("HOME", home))
        return true;
    // When HOME is unset or relative, the password database entry of the real user supplies the
    // home folder.
    const passwd* entry = getpwuid(getuid());
    if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/')
        return false;
    home = wxString::FromUTF8(entry->pw_dir);
    return true;
}

bool resources_pointed() {
    const char* env = std::getenv("ZENTRAVIS_RESOURCES");
    return env && *env;
}

} // namespace

wxString zvt_bundle::executable_dir() {
    char buf[PATH_MAX];
    // readlink does not add a terminating zero, so one byte is kept free for it; on failure the
    // current folder stands in.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return "./";
    buf[n] = '\0';
    wxFileName exe(wxString::FromUTF8(buf));
    return with_trailing_separator(exe.GetPath());
}

wxString zvt_bundle::resources_dir() {
    if (resources_pointed())
        return with_trailing_separator(wxString::FromUTF8(std::getenv("ZENTRAVIS_RESOURCES")));
    // An executable in /opt/z/bin/ gives /opt/z/bin/../Resources/.
    return executable_dir() + "../Resources/";
}

wxString zvt_bundle::user_dir() {
    if (resources_pointed())
        return resources_dir();
    wxString data;
    if (absolute_variable("XDG_DATA_HOME", data))
        return with_trailing_separator(data) + "zentravis/";
    wxString home;
    if (home_folder(home))
        return with_trailing_separator(home) + ".local/share/zentravis/";
    return resources_dir();
}

wxString zvt_bundle::user_or_bundle_file(const wxString& relative) {
    const wxString own = user_dir() + relative;
    // Only existence is checked, so a user file that exists but cannot be read is still chosen.
    return wxFileExists(own) ? own : resources_dir() + relative;
}
