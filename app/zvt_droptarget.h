#pragma once
// Files dropped on the main window or the main canvas: set files become the
// current set, everything else goes to the media cache for the widget under
// the drop point.

#include <wx/dnd.h>

class zvt_droptarget : public wxFileDropTarget {
public:
    // x, y: window pixels, origin top left. Always false.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

    // Whether a dropped name is loaded as a set: ".zvs" anywhere in the file
    // name (so backup copies with a further extension count), never in a
    // folder of its path.
    static bool is_set_file(const wxString& path);
};
