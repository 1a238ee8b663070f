// Entry point of the zentravis executable. The application object takes over
// from here once it exists; until then the entry point opens the settings
// store, so a run lays out config.xml in the bundle's Resources.
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv) {
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "zentravis: cannot initialise the GUI toolkit\n");
        return 1;
    }
    Singleton<zvt_config>::acquire();
    Singleton<zvt_config>::release();
    return 0;
}
