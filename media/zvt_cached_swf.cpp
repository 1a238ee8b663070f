/*
 * Plays a SWF movie as media. open loads the movie definition, sets the format from its size,
 * frame count and rate, and creates a running instance. Each loadFrame takes a pool texture, binds
 * it as render target through the media's framebuffer object and resets GL state, then advances
 * and draws the instance. loadFrameIntoTexture hands out the texture of the last render. The
 * destructor drops the instance before the definition and frees the framebuffer under the context
 * fence.
 */
#include "media/zvt_cached_swf.h"

#include "gl/glcontextfence.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "gl/zvt_rendertarget.h"
#include "gl/zvt_texturepool.h"
#include "platform/zvt_swfinstance.h"
#include "platform/zvt_swfmovie.h"

#include <cmath>
#include <limits>

namespace {

const char* const swf_settings_path = "/media/swf/";

} // namespace

zvt_cached_swf::zvt_cached_swf() {
    kind = zvt_mediakind::swf;
    glcontextfence fence;
    framebuffer = std::make_unique<FramebufferObject>();
}

zvt_cached_swf::~zvt_cached_swf() {
    instance.reset();
    definition.reset();
    glcontextfence fence;
    framebuffer.reset();
}

// The negated test also turns away NaN; 25 fps gives 40 ms, 30 fps gives 33, and a rate so small
// that the quotient passes the int range gives 0.
int zvt_cached_swf::frame_ms_of(float frames_per_second) {
    if (!(frames_per_second > 0.0f))
        return 0;
    const double quotient = 1000.0 / frames_per_second;
    return quotient < std::numeric_limits<int>::max() ? static_cast<int>(quotient) : 0;
}

bool zvt_cached_swf::open(const wxString& name) {
    {
        Singleton<zvt_config>::scoped store;
        if (!store->get_bool(swf_settings_path, "open", true))
            return false;
    }
    set_file(wxFileName(name));
    const std::string path(file_name.GetFullPath().fn_str());
    std::string why;
    definition = zvt_swfmovie::load(path, &why);
    if (!definition) {
        error_text = wxString::FromUTF8(why);
        report_error("flash error: can't get info");
        return false;
    }
    const zvt_swfmovie::info& info = definition->get_info();
    set_format(info.width, info.height, info.frame_count, frame_ms_of(info.frames_per_second));
    instance = std::make_unique<zvt_swfinstance>(definition);
    has_movie = true;
    return true;
}

void zvt_cached_swf::loadFrame(int frame, int) {
    if (!has_movie)
        return;
    texture = zvt_texturepool::acquire_texture(width, height, 1, zvt_texturepool::mode_plain, GL_RGBA);

    const zvt_rendertarget target(*framebuffer, texture, static_cast<GLsizei>(width),
                                  static_cast<GLsizei>(height));
    zvt_rendertarget::project(-1, 1, 1, -1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);

    render_instance(frame);
}

// The clock difference is taken in 64 bits: an external clock may jump
// anywhere in the int range.
void zvt_cached_swf::render_instance(int frame) {
    const int limit = action_limit.get();
    // The limit is read each paint: with ASlimit 10, a 300-frame movie is first sent to the
    // requested frame, while a 10-frame movie keeps its own timeline; single-frame movies never
    // jump.
    if (frame_count > 1 && static_cast<long long>(limit) < frame_count)
        instance->goto_frame(frame);
    const int now = frame_time_ms;
    // Elapsed seconds since the last render: now 5000 after a last advance at 4960 advances the
    // movie by 0.04.
    instance->advance(static_cast<float>((static_cast<long long>(now) - last_advance_ms) / 1000.0));
    // A movie that reached its end starts over, so it keeps playing in a loop.
    if (instance->has_looped())
        instance->restart();
    instance->set_viewport(0, 0, static_cast<int>(width), static_cast<int>(height));
    instance->display();
    last_advance_ms = now;
}

void zvt_cached_swf::loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget>) {
    if (has_movie)
        frame_or_texture = texture ? texture : zvt_texturepool::black_texture();
}

void zvt_cached_swf::mouse_input(float x, float y, int event_kind) {
    const int leave = 3;
    if (!has_movie || event_kind == leave)
        return;
    const int press = 0;
    // Pixel coordinates with y turned downward: x 0.5, y 0.25 on a 400x300 movie gives (200, 225);
    // only kind 0 sets the press flag.
    instance->notify_mouse(static_cast<int>(std::trunc(x * width)),
                           static_cast<int>(std::trunc((1 - y) * height)), event_kind == press ? 1 : 0);
}
