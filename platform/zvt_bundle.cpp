#include "platform/zvt_bundle.h"

#include <wx/filename.h>

#include <cstdlib>
#include <limits.h>
#include <unistd.h>

namespace {

wxString with_trailing_separator(const wxString& dir) {
    if (dir.empty() || dir.EndsWith("/"))
        return dir;
    return dir + "/";
}

} // namespace

wxString zvt_bundle::executable_dir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return "./";
    buf[n] = '\0';
    wxFileName exe(wxString::FromUTF8(buf));
    return with_trailing_separator(exe.GetPath());
}

wxString zvt_bundle::resources_dir() {
    const char* env = std::getenv("ZENTRAVIS_RESOURCES");
    if (env && *env)
        return with_trailing_separator(wxString::FromUTF8(env));
    return executable_dir() + "../Resources/";
}
