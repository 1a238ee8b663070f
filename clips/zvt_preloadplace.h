#pragma once
// One numbered cell of the preload bank, owning the preload clip that waits
// there. Empty, it shows a button that takes a dropped media file; filled,
// the clip's compact view. A release on either opens the place, and the
// bank then lays the clip's full view over the grid until the close button
// above it is released. GUI thread only.

#include "clips/zvt_preloadclip.h"
#include "widgets/zvt_button.h"

class zvt_preloadplace : public zvt_widget {
public:
    // Command ids of the drop button, the clip and the clip's close button.
    enum t_control { CONTROL_DROP = 0, CONTROL_CLIP = 1, CONTROL_CLOSE = 2 };

    // The place number counts from 1.
    explicit zvt_preloadplace(int place);

    zvt_wtype get_type() const override { return WT_PRELOADSPACE; }
    // The drop button and the clip take their own events.
    void handle_event(t_mouseevent*) override {}
    // The drop button, the compact view or the full view.
    void draw() override;
    // Releases on the drop button or the clip open, on the close button close.
    void on_command(t_command command) override;

    // A place keeps its cell in the bank's grid.
    bool is_animated() const { return false; }
    // The drop button's box, which the bank sizes to the clip.
    float get_width() const;
    float get_height() const;
    float get_hmargin() const { return 0.1f * get_width(); }
    float get_vmargin() const { return get_hmargin(); }
    bool is_open() const { return open; }

    // Opening again rewinds the clip to its key in.
    void open_place();
    void close_place();

    zvt_button drop_button;
    zvt_preloadclip clip;

private:
    bool open = false;
};
