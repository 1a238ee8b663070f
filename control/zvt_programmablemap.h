#pragma once
// The programmable map: an on-screen control surface laid over the editor,
// shown and hidden with Tab or Escape in the canvases. One instance, kept in
// global_programmablemap and drawn as the last top-level widget.

#include "widgets/zvt_widget.h"

class zvt_programmablemap : public zvt_widget {
public:
    zvt_programmablemap() = default;

    zvt_wtype get_type() const override { return WT_PROGRAMMABLEMAP; }
    // Only while shown, over the editor's box.
    void draw() override;

    void toggle_shown() { shown = !shown; }
    bool is_shown() const { return shown; }

private:
    bool shown = false;
};
