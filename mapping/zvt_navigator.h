#pragma once
// The overview box beside the keystone2 editor's notebook: a rubber band
// dragged in it becomes the magnified part of the keystone2 editing view,
// the shown part can be moved with the mouse, and a double click returns to
// the whole view. The editing view takes the zoom and offsets through
// apply_view. The magnification is not saved.

#include "mapping/zvt_draggeablearea.h"

class zvt_navigator : public zvt_draggeablearea {
public:
    // Unmagnified.
    zvt_navigator();

    zvt_wtype get_type() const override { return WT_NAVIGATOR; }
    // A press on the shown part moves it with the following drags; a press
    // elsewhere draws a band that magnifies on release; a double click
    // resets.
    void handle_event(t_mouseevent* event) override;
    void draw() override;
    void on_command(t_command) override {}

    // Scales by the zoom, then moves by the offsets.
    void apply_view() const;
    // Recomputes the shown part, its pixels (from the extents' origin given)
    // and the zoom and offsets from the view.
    void update_view(int origin_x, int origin_y);
    // The whole view, untransformed.
    void reset();

    double get_zoom() const { return zoom; }
    double get_offset_x() const { return offset_x; }
    double get_offset_y() const { return offset_y; }
    // Fractions of the navigator; the view may leave 0..1 when moved, the
    // shown part is the view clamped to 0..1.
    const t_rect& get_view_rect() const { return view_rect; }
    const t_rect& get_shown_rect() const { return shown_rect; }

private:
    void move_view(int x, int y);
    void magnify();
    bool hits_shown_part(int x, int y) const;
    void draw_shown_rect() const;

    t_rect view_rect;
    t_rect shown_rect;
    t_rect full_rect;
    t_rect shown_pixels;
    bool moving = false;
    int last_x = 0;
    int last_y = 0;
    double offset_x = 0.0;
    double offset_y = 0.0;
    double zoom = 1.0;
};
