#pragma once
// In place of the system call that turns a font into bitmap display lists:
// the glyphs of "DejaVu Sans" at a size in pixels, drawn by the GUI toolkit
// into memory and compiled into one glBitmap display list per character
// code, so that calling list base + c draws character c (Latin-1) at the
// raster position and moves the position on by the glyph's advance.
// GUI thread, with the OpenGL context current that will call the lists.

#include <GL/glew.h>

#include <vector>

class zvt_bitmapfont {
public:
    // Compiles lists base .. base + count - 1 for the codes first .. first +
    // count - 1; control codes get empty lists that do not advance. Returns
    // the advance of each code in pixels, or nothing when the font cannot be
    // made (the lists are then left as they were).
    static std::vector<int> use_font(int size, bool bold, int first, int count, GLuint base);
};
