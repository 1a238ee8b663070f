#include "app/zvt_windowplacement.h"

#include <algorithm>

wxPoint zvt_windowplacement::beside(const wxRect& main, const wxSize& size, const wxRect& area) {
    const wxRect candidates[] = {
        wxRect(wxPoint(main.GetRight() + 1 + gap, main.y), size),
        wxRect(wxPoint(main.x - gap - size.x, main.y), size),
        wxRect(wxPoint(main.x, main.GetBottom() + 1 + gap), size),
    };
    for (const wxRect& candidate : candidates)
        if (area.Contains(candidate))
            return candidate.GetTopLeft();
    // No side has the room: the window lies over the main window's right
    // edge, but whole on the screen. A window larger than the screen keeps
    // its upper-left corner (and title bar) on it.
    const int x = std::max(area.x, std::min(candidates[0].x, area.GetRight() + 1 - size.x));
    const int y = std::max(area.y, std::min(main.y, area.GetBottom() + 1 - size.y));
    return wxPoint(x, y);
}
