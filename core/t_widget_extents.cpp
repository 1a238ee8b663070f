/*
 * Point and box tests on widget extents. Containment accepts either corner order, while overlap
 * and intersection expect x1 ≤ x2 and y1 ≤ y2.
 */
#include "core/t_widget_extents.h"

#include <algorithm>

namespace {

// Either order of a and b works: between(5, 10, 0) is true, so a box with x1 above x2 still
// contains its inner points.
bool between(float v, float a, float b) {
    return (a <= v && v <= b) || (b <= v && v <= a);
}

} // namespace

bool extents_contain(const t_widget_extents& box, float x, float y, float margin) {
    return between(x, box.x1 - margin, box.x2 + margin) && between(y, box.y1 - margin, box.y2 + margin);
}

bool rects_overlap(const t_widget_extents& a, const t_widget_extents& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

t_widget_extents intersect_extents(const t_widget_extents& a, const t_widget_extents& b) {
    t_widget_extents common;
    if (!rects_overlap(a, b))
        return common;
    common.x1 = std::max(a.x1, b.x1);
    common.y1 = std::max(a.y1, b.y1);
    common.x2 = std::min(a.x2, b.x2);
    common.y2 = std::min(a.y2, b.y2);
    return common;
}
