#pragma once
// Scope guard for the modelview matrix: pushes it, optionally replaces it,
// and pops it at the end.

class glmatrixfence {
public:
    // Modes: keep the matrix as it is.
    static constexpr int keep = 0;
    // Start from the identity.
    static constexpr int identity = 1;
    // Rescale x and y so that one unit spans 17 pixels on the main canvas
    // (17 units across canvas_width), whatever scale the enclosing drawing
    // had set; translation and z stay as they were.
    static constexpr int pixel_units = 2;

    explicit glmatrixfence(int mode = keep);
    ~glmatrixfence();
    glmatrixfence(const glmatrixfence&) = delete;
    glmatrixfence& operator=(const glmatrixfence&) = delete;
};
