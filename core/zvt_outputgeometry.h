#pragma once
// The sizes the output picture is made and shown in, and the parts of their
// power-of-two textures that they cover. The settings decide alone until the
// shell names its output window; from then on the window's client area is the
// output size while it is shown and not minimised. Values only: a paint may
// read them once and pass them on.

// wx/weakref.h uses std::is_base_of without including it itself.
#include <type_traits>

#include <wx/weakref.h>

class wxTopLevelWindow;
class zvt_config;

class zvt_outputgeometry {
public:
    struct t_size {
        int width = 0;
        int height = 0;
    };
    struct t_texcoords {
        double s = 0.0;
        double t = 0.0;
    };

    // The least width and height of an output window, the least edge the
    // media settings shrink a picture to: a window below it on either side
    // shows no picture the operator can make out.
    static constexpr int least_window_edge = 64;
    static bool shows_picture(int width, int height) {
        return width >= least_window_edge && height >= least_window_edge;
    }
    // The output window's client size when it is not shown, and the one it
    // opens at, unless the settings give another.
    static constexpr t_size standard_size{320, 240};

    // The client size the output window is given: "/windows/out/" "sizeX"
    // x "sizeY", where one that shows no picture counts as none.
    static t_size stored_window_size(zvt_config& store);

    // The window whose client area the output picture fills; null forgets it.
    // A destroyed window counts as none.
    static void set_output_window(wxTopLevelWindow* window);

    // The output window's client area while it is shown and not minimised,
    // otherwise "/windows/out/" "sizeX" x "sizeY": a picture made without a
    // window may be of any size a window can be (zvt_windowextent), so a
    // hand-edited negative side is 0 and a huge one never asks for a texture
    // of 2^30 texels a side.
    static t_size output_size();
    // From "/performance/" "outputres": a fixed size, the custom one (its
    // sides read as a window's are), or the output size.
    static t_size render_size();
    static t_texcoords render_texcoords();
    // n over the smallest power of two that holds it (1 for n below 2), in
    // single precision.
    static double pow2_fraction(int n);
    // The parts of power-of-two textures that a width by height picture covers.
    static t_texcoords pow2_texcoords(int width, int height);

private:
    static wxWeakRef<wxTopLevelWindow>& output_window();
    static t_size stored_size(zvt_config& store);
};
