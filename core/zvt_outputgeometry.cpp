/*
 * Works out the sizes the output picture is made and shown in. The output window is held as a weak
 * reference in a function-local static, so a destroyed window reads as null. output_size prefers
 * that window's live client area and otherwise reads the stored sides through a scoped config.
 * render_size chooses by the outputres setting, and render_texcoords turns the chosen size into
 * fractions of power-of-two textures.
 */
#include "core/zvt_outputgeometry.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "core/zvt_windowextent.h"

#include <wx/toplevel.h>

wxWeakRef<wxTopLevelWindow>& zvt_outputgeometry::output_window() {
    static wxWeakRef<wxTopLevelWindow> window;
    return window;
}

void zvt_outputgeometry::set_output_window(wxTopLevelWindow* window) {
    output_window() = window;
}

// The window counts only while it is shown and not minimised. Otherwise the stored sides are
// returned as read, without the shows_picture check that stored_window_size applies.
zvt_outputgeometry::t_size zvt_outputgeometry::output_size() {
    const wxTopLevelWindow* window = output_window();
    t_size size;
    if (window && window->IsShown() && !window->IsIconized()) {
        window->GetClientSize(&size.width, &size.height);
        return size;
    }
    Singleton<zvt_config>::scoped store;
    return stored_size(*store);
}

// If either stored side is below 64 the whole size falls back to 320x240, so 320 by 10 gives
// 320x240.
zvt_outputgeometry::t_size zvt_outputgeometry::stored_window_size(zvt_config& store) {
    const t_size stored = stored_size(store);
    return shows_picture(stored.width, stored.height) ? stored : standard_size;
}

zvt_outputgeometry::t_size zvt_outputgeometry::stored_size(zvt_config& store) {
    return {zvt_windowextent::read_side(store, "/windows/out/", "sizeX", standard_size.width),
            zvt_windowextent::read_side(store, "/windows/out/", "sizeY", standard_size.height)};
}

zvt_outputgeometry::t_size zvt_outputgeometry::render_size() {
    Singleton<zvt_config>::scoped store;
    // Settings 0 to 3 and 5 choose fixed or custom sizes. 4, the default, and any unlisted value
    // follow the output size.
    switch (store->get_int("/performance/", "outputres", 4)) {
    case 0:
        return {256, 256};
    case 1:
        return {512, 512};
    case 2:
        return {1024, 1024};
    case 3:
        return {2048, 1024};
    case 5:
        return {zvt_windowextent::read_side(*store, "/performance/custom_render_resolution", "x_res", 800),
                zvt_windowextent::read_side(*store, "/performance/custom_render_resolution", "y_res", 600)};
    default:
        return output_size();
    }
}

zvt_outputgeometry::t_texcoords zvt_outputgeometry::render_texcoords() {
    const t_size size = render_size();
    return pow2_texcoords(size.width, size.height);
}

zvt_outputgeometry::t_texcoords zvt_outputgeometry::pow2_texcoords(int width, int height) {
    return {pow2_fraction(width), pow2_fraction(height)};
}

// For 320 the loop stops at 512, giving 0.625, and 512 gives exactly 1. long long lets power reach
// 2^31 for n near INT_MAX without overflowing. The division is done in float and then widened.
double zvt_outputgeometry::pow2_fraction(int n) {
    long long power = 1;
    if (n >= 2)
        while (power < n)
            power *= 2;
    return static_cast<double>(static_cast<float>(n) / static_cast<float>(power));
}
