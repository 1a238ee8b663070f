#pragma once
// A widget that tracks a rubber band drawn with the mouse, in window pixels
// (origin bottom left), as fractions of the widget's window extents and in
// widget units from the left and bottom edge of its box. The corner where
// the drag started stays (x1, y1), so a band dragged leftwards or downwards
// has x2 < x1 or y2 < y1. The keystone2 editor selects with it, the
// navigator magnifies with it.

#include "widgets/zvt_widget.h"

class zvt_draggeablearea : public zvt_widget {
public:
    struct t_rect {
        float x1 = 0.0f;
        float y1 = 0.0f;
        float x2 = 0.0f;
        float y2 = 0.0f;
    };

    // A press starts a band one pixel wide (so does a drag that comes in
    // without one), a drag moves its far corner, a release ends it where it
    // is; each recomputes the other two forms.
    void handle_event(t_mouseevent* event) override;
    void update_drag_rect();
    // The band in widget units, while one is being drawn.
    void draw_drag_rect();
    // The widget's own drawing, then the band when the flag says so.
    void draw_with_drag_rect(bool with_rect);

    bool is_dragging() const { return dragging; }
    const t_rect& get_drag_pixels() const { return drag_pixels; }
    const t_rect& get_drag_fractions() const { return drag_fractions; }
    const t_rect& get_drag_units() const { return drag_units; }

protected:
    bool dragging = false;
    t_rect drag_pixels;
    t_rect drag_fractions;
    t_rect drag_units;

private:
    void start_band(float x, float y);
};
