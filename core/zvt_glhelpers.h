#pragma once
// Small OpenGL helpers shared by the compositing code and the canvas. Both
// need the GUI thread and a current context.

// One quad from (-1, -1) to (1, 1) with the texture coordinates (0, 0) to
// (s, t) on each of the texture units 0 to n - 1.
void draw_multitexture_quad(int n, float s, float t);

// Sets the current context's swap interval from "/performance/" "vsync":
// 1 waits for the vertical retrace, 0 (the default) does not.
void set_vsync();
