/*
 * Builds the default cache path from XDG_CACHE_HOME or the home folder, normalized to an absolute
 * path with a trailing separator.
 */
#include "media/zvt_defaultcachefolder.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

wxString default_cache_folder() {
    wxString base;
    if (!wxGetEnv("XDG_CACHE_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.cache";
    wxFileName folder = wxFileName::DirName(base + "/Zentravis/cache/");
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    return folder.GetPath(wxPATH_GET_SEPARATOR);
}
