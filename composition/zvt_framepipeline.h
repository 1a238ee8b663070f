#pragma once
// One frame of the show, in the order it is made: the output program when a
// track's wipe mode changed, every layer's clip through its passes, every
// track composing its layers, the tracks mixed into the output texture
// under the output transform and opacity, the output effect, the loopback
// copy (the 640 x 480 virtual texture live capture shows, made only while a
// clip shows it) and a pending screenshot. The render widget runs it at the
// start of its draw and shows its output; the output window shows the last
// output.
//
// The program owns one (global_framepipeline), made and released with the
// render widget. It reads the transform, the output effect and the mixing
// program from the render widget it is given. GUI thread; rendering needs
// the canvas context current.

#include <GL/glew.h>

#include "composition/zvt_framecontext.h"
#include "core/zvt_providerlist.h"
#include "gl/zvt_glname.h"
#include "media/zvt_loopbacksource.h"

#include <wx/string.h>

#include <array>
#include <memory>

class FramebufferObject;
class zvt_render;

class zvt_framepipeline : public zvt_loopbacksource {
public:
    static constexpr int virtual_width = 640;
    static constexpr int virtual_height = 480;
    // The stages of a frame, in their order.
    enum class t_stage { program, clips, tracks, mix, output_effect, loopback, screenshot, count };
    static constexpr std::size_t stage_count = std::size_t(t_stage::count);
    // "program", "clips", ... for reports and benchmarks.
    static const char* stage_name(t_stage stage);

    zvt_framepipeline();
    ~zvt_framepipeline() override;
    zvt_framepipeline(const zvt_framepipeline&) = delete;
    zvt_framepipeline& operator=(const zvt_framepipeline&) = delete;

    // Renders this paint's frame with the render widget's controls.
    void render_frame(zvt_render& render);
    // The context of the last frame rendered.
    const zvt_framecontext& get_context() const { return context; }
    // The last frame's output picture: the last mixed picture, or the
    // output effect's picture of it; 0 before the first frame.
    GLuint get_output_texture() const { return output_texture; }
    // 0 until the first frame while "/media/virtual/" "open" is on and a
    // clip shows the loopback source, and again while none does.
    GLuint get_virtual_texture() const override { return loopback.get(); }

    // Milliseconds the stage took in the last frame (0 when it did not run),
    // as the GUI thread spent them handing the work to OpenGL.
    double get_stage_ms(t_stage stage) const { return stage_ms[std::size_t(stage)]; }
    // Stage runs that failed since the pipeline was made. A failure is
    // reported unless the stage failed the same way in its last run.
    long get_failure_count() const { return failure_count; }
    // Shader programs (the output program, the tracks' programs) built in
    // the last frame.
    int get_programs_built() const { return programs_built; }
    // Tracks composed in the last frame: the empty ones are not.
    int get_tracks_composed() const { return tracks_composed; }

private:
    // Each stage answers what went wrong (the report), empty when nothing
    // did. A stage that leaves an OpenGL error has failed too.
    template <class Work> void run_stage(t_stage stage, Work&& work);
    wxString build_program(zvt_render& render);
    // The layers' clips and then the tracks, so every track texture is of
    // this paint.
    static wxString render_clips();
    wxString compose_tracks();
    // The two output textures at the render size, made anew only when it changed.
    void size_outputs();
    // Into the output texture not shown last, which is shown from then on;
    // a mix that fails leaves the last good one.
    wxString mix_tracks(const zvt_render& render);
    void draw_mixing_quad(const zvt_render& render, unsigned units) const;
    wxString apply_output_effect(zvt_render& render);
    // The copy only while a clip shows the loopback source.
    void catch_up_loopback();
    void refresh_loopback();
    wxString copy_to_loopback();
    wxString write_screenshot(const wxString& path);
    FramebufferObject& framebuffer();

    zvt_framecontext context;
    // Made by the first frame, so a pipeline made while no context is
    // current never touches OpenGL.
    std::unique_ptr<FramebufferObject> output_framebuffer;
    // A frame mixes into one while the other still holds the last output,
    // which the output window and the loopback copy may show meanwhile; the
    // output effect then draws into the other, and mixed_last stays on the
    // mixed picture, so a mix that fails keeps the last mixed picture under
    // the effect rather than the effect over its own result.
    zvt_gltexture mixed[2];
    unsigned mixed_last = 0;
    zvt_outputgeometry::t_size mixed_size;
    GLuint output_texture = 0;
    std::array<double, stage_count> stage_ms{};
    // Each stage's failure in its last run, empty when it went well.
    std::array<wxString, stage_count> last_failure;
    long failure_count = 0;
    int programs_built = 0;
    int tracks_composed = 0;
    zvt_gltexture loopback;
    // Declared last: live capture finds the loopback picture here only while
    // the pipeline's members all exist.
    zvt_providerlist<const zvt_loopbacksource>::t_entry loopback_source{zvt_loopbacksource::sources(), *this};
};
