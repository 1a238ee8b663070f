// Entry point of the zentravis executable: everything else lives in the
// program library, which the test programs link as well.
#include "app/Zentravis_01.h"

#include <wx/app.h>

#include <cstdlib>

// Defines wxGetApp() and the factory the toolkit calls to make the
// application object.
wxIMPLEMENT_APP_NO_MAIN(zvtApp);

int main(int argc, char** argv) {
    // The canvases use GLX, which the toolkit offers on X11 only.
    setenv("GDK_BACKEND", "x11", 0);
    return wxEntry(argc, argv);
}
