#pragma once
// The frame cache files below a cache folder, as the cache dialog lists and
// deletes them: files named "*.zvc". Symbolic links are never followed, since
// a link inside the cache folder may lead anywhere: out of it (deleting cache
// files that belong elsewhere) or back into it (a walk without end). GUI
// thread only.

#include <wx/string.h>

#include <map>

class zvt_cachefiles {
public:
    // The cache files' names.
    static const char* const pattern;

    // Paths of cache files that stayed, each with the reason.
    using failures = std::map<wxString, wxString>;

    static bool is_cache_file(const wxString& path);
    // The path itself is a symbolic link (to anything, or to nothing).
    static bool is_link(const wxString& path);

    // What the path names goes: a folder loses every cache file below it, at
    // any depth, and then itself when that left it empty; a cache file is
    // removed. Other files stay, and so does a folder they keep; only cache
    // files that stay are failures. A link is removed as a file when its
    // name is a cache file's, unless the path ends in "/", which names the
    // folder the link leads to.
    static void remove(const wxString& path, failures& left);
};
