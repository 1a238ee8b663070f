#pragma once
// The buttons that paint a fixed glyph over their face (transport, window
// and list controls). They differ from the plain button only in the glyph;
// no frame and no text. The glyph colour stays current afterwards.

#include "widgets/zvt_button.h"

class zvt_iconbutton : public zvt_button {
public:
    // The face, then the glyph 0.01 units nearer.
    void draw() override;

protected:
    virtual void draw_glyph() = 0;

    // Glyph points are fractions of the box: (a, b) lies at
    // (x1 + a * width, y1 + b * height).
    void vertex(float a, float b) const;
    // Filled, with polygon smoothing on for it.
    void smooth_triangle(float a1, float b1, float a2, float b2, float a3, float b3) const;
    // Filled, from corner (a1, b1) to corner (a2, b2).
    void rectangle(float a1, float b1, float a2, float b2) const;
    void line(float a1, float b1, float a2, float b2) const;
    // The current colour brightened, as glyphs in the face's own hue are.
    static void brighten_current_colour(float amount);
};
