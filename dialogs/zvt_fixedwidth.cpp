/*
 * Widens a control to a given width, never below its best width.
 */
#include "dialogs/zvt_fixedwidth.h"

#include <wx/window.h>

#include <algorithm>

void set_fixed_width(wxWindow& control, int width) {
    control.SetInitialSize(wxSize(std::max(width, control.GetBestSize().GetWidth()), -1));
}
