#pragma once
// Window places and sides as the settings hold them, read within what a
// window can be: a place in the 16 signed bits X11 holds it in, a side up to
// the largest drawable OpenGL drivers commonly take (llvmpipe's among them:
// a canvas beyond it crashed the driver). The toolkit keeps whatever number
// it was given, so a hand-edited place or side beyond counts as the nearer
// end; then a window's edges and the points worked out from them (a place
// plus a side, a centre, a place beside) stay well within an int, and no
// picture made at a window's size asks for more than the driver draws.

class wxString;
class zvt_config;

class zvt_windowextent {
public:
    static constexpr int least_place = -32768;
    static constexpr int most_place = 32767;
    static constexpr int most_side = 16384;

    // The default as get_int takes it; the store keeps its text.
    static int read_place(zvt_config& store, const wxString& path, const wxString& name, int def);
    // A negative side counts as 0.
    static int read_side(zvt_config& store, const wxString& path, const wxString& name, int def);
};
