#pragma once
// The box record of a widget: its box in canvas units, its window extents in
// pixels, hit records and scissor rectangles all use it.

struct t_widget_extents {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    // Only the bounding box uses these: the box a temporarily enlarged
    // widget returns to, held while saved is set.
    float saved_x1 = 0.0f;
    float saved_x2 = 0.0f;
    float saved_y1 = 0.0f;
    float saved_y2 = 0.0f;
    bool saved = false;
};

// True when x lies between x1 - margin and x2 + margin and y between
// y1 - margin and y2 + margin, edges included, each pair in either order.
bool extents_contain(const t_widget_extents& box, float x, float y, float margin = 0.0f);

// Boxes that only touch at an edge or corner count as overlapping.
bool rects_overlap(const t_widget_extents& a, const t_widget_extents& b);

// The common part of two boxes (x1, y1, x2, y2 only), or an all-zero record
// when they do not overlap.
t_widget_extents intersect_extents(const t_widget_extents& a, const t_widget_extents& b);
