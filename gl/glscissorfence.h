#pragma once
// Scope guard for the scissor test: saves whether it is on and its box, and
// brings both back at the end. The narrowing form also confines drawing to a
// rectangle, within the box already in force, for the guard's lifetime.

#include "core/t_widget_extents.h"

class glscissorfence {
public:
    glscissorfence();
    // rect: x1, y1, x2, y2 in window pixels; the other fields are not read.
    explicit glscissorfence(const t_widget_extents& rect);
    ~glscissorfence();
    glscissorfence(const glscissorfence&) = delete;
    glscissorfence& operator=(const glscissorfence&) = delete;

private:
    void save();

    bool was_enabled = false;
    // x, y, width, height as GL_SCISSOR_BOX gives them; read only when the
    // test was on.
    float saved_box[4] = {};
};
