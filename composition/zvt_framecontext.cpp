/*
 * Builds frame contexts: current() reads the frame counter, the clock, the render and output sizes
 * and the loopback setting now, while last_paint() prefers what the pipeline kept from its last
 * render.
 */
#include "composition/zvt_framecontext.h"

#include "composition/zvt_framepipeline.h"

#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"

zvt_framecontext zvt_framecontext::current() {
    zvt_framecontext context;
    context.frame_number = long(frame_counter);
    context.time_ms = frame_time_ms.load();
    const auto [rw, rh] = zvt_outputgeometry::render_size();
    context.render_width = rw;
    context.render_height = rh;
    const auto [s, t] = zvt_outputgeometry::pow2_texcoords(rw, rh);
    context.s = s;
    context.t = t;
    const auto [ow, oh] = zvt_outputgeometry::output_size();
    context.output_width = ow;
    context.output_height = oh;
    Singleton<zvt_config>::scoped store;
    // An unset setting counts as open, so the loopback copy is made by default.
    context.loopback_open = store->get_bool("/media/virtual/", "open", true);
    return context;
}

zvt_framecontext zvt_framecontext::last_paint() {
    // A rendered frame has a render size; the context before the first has none.
    if (global_framepipeline && global_framepipeline->get_context().render_width > 0)
        return global_framepipeline->get_context();
    return current();
}

float zvt_framecontext::aspect_of(zvt_outputgeometry::t_size size) {
    const auto [width, height] = size;
    // For example, 1920 by 1080 gives about 1.78; a zero or negative side gives 1 rather than
    // dividing by zero.
    return width > 0 && height > 0 ? float(width) / float(height) : 1.0f;
}
