#pragma once
// The controls a clip draws above its picture: status bar, outline, the
// KeyIn, KeyOut, Position, Speed and Mode sliders with the Reset button and
// the cache marks, the speed field, the caption, the panel choice and, while
// that is open, the side panel. Resting the pointer on a slider or on the
// clip puts what it shows into the caption. Clips drawn smaller than
// min_scale show none of it. GUI thread only, inside the paint.

#include <wx/string.h>

class zvt_clip;

class zvt_clipeditorview {
public:
    static constexpr float min_scale = 0.7f;
    // Marks drawn over the Position slider for frames held in memory.
    static constexpr int cache_marks = 40;

    explicit zvt_clipeditorview(zvt_clip& clip) : clip(clip) {}

    void draw();
    // The frame whose presence cache mark i (1..39) shows, of a medium of
    // that many frames.
    static unsigned cache_mark_frame(int mark, unsigned frames);
    // The caption for the control the pointer rests on; empty when it rests
    // on none of them.
    wxString hover_caption() const;

private:
    void draw_status_bar();
    void draw_outline();
    void draw_slider_row();
    void draw_cache_marks();
    void draw_speed_field();
    void draw_caption();
    void draw_panel_choice();
    void draw_top_strip();
    bool active_layer_plays_clip() const;

    zvt_clip& clip;
};
