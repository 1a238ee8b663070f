#pragma once
// A control's fixed width as a dialog lays it out, but never narrower than
// the toolkit draws it: GTK's spin controls and buttons need more room than
// some of the widths the dialogs were drawn with, and squeezed below that
// they lose their arrows or caption. The height stays the control's own.

class wxWindow;

void set_fixed_width(wxWindow& control, int width);
