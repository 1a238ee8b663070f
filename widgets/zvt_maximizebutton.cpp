#include <GL/glew.h>

#include "widgets/zvt_maximizebutton.h"

// Outlines a square between a sixth and five sixths of the box, the edge at b = 5/6 twice as
// thick; the line width ends at 1.
void zvt_maximizebutton::draw_glyph() {
    const float near_edge = 1.0f / 6.0f;
    const float far_edge = 5.0f / 6.0f;
    brighten_current_colour(0.1f);
    glLineWidth(1.0f);
    line(near_edge, near_edge, near_edge, far_edge);
    glLineWidth(2.0f);
    line(near_edge, far_edge, far_edge, far_edge);
    glLineWidth(1.0f);
    line(far_edge, far_edge, far_edge, near_edge);
    line(far_edge, near_edge, near_edge, near_edge);
}
