#pragma once
// The output render widget: mixes the tracks into the output picture, with
// its transform controls. One instance, kept in global_render and drawn as a
// top-level widget; the receiver address "/zvt/render" names it.
//
// Every draw first runs the frame pipeline (global_framepipeline), which
// mixes the tracks through the program this widget builds from the wipe
// modes, under this widget's output transform, opacity and output effect,
// and makes the loopback copy and a screenshot asked for here. The widget
// then shows the pipeline's output letter-boxed in the panel. The output
// window shows the output of the previous paint.
//
// The output picture covers the render resolution's part of its texture
// wherever it is drawn, shown or saved, and keeps the render resolution's
// proportions wherever it is shown, also when the output window has others.
// GUI thread; drawing needs the canvas context current.

#include <GL/glew.h>

#include "composition/zvt_previewable.h"
#include "effects/zvt_outputprogram.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_choice2.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_spinctrl.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetresolver.h"

#include <optional>
#include <string>
#include <vector>

struct zvt_framecontext;

class zvt_render : public zvt_widget, public zvt_previewable, public zvt_widgetresolver::t_output_effect {
public:
    // Command ids of the controls.
    enum t_control {
        CONTROL_RESET = 1,
        CONTROL_OPACITY = 2,
        CONTROL_TRANSLATIONX = 3,
        CONTROL_TRANSLATIONY = 4,
        CONTROL_SCALE = 5,
        CONTROL_SCALEXY = 6,
        CONTROL_EFFECT = 7,
        CONTROL_ROTATION = 8,
    };
    // The output effect name that applies no effect.
    static const char* const no_effect;

    // The controls with their receiver addresses, the identity transform,
    // the effect list of the effects manager (when there is one) and the
    // wipe modes.
    zvt_render();
    // The effects manager forgets this widget's parameter sliders.
    ~zvt_render() override;

    zvt_wtype get_type() const override { return WT_RENDER; }

    // ---- controls ----
    void on_command(t_command command) override;
    // "preview" (in any case) answers with the output picture; anything else
    // is the base's: a number or no argument sets the output opacity.
    bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) override;
    // The widget's value and the Opacity slider, clamped to 0..1.
    void set_value(float v) override;
    // The output opacity: the Opacity slider's level.
    float slider_value_in_range() const { return opacity_slider.get_value(); }
    // 20 × the Scale level to the fifth, kept within 0.02 .. 20.
    float get_scale() const;
    // 2 × the ScaleXY level: the picture is narrowed by it and heightened by it.
    float get_scalexy_factor() const { return 2.0f * scalexy_slider.get_value(); }
    // In output units: the output spans -0.5 to 0.5.
    float get_translation_x() const { return 2.0f * translationx_slider.get_value() - 1.0f; }
    float get_translation_y() const { return 2.0f * translationy_slider.get_value() - 1.0f; }
    // Degrees, counter-clockwise.
    float get_rotation() const { return 360.0f * rotation_slider.get_value(); }
    // The identity transform at full opacity, without commands; the value
    // field keeps its binding.
    void reset_transform();
    const wxString& get_output_effect_name() const { return output_effect; }
    const wxString& get_preview_effect_name() const { return preview_effect; }
    // The n-th (0-based) parameter slider of the output effect for this widget.
    zvt_wptr<zvt_widget> get_effect_parameter(int n) const override;

    // ---- wipe modes and the output program ----
    // Reads the bundle's wipe mode file; a file that cannot be read is
    // reported and leaves no modes.
    void load_wipe_modes();
    const std::vector<std::string>& get_wipe_mode_names() const { return wipe_mode_names; }
    // A track's wipe mode changed: the program is built anew at the next draw.
    void set_program_out_of_date() { program_out_of_date = true; }
    // Also when a track's wipe mode differs from the one the program was
    // built with, however often and by whom it was changed since: a remote
    // peer may set it many times between two paints, and the program is
    // then built once, for the last.
    bool is_program_out_of_date() const { return program_out_of_date || track_modes() != built_modes; }
    // Builds the program for the tracks' current wipe modes. A mode index
    // past the names is mixed with the first mode (plainly without any
    // mode), and reported the first time.
    void compile();
    const std::string& get_fragment_text() const { return fragment_text; }
    const std::string& get_vertex_text() const { return vertex_text; }
    // No program (0) before the first build and after a failed one.
    const zvt_outputprogram& get_program() const { return program; }

    // ---- drawing ----
    // The frame pipeline, then the panel and the output; see the class comment.
    void draw() override;
    void update_preview() override;
    // The texture letter-boxed to the render picture's proportions in the
    // rectangle, above a band of height h at its bottom, at 0.9 of the
    // largest such quad (only the height is fitted); (s, t) is the
    // picture's part of the texture.
    // Tracks show their pictures through it as well.
    static void draw_output_quad(GLuint texture, float h, double s, double t, const t_widget_extents& rect);
    // A textured quad with a thin grey outline.
    static void draw_textured_frame(float x1, float y1, float x2, float y2, double s, double t,
                                    GLuint texture);
    // The last output picture letter-boxed into the unit square of the
    // current projection, in the render picture's proportions against the
    // viewport's, for the output window; nothing before the first draw.
    void draw_output_picture() const;
    // The pipeline's last output; 0 without a pipeline or before its first frame.
    GLuint get_output_texture() const;
    // The pipeline's loopback picture: 0 until the first draw while
    // "/media/virtual/" "open" is on and a clip shows the loopback source.
    GLuint get_virtual_texture() const;

    // ---- screenshots ----
    // Written at the next draw while "/media/virtual/" "open" is on; an
    // empty name takes "zvt_screenshot_" + the frame counter + ".jpg".
    void request_screenshot(const wxString& file_name);
    bool is_screenshot_requested() const { return screenshot_requested; }
    // Put before the file name as it stands.
    void set_screenshot_folder(const wxString& folder) { screenshot_folder = folder; }
    const wxString& get_screenshot_folder() const { return screenshot_folder; }
    // The path of the screenshot asked for (the folder followed by the file
    // name, the frame number standing in for an empty one), which is served
    // with this; nothing while none is asked for.
    std::optional<wxString> take_screenshot_request(long frame_number);

    zvt_slider scale_slider;
    zvt_slider scalexy_slider;
    zvt_slider opacity_slider;
    zvt_slider rotation_slider;
    zvt_slider translationx_slider;
    zvt_slider translationy_slider;
    zvt_button reset_button;
    zvt_spinctrl value_field;
    zvt_choice2 effect_choice;

private:
    void set_up_control(zvt_widget& control, const wxString& help, const wxString& address, int id);
    // Each track's wipe mode selection, in the track manager's order.
    static std::vector<unsigned> track_modes();
    // The wipe mode name track i is mixed with.
    std::string wipe_mode_of(unsigned track, unsigned index);
    float panel_height();
    void draw_panel(float height);
    void draw_parameters();
    void draw_controls();
    void draw_hover_preview(GLuint output, const zvt_framecontext& frame);

    std::vector<std::string> wipe_mode_names;
    std::string wipe_mode_code;
    bool program_out_of_date = true;
    std::vector<unsigned> built_modes;
    bool reported_missing_mode = false;
    wxString output_effect;
    wxString preview_effect;
    bool screenshot_requested = false;
    wxString screenshot_file_name;
    wxString screenshot_folder;
    zvt_outputprogram program;
    std::string fragment_text;
    std::string vertex_text;
    // Declared last: the address "/zvt/render" names the render widget only while all its
    // members exist.
    zvt_providerlist<zvt_widget>::t_entry resolver_root{
        zvt_widgetresolver::roots(zvt_widgetresolver::t_root::render), *this};
};
