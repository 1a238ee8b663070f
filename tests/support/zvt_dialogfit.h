#pragma once
// Whether a dialog shows all of itself at its present size: it is shown, each
// page of each of its notebooks is brought to the front in turn, and every
// control on the page must lie whole inside the visible areas of the windows
// that hold it and have at least the room it is drawn in: GTK's least size,
// or the toolkit's best size where that is smaller (squeezed below both, GTK
// drops a spin field's buttons or a caption and reports criticals). The
// dialog stays shown; the notebooks keep their last page.

#include <string>
#include <vector>

class wxDialog;

// One line per control that does not fit, naming its page and the control;
// empty when everything fits.
std::vector<std::string> zvt_cut_off_controls(wxDialog& dialog);
