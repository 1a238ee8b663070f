#include "composition/zvt_framepipeline.h"

#include "composition/zvt_layer.h"
#include "composition/zvt_render.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_requestfailures.h"
#include "effects/zvt_effectmanager.h"
#include "gl/FramebufferObject.h"
#include "gl/zvt_freeimageptr.h"
#include "gl/zvt_glhelpers.h"
#include "gl/zvt_rendertarget.h"
#include "gl/zvt_texturepool.h"
#include "platform/zvt_regularfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include "gl/zvt_freeimage.h"

namespace {

// Everything drawn from here on goes into the whole texture, cleared to
// opaque black, and replaces what is there: no blending, no depth test.
void draw_into(FramebufferObject& target, GLuint texture, int width, int height) {
    zvt_rendertarget::draw_into(target, texture, 0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

// The bytes written to the path; false with the system's words for why not
// (a folder that has become a file since it was chosen, a full disk).
bool write_bytes(const wxString& path, const BYTE* bytes, DWORD size, wxString& reason) {
    std::FILE* file = std::fopen(path.fn_str(), "wb");
    bool written = file && std::fwrite(bytes, 1, size, file) == size;
    if (file)
        written = std::fclose(file) == 0 && written;
    if (!written)
        reason = wxString::FromUTF8(std::error_code(errno, std::generic_category()).message());
    return written;
}

} // namespace

zvt_framepipeline::zvt_framepipeline() = default;

zvt_framepipeline::~zvt_framepipeline() = default;

FramebufferObject& zvt_framepipeline::framebuffer() {
    if (!output_framebuffer)
        output_framebuffer = std::make_unique<FramebufferObject>();
    return *output_framebuffer;
}

const char* zvt_framepipeline::stage_name(t_stage stage) {
    static const char* const names[stage_count] = {"program",       "clips",    "tracks",    "mix",
                                                   "output effect", "loopback", "screenshot"};
    return stage < t_stage::count ? names[std::size_t(stage)] : "";
}

void zvt_framepipeline::render_frame(zvt_render& render) {
    if (!global_trackmanager)
        return;
    context = zvt_framecontext::current();
    stage_ms.fill(0.0);
    programs_built = 0;
    // Errors the widgets left are not the stages' to answer for.
    for (int left = 16; left > 0 && glGetError() != GL_NO_ERROR; --left) {
    }
    run_stage(t_stage::program, [&] { return build_program(render); });
    catch_up_loopback();
    run_stage(t_stage::clips, [] { return render_clips(); });
    run_stage(t_stage::tracks, [&] { return compose_tracks(); });
    run_stage(t_stage::mix, [&] { return mix_tracks(render); });
    run_stage(t_stage::output_effect, [&] { return apply_output_effect(render); });
    // While "/media/virtual/" "open" is off a pending screenshot waits too.
    if (!context.loopback_open)
        return;
    refresh_loopback();
    // Only the operator asks for screenshots: a failure is told on screen
    // once the paint is over.
    if (const std::optional<wxString> path = render.take_screenshot_request(context.frame_number))
        run_stage(t_stage::screenshot, [&] {
            const wxString failure = write_screenshot(*path);
            if (!failure.empty())
                zvt_requestfailures::tell_later(failure);
            return failure;
        });
}

template <class Work> void zvt_framepipeline::run_stage(t_stage stage, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    wxString failure = work();
    if (const GLenum error = glGetError(); error != GL_NO_ERROR && failure.empty())
        failure = wxString::Format("Output %s: OpenGL error 0x%04x", stage_name(stage), unsigned(error));
    const std::size_t index = std::size_t(stage);
    stage_ms[index] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const wxString before = std::exchange(last_failure[index], failure);
    if (failure.empty())
        return;
    ++failure_count;
    if (failure != before)
        report_error(failure);
}

wxString zvt_framepipeline::build_program(zvt_render& render) {
    if (!render.is_program_out_of_date())
        return wxString();
    render.compile();
    ++programs_built;
    return render.get_program().get()
               ? wxString()
               : wxString("Output program could not be built: the tracks cannot be mixed");
}

wxString zvt_framepipeline::render_clips() {
    for (int i = 0; i < zvt_trackmanager::track_count; ++i)
        if (zvt_track* track = global_trackmanager->get_track(i).get())
            for (int slot = 0; slot < track->max_layers(); ++slot)
                if (zvt_layer* layer = track->get_layer(slot).get())
                    layer->render_clip();
    return wxString();
}

wxString zvt_framepipeline::compose_tracks() {
    tracks_composed = 0;
    for (int i = 0; i < zvt_trackmanager::track_count; ++i)
        if (zvt_track* track = global_trackmanager->get_track(i).get()) {
            const bool rebuilds = track->needs_rebuild();
            if (track->compose_frame(context)) {
                programs_built += rebuilds ? 1 : 0;
                ++tracks_composed;
            }
        }
    return wxString();
}

void zvt_framepipeline::size_outputs() {
    const int rw = context.render_width;
    const int rh = context.render_height;
    if (mixed[0] && mixed_size.width == rw && mixed_size.height == rh)
        return;
    for (zvt_gltexture& texture : mixed)
        texture = zvt_texturepool::make_owned_texture(unsigned(rw), unsigned(rh), zvt_texturepool::mode_plain,
                                                      GL_BGRA);
    mixed_size = {rw, rh};
}

wxString zvt_framepipeline::mix_tracks(const zvt_render& render) {
    size_outputs();
    output_texture = mixed[mixed_last].get();
    const zvt_outputprogram& program = render.get_program();
    if (!program.get())
        return "Output mix: no output program; the output keeps its last picture";
    const unsigned next = mixed_last ^ 1u;
    const zvt_rendertarget target;
    // The tracks are added without blending: blending with the cleared black
    // would weigh the sum by its alpha once more.
    draw_into(framebuffer(), mixed[next].get(), context.render_width, context.render_height);
    if (!framebuffer().is_complete())
        return "Output mix: the output texture cannot be drawn into; the output keeps its last picture";
    glUseProgram(program.get());
    unsigned units = 0;
    for (int i = 0; i < zvt_trackmanager::track_count; ++i) {
        zvt_track* track = global_trackmanager->get_track(i).get();
        glActiveTexture(GL_TEXTURE0 + GLenum(i));
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, track ? track->get_texture() : zvt_texturepool::black_texture());
        program.set_track_uniforms(unsigned(i), i, track ? track->get_value() : 0.0f);
        units = unsigned(i) + 1;
    }
    glActiveTexture(GL_TEXTURE0);
    zvt_rendertarget::project(-0.5, 0.5, -0.5, 0.5);
    const float opacity = render.slider_value_in_range();
    glColor4f(opacity, opacity, opacity, 1.0f);
    draw_mixing_quad(render, units);
    for (unsigned unit = units; unit-- > 0;) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    glMatrixMode(GL_MODELVIEW);
    glUseProgram(0);
    mixed_last = next;
    output_texture = mixed[next].get();
    return wxString();
}

// The output transform: translation, then the rotation in the picture's
// proportions, the scale and the horizontal-versus-vertical scale.
void zvt_framepipeline::draw_mixing_quad(const zvt_render& render, unsigned units) const {
    const float aspect = context.picture_aspect();
    const float k = render.get_scale();
    const float f = render.get_scalexy_factor();
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(render.get_translation_x(), render.get_translation_y(), 0.0f);
    glScalef(1.0f / aspect, 1.0f, 1.0f);
    glRotatef(render.get_rotation(), 0.0f, 0.0f, 1.0f);
    glScalef(aspect, 1.0f, 1.0f);
    glScalef(k, k, 1.0f);
    glScalef(1.0f / f, f, 1.0f);
    const float corners[4][4] = {
        {-0.5f, -0.5f, 0, 0}, {0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 1}, {-0.5f, 0.5f, 0, 1}};
    glBegin(GL_QUADS);
    for (const auto& corner : corners) {
        for (unsigned unit = 0; unit < units; ++unit)
            glMultiTexCoord2d(GL_TEXTURE0 + unit, corner[2] * context.s, corner[3] * context.t);
        glVertex2f(corner[0], corner[1]);
    }
    glEnd();
    glPopMatrix();
}

wxString zvt_framepipeline::apply_output_effect(zvt_render& render) {
    const wxString& effect = render.get_output_effect_name();
    if (effect == zvt_render::no_effect || !global_effectmanager)
        return wxString();
    const zvt_rendertarget target;
    // Into the texture the mix did not draw: it held the last output, which
    // the output window has shown by now.
    const GLuint into = mixed[mixed_last ^ 1u].get();
    const int result = global_effectmanager->renderWithFx(
        nullptr, output_texture, effect, zvt_wptr<zvt_widget>(&render), context.render_width,
        context.render_height, {context.render_width, context.render_height}, into);
    // An effect that cannot be used or did not draw leaves the mixed
    // picture rather than no picture at all.
    if (result == zvt_effectmanager::no_effect || GLuint(result) == zvt_texturepool::black_texture())
        return "Output effect " + effect + " gave no picture; the output is the mixed picture";
    output_texture = GLuint(result);
    return wxString();
}

// A clip that began to show the loopback since the last paint renders
// before this paint's copy: it gets the last output, as it would have had
// the copy been made all along.
void zvt_framepipeline::catch_up_loopback() {
    if (context.loopback_open && !loopback && output_texture != 0 && zvt_loopbacksource::is_shown())
        run_stage(t_stage::loopback, [&] { return copy_to_loopback(); });
}

// Nobody is shown an old copy either.
void zvt_framepipeline::refresh_loopback() {
    if (zvt_loopbacksource::is_shown())
        run_stage(t_stage::loopback, [&] { return copy_to_loopback(); });
    else
        loopback.reset();
}

wxString zvt_framepipeline::copy_to_loopback() {
    const zvt_rendertarget target;
    if (!loopback)
        loopback = zvt_texturepool::make_owned_texture(virtual_width, virtual_height,
                                                       zvt_texturepool::mode_plain, GL_RGBA);
    draw_into(framebuffer(), loopback.get(), virtual_width, virtual_height);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    zvt_rendertarget::project(0.0, 1.0, 0.0, 1.0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_textured_rect(output_texture, 0.0f, 0.0f, 1.0f, 1.0f, context.s, context.t);
    return wxString();
}

// The render resolution's part of the output texture, upright: texture rows
// and bitmap rows both run bottom-up.
wxString zvt_framepipeline::write_screenshot(const wxString& path) {
    // FreeImage opens the path itself: a pipe there would hold the render.
    wxString reason;
    if (zvt_regularfile::is_special(path, reason))
        return "Screenshot could not be written: " + reason;
    const int rw = context.render_width;
    const int rh = context.render_height;
    int width = 0;
    int height = 0;
    const std::vector<unsigned char> pixels = read_texture_pixels(output_texture, GL_BGR, width, height);
    const zvt_bitmap_ptr bitmap{
        width >= rw && height >= rh && rw > 0 && rh > 0 ? FreeImage_Allocate(rw, rh, 24) : nullptr};
    const zvt_memory_ptr encoded{bitmap ? FreeImage_OpenMemory() : nullptr};
    if (!encoded)
        return "Screenshot could not be written: " + path + ": there is no picture to write";
    for (int y = 0; y < rh; ++y)
        std::copy_n(pixels.data() + std::size_t(y) * std::size_t(width) * 3, std::size_t(rw) * 3,
                    FreeImage_GetScanLine(bitmap.get(), y));
    BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!FreeImage_SaveToMemory(FIF_JPEG, bitmap.get(), encoded.get(), JPEG_DEFAULT) ||
        !FreeImage_AcquireMemory(encoded.get(), &bytes, &size))
        return "Screenshot could not be written: " + path + ": the picture could not be encoded";
    return write_bytes(path, bytes, size, reason)
               ? wxString()
               : "Screenshot could not be written: " + path + ": " + reason;
}
