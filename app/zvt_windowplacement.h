#pragma once
// Where a second top-level window opens so that it is seen whole beside the
// main window: to its right, else to its left, else below it, and inside the
// screen's work area in any case.

#include <wx/gdicmn.h>

class zvt_windowplacement {
public:
    // The distance kept from the main window, as the main window keeps it
    // from the screen's corner.
    static constexpr int gap = 22;

    // The upper-left corner for a window of the outer size given, beside the
    // main window's outer rectangle, within the work area.
    static wxPoint beside(const wxRect& main, const wxSize& size, const wxRect& area);
};
