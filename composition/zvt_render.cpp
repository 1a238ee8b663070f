/*
 * Builds the render widget's controls and answers their commands, reads the transform from their
 * slider levels, and builds the output program from the wipe mode each track selects. on_command
 * writes output_effect and preview_effect, and the drawing code reads them. compile records the
 * modes it built with in built_modes, which is_program_out_of_date compares with the tracks'
 * current selections. draw runs the frame pipeline first. It then draws the panel, the effect
 * parameters, the controls, the letter-boxed output and the effect preview in that order, each
 * layered in z above the one before. A screenshot request is stored and handed out once.
 */
#include "composition/zvt_render.h"

#include "composition/zvt_framecontext.h"
#include "composition/zvt_framepipeline.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_errorreport.h"
#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"
#include "effects/zvt_effectmanager.h"
#include "gl/zvt_rendertarget.h"
#include "effects/zvt_wipemodes.h"
#include "widgets/zvt_skin.h"
#include "widgets/zvt_textcache.h"

#include <osc/OscReceivedElements.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

const char* const zvt_render::no_effect = "0-No-Effect";

namespace {

// The Scale slider's normalised value for a factor of 1: 0.05 to the fifth
// root, in single precision.
const float unit_scale_value = float(std::pow(0.05, 0.2));

// Width over height of the render picture the last frame was made at, which
// every view of the output keeps: the output window, the panel and the
// rotation alike.
float picture_aspect() {
    return zvt_framecontext::last_paint().picture_aspect();
}

} // namespace

// The output effect starts as no_effect, so panel_height and get_effect_parameter ask the effect
// manager about that name until a release on the choice picks another.
zvt_render::zvt_render() : output_effect(no_effect) {
    set_helptext(_("render: output preview window"));
    set_up_control(effect_choice, "effect", "/zvt/render/effect", CONTROL_EFFECT);
    set_up_control(opacity_slider, "Opacity", "/zvt/render/opacity", CONTROL_OPACITY);
    opacity_slider.set_range(0.0, 1.0);
    set_up_control(scale_slider, "Scale", "/zvt/render/scale", CONTROL_SCALE);
    scale_slider.set_range(0.0, 1.0);
    set_up_control(scalexy_slider, "ScaleXY", "/zvt/render/scalexy", CONTROL_SCALEXY);
    scalexy_slider.set_range(0.0, 1.0);
    set_up_control(translationx_slider, "TranslationX", "/zvt/render/translationx", CONTROL_TRANSLATIONX);
    translationx_slider.set_range(-1.0, 1.0);
    set_up_control(translationy_slider, "TranslationY", "/zvt/render/translationy", CONTROL_TRANSLATIONY);
    translationy_slider.set_range(-1.0, 1.0);
    set_up_control(rotation_slider, "Rotation", "/zvt/render/rotation", CONTROL_ROTATION);
    rotation_slider.set_range(0.0, 360.0);
    set_up_control(reset_button, "Reset", "/zvt/render/reset", CONTROL_RESET);
    for (zvt_slider* slider : {&scale_slider, &scalexy_slider, &opacity_slider, &rotation_slider,
                               &translationx_slider, &translationy_slider}) {
        // The active box is set through set_rect, which sets the box too.
        const t_widget_extents box = slider->get_bbox();
        // Each slider's active box becomes 1 wide and 2 high in its own units, and its saved box
        // is put back next.
        slider->set_rect(0.0f, 0.0f, 1.0f, 2.0f);
        slider->set_bbox(box.x1, box.y1, box.x2, box.y2);
    }
    reset_transform();
    // The field starts bound to Rotation; a press on a slider listed in on_command's table binds
    // it to that slider instead.
    value_field.bind(zvt_wptr<zvt_widget>(&rotation_slider));
    value_field.set_x2(7.0f);
    // Given its items before its command target, the choice selects the
    // first item without changing the output effect.
    if (global_effectmanager)
        effect_choice.set_items(global_effectmanager->get_names());
    effect_choice.set_command_target(zvt_wptr<zvt_widget>(this), CONTROL_EFFECT);
    // A wipe mode file that cannot be read is reported but does not stop construction.
    load_wipe_modes();
}

zvt_render::~zvt_render() {
    if (global_effectmanager)
        global_effectmanager->remove_user(zvt_wptr<zvt_widget>(this));
}

// The choice gets its command target only after its items (see the constructor).
void zvt_render::set_up_control(zvt_widget& control, const wxString& help, const wxString& address, int id) {
    // The help text is the child's caption and the receiver address is its name.
    add_child(help, control);
    control.set_name(address);
    if (&control != &effect_choice)
        control.set_command_target(zvt_wptr<zvt_widget>(this), id);
}

// ---- controls ----

void zvt_render::on_command(t_command command) {
    const int kind = int(command.kind);
    switch (int(command.command_id)) {
    case CONTROL_RESET:
        if (kind == int(zvt_mousekind::release))
            reset_transform();
        return;
    // A release makes the chosen effect the output. A move over a caption other than the output
    // previews that effect, while a move over the output's own caption leaves the last preview as
    // it is. other_in_use clears the preview.
    case CONTROL_EFFECT:
        if (kind == int(zvt_mousekind::release))
            output_effect = effect_choice.get_selection();
        else if (kind == int(zvt_mousekind::move) && effect_choice.get_caption() != output_effect)
            preview_effect = effect_choice.get_caption();
        else if (kind == int(zvt_mousekind::other_in_use))
            preview_effect.clear();
        return;
    default:
        break;
    }
    // Only a press rebinds the value field; releases and drags on the sliders end here.
    if (kind != int(zvt_mousekind::press))
        return;
    // Indexed by command id. Id 0, Reset (1) and Effect (7) have no slider, and ids outside the
    // table are ignored by the check below. For example, id 5 (CONTROL_SCALE) binds the Scale
    // slider.
    zvt_slider* const bound[] = {
        nullptr,       nullptr,         &opacity_slider, &translationx_slider, &translationy_slider,
        &scale_slider, &scalexy_slider, nullptr,         &rotation_slider};
    const int id = int(command.command_id);
    if (id >= 0 && id < int(std::size(bound)) && bound[id])
        value_field.bind(zvt_wptr<zvt_widget>(bound[id]));
}

bool zvt_render::receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) {
    // When a message id is given, the first argument carries it and is skipped. With an id, ("x",
    // "Preview") still asks for a preview.
    osc::ReceivedMessageArgumentIterator arg = message.ArgumentsBegin();
    if (!message_id.empty() && arg != message.ArgumentsEnd())
        ++arg;
    if (arg != message.ArgumentsEnd() && arg->IsString() &&
        wxString(arg->AsStringUnchecked()).CmpNoCase("preview") == 0) {
        // The output was made at the last paint's render size.
        const zvt_framecontext frame = zvt_framecontext::last_paint();
        // The crop (s, t) is the lower-left part of the output texture that the last paint's
        // picture fills.
        send_preview(message, message_id, frame.s, frame.t);
        return true;
    }
    return zvt_widget::receive_osc(message, message_id);
}

void zvt_render::set_value(float v) {
    // NaN and infinities change neither the widget nor the slider.
    if (!std::isfinite(v))
        return;
    const float clamped = CLAMP(v, 0.0f, 1.0f);
    zvt_widget::set_value(clamped);
    // The qualified call skips any set_value override the slider has and goes straight to
    // zvt_widget's.
    opacity_slider.zvt_widget::set_value(clamped);
}

float zvt_render::get_scale() const {
    const float level = scale_slider.get_value();
    // The level to the fifth power is clamped to 0.001..1, then multiplied by 20. Level 0 gives
    // 0.02 and level 1 gives 20. unit_scale_value raised to the fifth is 0.05, which gives exactly
    // 1.
    return std::min(std::max(level * level * level * level * level, 0.001f), 1.0f) * 20.0f;
}

void zvt_render::reset_transform() {
    // Translation 0.5 maps to 2 × 0.5 − 1 = 0, ScaleXY 0.5 to a factor of 1, and the Scale value
    // to a factor of 1.
    const std::pair<zvt_slider*, float> resets[] = {
        {&rotation_slider, 0.0f}, {&translationy_slider, 0.5f},      {&translationx_slider, 0.5f},
        {&opacity_slider, 1.0f},  {&scale_slider, unit_scale_value}, {&scalexy_slider, 0.5f}};
    for (const auto& reset : resets) {
        const float v = CLAMP(reset.second, 0.0f, 1.0f);
        // Through zvt_widget's own set_value and store_value, so no slider override runs and no
        // command is sent.
        reset.first->zvt_widget::set_value(v);
        reset.first->zvt_widget::store_value(v);
    }
}

zvt_wptr<zvt_widget> zvt_render::get_effect_parameter(int n) const {
    if (!global_effectmanager)
        return zvt_wptr<zvt_widget>();
    // The manager looks the parameter up by effect name and by this widget. const_cast is needed
    // because it takes a non-const widget pointer.
    return global_effectmanager->get_parameter(output_effect,
                                               zvt_wptr<zvt_widget>(const_cast<zvt_render*>(this)), n);
}

// ---- wipe modes and the output program ----

void zvt_render::load_wipe_modes() {
    zvt_wipemodes modes;
    wxString error;
    if (!modes.load(zvt_wipemodes::default_path(), error))
        report_error("Wipe modes file corrupt, please re-install: " + error);
    // The names and code are taken from modes even after a failed load.
    wipe_mode_names = modes.get_names();
    wipe_mode_code = modes.get_code();
}

// For example, with 3 names and index 5 on track 0, it reports "Track 1 asks for wipe mode 6 of 3"
// once and mixes that track with the first name. With no names it returns an empty string.
std::string zvt_render::wipe_mode_of(unsigned track, unsigned index) {
    if (index < wipe_mode_names.size())
        return wipe_mode_names[index];
    // A track mixed with nothing would leave the whole program unbuilt.
    if (!reported_missing_mode) {
        // Set before reporting, so one report covers every later missing mode of this widget.
        reported_missing_mode = true;
        report_error(wxString::Format("Track %u asks for wipe mode %u of %u; it is mixed %s", track + 1,
                                      index + 1, unsigned(wipe_mode_names.size()),
                                      wipe_mode_names.empty() ? wxString("plainly")
                                                              : "with " + wipe_mode_names.front()));
    }
    return wipe_mode_names.empty() ? std::string() : wipe_mode_names.front();
}

std::vector<unsigned> zvt_render::track_modes() {
    std::vector<unsigned> selections;
    // Without a track manager the list is empty; a missing track counts as selection 0.
    const unsigned tracks = global_trackmanager ? unsigned(zvt_trackmanager::track_count) : 0u;
    for (unsigned i = 0; i < tracks; ++i) {
        zvt_track* track = global_trackmanager->get_track(int(i)).get();
        selections.push_back(track ? track->mode_list.get_selection() : 0u);
    }
    return selections;
}

void zvt_render::compile() {
    // The flag is cleared and the modes recorded before the build. Whatever the build does, the
    // program is not built again until a track's mode changes or set_program_out_of_date is
    // called.
    program_out_of_date = false;
    built_modes = track_modes();
    std::vector<std::string> modes;
    for (unsigned i = 0; i < built_modes.size(); ++i)
        modes.push_back(wipe_mode_of(i, built_modes[i]));
    // With no tracks, the previous texts and program stay as they were.
    if (modes.empty())
        return;
    const unsigned tracks = unsigned(modes.size());
    vertex_text = zvt_outputprogram::vertex_text(tracks);
    fragment_text = zvt_outputprogram::fragment_text(wipe_mode_code, modes);
    program.build(vertex_text, fragment_text);
}

// ---- drawing ----

float zvt_render::panel_height() {
    const int parameters =
        global_effectmanager ? global_effectmanager->get_parameter_count(output_effect) : 0;
    // Quarter units for at least three parameter rows plus two. No parameters gives 1.25 and five
    // gives 1.75.
    return float(std::max(3, parameters) + 2) * 0.25f;
}

void zvt_render::draw() {
    if (global_framepipeline)
        global_framepipeline->render_frame(*this);
    const float height = panel_height();
    glPushMatrix();
    draw_panel(height);
    draw_parameters();
    draw_controls();
    // The output quad and the hover preview need both a track manager and a pipeline; the panel
    // and controls are drawn without them.
    if (global_trackmanager && global_framepipeline) {
        const zvt_framecontext& context = global_framepipeline->get_context();
        const GLuint output = global_framepipeline->get_output_texture();
        draw_output_quad(output, height, context.s, context.t, bbox);
        draw_hover_preview(output, context);
    }
    glPopMatrix();
}

GLuint zvt_render::get_output_texture() const {
    return global_framepipeline ? global_framepipeline->get_output_texture() : 0;
}

GLuint zvt_render::get_virtual_texture() const {
    return global_framepipeline ? global_framepipeline->get_virtual_texture() : 0;
}

void zvt_render::draw_panel(float height) {
    // The shader and texturing are turned off so that the plain-coloured rectangles below come out
    // untextured.
    glUseProgram(0);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.2f, 0.2f, 0.2f, 1.0f);
    zvt_widget::draw();
    // Each layer is raised 0.01 in z so it lies above the one before.
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(0.2f, 0.2f, 0.2f, 0.8f);
    draw_rect(GL_POLYGON, bbox.x1, bbox.y1, bbox.x2, bbox.y1 + height);
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(0.9f, 0.9f, 0.9f, 0.1f);
    draw_rect(GL_LINE_LOOP, bbox.x1, bbox.y1, bbox.x2, bbox.y1 + height);
    glTranslatef(0.0f, 0.0f, 0.01f);
    glPushMatrix();
    glTranslatef(bbox.x1, bbox.y1, 1.0f);
    glScalef(0.25f, 0.25f, 1.0f);
    effect_choice.draw();
    glPopMatrix();
}

// An output effect's sliders lie along the panel while they are drawn here.
void zvt_render::draw_parameters() {
    if (!global_effectmanager)
        return;
    glPushMatrix();
    glTranslatef(bbox.x1, bbox.y1 + 0.25f, 0.0f);
    glScalef(0.5f, 0.25f, 1.0f);
    // Each row is 0.25 high and 2.25 wide, and rows step by 1.1 rows. Drawing stops at the first
    // parameter the manager cannot give.
    for (int i = 0; i < global_effectmanager->get_parameter_count(output_effect); ++i) {
        zvt_widget* widget = get_effect_parameter(i).get();
        if (!widget)
            break;
        zvt_slider* slider = widget->get_type() == WT_SLIDER ? dynamic_cast<zvt_slider*>(widget) : nullptr;
        if (slider) {
            slider->set_horizontal(true);
            slider->set_rect(0.0f, 0.0f, 4.5f, 1.0f);
        }
        glColor3f(0.5f, 0.5f, 0.5f);
        widget->draw();
        glRasterPos3f(0.2f, 0.2f, 1.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        draw_text(widget->get_helptext(), 9);
        if (slider)
            slider->set_horizontal(false);
        glTranslatef(0.0f, 1.1f, 0.0f);
    }
    glPopMatrix();
}

void zvt_render::draw_controls() {
    glPushMatrix();
    // A column 2 units in from the right edge. Each slider ends up 0.25 wide and 1 high, with the
    // value field at half that height above it.
    glTranslatef(bbox.x2 - 2.0f, bbox.y1 + 0.25f, 1.0f);
    glScalef(0.25f, 0.5f, 1.0f);
    glTranslatef(1.0f, 0.0f, 0.0f);
    glPushMatrix();
    glScalef(1.0f, 0.5f, 1.0f);
    value_field.draw();
    glPopMatrix();
    glTranslatef(0.0f, 0.5f, 0.0f);
    glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
    for (zvt_slider* slider :
         {&opacity_slider, &translationx_slider, &translationy_slider, &scale_slider, &scalexy_slider}) {
        slider->draw();
        glTranslatef(1.0f, 0.0f, 0.0f);
        glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
    }
    rotation_slider.draw();
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glScalef(1.0f, 0.5f, 1.0f);
    glTranslatef(1.0f, 0.0f, 0.0f);
    reset_button.draw();
    glPopMatrix();

    glPushMatrix();
    glTranslatef(bbox.x2 - 2.0f, bbox.y1, 1.0f);
    // The render sprite takes a strip 2 wide and 0.25 high at the panel's lower-right corner.
    glScalef(2.0f, 0.25f, 1.0f);
    draw_render_sprite();
    glPopMatrix();
}

void zvt_render::draw_hover_preview(GLuint output, const zvt_framecontext& frame) {
    const double s = frame.s;
    const double t = frame.t;
    // The z lift stays in place even when nothing is drawn below.
    glTranslatef(0.0f, 0.0f, 2.0f);
    if (preview_effect.empty() || !global_effectmanager)
        return;
    int preview = zvt_effectmanager::no_effect;
    {
        // The render target exists only while renderWithFx runs and is gone before the preview
        // quad is drawn.
        const zvt_rendertarget target;
        // Passed 256 × s by 256 × t; for example, s = 0.75 and t = 0.5 give 192 by 128.
        preview = global_effectmanager->renderWithFx(nullptr, output, preview_effect,
                                                     zvt_wptr<zvt_widget>(this), 256.0 * s, 256.0 * t,
                                                     {frame.render_width, frame.render_height});
    }
    if (preview == zvt_effectmanager::no_effect)
        return;
    const float x1 = bbox.x1;
    const float y1 = bbox.y1;
    draw_textured_frame(x1 + 0.1f, y1 + 0.4f, x1 + 2.1f, y1 + 1.9f, s, t, GLuint(preview));
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    glRectf(x1 + 0.1f, y1 + 0.4f, x1 + 2.1f, y1 + 0.65f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glRasterPos2f(x1 + 0.2f, y1 + 0.45f);
    draw_text(preview_effect, 9);
}

void zvt_render::draw_output_quad(GLuint texture, float h, double s, double t, const t_widget_extents& rect) {
    const float w = rect.x2 - rect.x1;
    const float ht = rect.y2 - rect.y1;
    // q is height over width. A 16:9 picture gives q = 0.5625 < 1, so the quad takes the full
    // width and w × 0.5625 of height. A square or taller picture is fitted to the height instead.
    const float q = 1.0f / picture_aspect();
    float half_w = 0.0f;
    float half_h = 0.0f;
    if (q < 1.0f) {
        half_w = w / 2.0f;
        half_h = w * q / 2.0f;
    } else {
        half_h = ht / 2.0f;
        half_w = (ht / q) / 2.0f;
    }
    glPushMatrix();
    glTranslatef(rect.x1 + w / 2.0f, rect.y1 + h + (ht - h) / 2.0f, 0.0f);
    const float room = ht - h;
    // Shrinks both axes alike when the quad is taller than the room above the band, so the
    // proportions hold.
    if (2.0f * half_h > room && half_h > 0.0f)
        glScalef(room / (2.0f * half_h), room / (2.0f * half_h), 1.0f);
    glScalef(0.9f, 0.9f, 1.0f);
    draw_textured_frame(-half_w, -half_h, half_w, half_h, s, t, texture);
    glPopMatrix();
}

void zvt_render::draw_textured_frame(float x1, float y1, float x2, float y2, double s, double t,
                                     GLuint texture) {
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_textured_rect(texture, x1, y1, x2, y2, s, t);
    glTranslatef(0.0f, 0.0f, 0.01f);
    glColor3f(0.6f, 0.6f, 0.6f);
    draw_rect(GL_LINE_LOOP, x1, y1, x2, y2);
    // Net z change is zero, so the caller's depth is unchanged.
    glTranslatef(0.0f, 0.0f, -0.02f);
}

void zvt_render::draw_output_picture() const {
    const GLuint output_texture = get_output_texture();
    // Nothing is drawn while the pipeline has no live output texture.
    if (!output_texture || !glIsTexture(output_texture))
        return;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float window_aspect = viewport[3] > 0 ? float(viewport[2]) / float(viewport[3]) : 1.0f;
    // The sizes of the frame that made the output, read once at its paint.
    const zvt_framecontext frame = zvt_framecontext::last_paint();
    const float ratio = frame.picture_aspect() / window_aspect;
    // Bars above and below a wider picture, beside a narrower one.
    const float w = ratio > 1.0f ? 1.0f : ratio;
    const float h = ratio > 1.0f ? 1.0f / ratio : 1.0f;
    const double s = frame.s;
    const double t = frame.t;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_textured_rect(output_texture, (1.0f - w) / 2.0f, (1.0f - h) / 2.0f, (1.0f + w) / 2.0f,
                       (1.0f + h) / 2.0f, s, t);
}

void zvt_render::update_preview() {
    // Always a 128 × 128 square, whatever the picture's proportions. A 0 texture leaves the
    // preview as it was.
    render_into_preview(get_output_texture(), preview_size, preview_size);
}

// ---- screenshots ----

void zvt_render::request_screenshot(const wxString& file_name) {
    screenshot_file_name = file_name;
    screenshot_requested = true;
}

std::optional<wxString> zvt_render::take_screenshot_request(long frame_number) {
    if (!screenshot_requested)
        return std::nullopt;
    // Cleared on taking, so each request yields one path. The name stays stored until the next
    // request replaces it.
    screenshot_requested = false;
    const wxString name = screenshot_file_name.empty()
                              ? wxString::Format("zvt_screenshot_%ld.jpg", frame_number)
                              : screenshot_file_name;
    // The folder is joined with no separator added. For example, an empty name at frame 42 gives
    // folder + "zvt_screenshot_42.jpg".
    return screenshot_folder + name;
}
