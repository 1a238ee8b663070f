#pragma once
// Where the program's bundle lies: <bundle>/bin/zentravis beside <bundle>/Resources/,
// and where the operator's own files live, apart from it.

#include <wx/string.h>

class zvt_bundle {
public:
    // The Resources folder with a trailing separator: $ZENTRAVIS_RESOURCES when
    // set and not empty, otherwise the running executable's folder's parent
    // plus "/Resources/". The bundle's data (skin, effects, mode lists) is
    // read from here, so a rebuild updates it.
    static wxString resources_dir();

    // The folder of what the operator makes and the program writes (the
    // settings, the trigger bank, the last set, the documents kept between
    // runs), laid out like Resources, with a trailing separator. A rebuild or
    // a clean of the build folder must never reach it, so outside
    // $ZENTRAVIS_RESOURCES it is the user's data folder: an absolute
    // $XDG_DATA_HOME, else $HOME/.local/share, plus "zentravis/". With
    // $ZENTRAVIS_RESOURCES set it is that folder, so such a run keeps
    // everything there. Without any home it falls back to the Resources
    // folder.
    static wxString user_dir();

    // The operator's copy of a Resources file (a path relative to Resources)
    // when there is one, otherwise the bundle's.
    static wxString user_or_bundle_file(const wxString& relative);

    // The folder of the running executable (from /proc/self/exe), with a
    // trailing separator.
    static wxString executable_dir();
};
