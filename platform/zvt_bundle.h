#pragma once
// Where the program's bundle lies: <bundle>/bin/zentravis beside <bundle>/Resources/.

#include <wx/string.h>

class zvt_bundle {
public:
    // The Resources folder with a trailing separator: $ZENTRAVIS_RESOURCES when
    // set and not empty, otherwise the running executable's folder's parent
    // plus "/Resources/".
    static wxString resources_dir();

    // The folder of the running executable (from /proc/self/exe), with a
    // trailing separator.
    static wxString executable_dir();
};
