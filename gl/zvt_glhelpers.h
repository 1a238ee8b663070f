#pragma once
// Small OpenGL helpers shared by the compositing code, the canvas and the
// widgets. All need the GUI thread and a current context.

#include <GL/glew.h>

#include <vector>

// The furthest from the origin window_pixel places a pixel: past any
// window, yet what GL adds to it stays within an int.
constexpr int window_pixel_limit = 1 << 24;

// A window coordinate or size in pixels as GL takes it, truncated toward
// zero: NaN as 0, and no further than the limit either way. A widget's box
// is bounded where a document gives it, but a transform that scales by the
// inverse of a box without size still makes its window extents endless.
GLint window_pixel(double pixels);

// One quad from (-1, -1) to (1, 1) with the texture coordinates (0, 0) to
// (s, t) on each of the texture units 0 to n - 1.
void draw_multitexture_quad(int n, float s, float t);

// The colour with shade added to red, green and blue, and the alpha given.
void set_shaded_colour(const float colour[4], float shade, float alpha);

// The texture over the rectangle, its (0, 0)-(s, t) part stretched to the
// corners; texturing is switched off again afterwards.
void draw_textured_rect(GLuint texture, float x1, float y1, float x2, float y2, double s, double t);

// The rectangle's corners (x1, y1), (x1, y2), (x2, y2), (x2, y1) as one
// primitive of the mode: GL_POLYGON fills it, GL_LINE_LOOP outlines it.
void draw_rect(GLenum mode, float x1, float y1, float x2, float y2);

// glBegin(mode) with the current colour given as the vertices' own. The
// fixed pipeline takes a colour set outside glBegin as a constant of the
// fragment program, and the software rasterizer keeps a copy of the whole
// fragment state in the frame's binned commands each time such a constant
// changes between draws (about 60 kB); a colour sent with the vertices is
// interpolated instead, so draws in many colours share one state. The picture
// is the same.
void begin_in_current_colour(GLenum mode);

// One line in the current colour.
void draw_line(float x1, float y1, float x2, float y2);

// glRectf's rectangle, filled in the current colour.
void fill_rect(float x1, float y1, float x2, float y2);

// Sets the current context's swap interval from "/performance/" "vsync":
// 1 waits for the vertical retrace, 0 (the default) does not.
void set_vsync();

// Level 0 of the texture as packed three-byte pixels in the format (GL_RGB
// or GL_BGR), rows bottom first, and its size; the texture binding is put
// back afterwards.
std::vector<unsigned char> read_texture_pixels(GLuint texture, GLenum format, int& width, int& height);
