#pragma once
// A radio button with a name per cell: the name of the cell under the mouse
// becomes the help text, and every mouse event is reported to the owner with
// the selected cell as the command's index.

#include "widgets/zvt_radiobutton.h"

#include <wx/arrstr.h>

class zvt_clipbatchradiobutton : public zvt_radiobutton {
public:
    // The last cell selected (value 0.99).
    zvt_clipbatchradiobutton();

    zvt_wtype get_type() const override { return WT_CLIPBATCHRADIOBUTTON; }
    bool shows_drag_pointer() const override { return true; }
    void handle_event(t_mouseevent* event) override;

    // One name per cell, in cell order; the owner fills it.
    wxArrayString names;
};
