#pragma once
// The programmable map: an on-screen control surface laid over the editor,
// shown and hidden with Tab or Escape in the canvases, and always there on
// the Preload page. One instance, kept in global_programmablemap and drawn
// as the last top-level widget. The device faces and their facets are not
// in the program yet: the map is its translucent box and frame.

#include "widgets/zvt_widget.h"

class zvt_programmablemap : public zvt_widget {
public:
    zvt_programmablemap();

    zvt_wtype get_type() const override { return WT_PROGRAMMABLEMAP; }
    // While shown or while the editor shows its Preload page: over the
    // lower part of the editor, where it also takes the clicks.
    void draw() override;

    void toggle_shown() { shown = !shown; }
    bool is_shown() const { return shown; }

private:
    void place_over_editor();

    bool shown = false;
};
