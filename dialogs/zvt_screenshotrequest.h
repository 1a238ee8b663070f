#pragma once
// The screenshot command: asks once per run for the folder screenshots go
// to (kept by the render widget, not in the settings) and then asks the
// render widget for one screenshot of the output, which it writes at its
// next draw. GUI thread only.

class wxWindow;
class zvt_render;

class zvt_screenshotrequest {
public:
    // False when no folder was chosen: nothing is asked of the render widget,
    // and the next use asks for the folder again.
    static bool request(zvt_render& render, wxWindow* parent);
};
