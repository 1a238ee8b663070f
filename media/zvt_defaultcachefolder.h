#pragma once
// Where the frame cache lives unless the operator chose another folder: the
// user's cache folder, "$XDG_CACHE_HOME/Zentravis/cache/", or
// "~/.cache/Zentravis/cache/" when that variable is unset or not an absolute
// path (the XDG rule). A full path ending in "/"; nothing is created.

#include <wx/string.h>

wxString default_cache_folder();
