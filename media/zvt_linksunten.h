#pragma once
// The bottom-left panel of the main canvas. For now it holds the hint line
// that widgets fill on mouse moves, and draws that line.

#include "widgets/zvt_widget.h"

class zvt_linksunten : public zvt_widget {
public:
    zvt_linksunten() = default;

    zvt_wtype get_type() const override { return WT_LINKSUNTEN; }
    // The hint line, when "/windows/misc/" "tooltips" is 1 or 2 and the hint
    // says more than 4 characters: white for 2 seconds after it was set,
    // fading out during the third.
    void draw() override;

    // The text shown on the hint line, and the canvas clock when it was set.
    void set_hint(const wxString& text, int time_ms);
    const wxString& get_hint_text() const { return hint_text; }
    int get_hint_time() const { return hint_time; }

private:
    wxString hint_text;
    int hint_time = 0;
};
