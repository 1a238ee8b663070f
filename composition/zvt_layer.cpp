/*
 * A layer shows one clip in a track: it keeps a two-way link with the clip and a link to its
 * track, and holds six transform sliders, the blend mode list, the scale and repeat mode buttons,
 * the chain choice and two pivot handles. bind_transformed_texture turns those values into a
 * texture matrix over the clip's picture for whoever composes the track, while draw paints the
 * layer's editor row with that picture. Changes that alter the composition reach the track manager
 * through mark_track_changed. Saving and loading walk one shared table of sliders.
 */
#include "composition/zvt_layer.h"

#include "clips/zvt_clip.h"
#include "composition/zvt_editor.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "gl/glscissorfence.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_operatorwork.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"
#include "effects/zvt_effectmanager.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_globalmediacache.h"
#include "gl/zvt_texturepool.h"
#include "widgets/t_value_animation.h"
#include "widgets/zvt_skin.h"
#include "widgets/zvt_textcache.h"
#include "widgets/zvt_widgetregistry.h"

#include <osc/OscReceivedElements.h>
#include <tinyxml.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>

namespace {

// The scale slider's value for a scale factor of 1: 0.05^0.2.
const float scale_default = std::pow(0.05f, 0.2f);

// The smallest power of two that holds n; 1 for n up to 1.
int next_pow2(int n) {
    // Doubles from 1 until it reaches n, so 600 gives 1024 and 512 stays 512.
    int power = 1;
    while (power < n)
        power *= 2;
    return power;
}

// Each part of the row lies a little nearer the viewer than the one before.
void step_forward() {
    // The steps add up within the matrix draw() pushes and are undone when it pops.
    glTranslatef(0.0f, 0.0f, 0.01f);
}

// A control of the row, drawn without moving what follows.
void draw_control(zvt_widget& control, float grey) {
    glColor4f(grey, grey, grey, 1.0f);
    glPushMatrix();
    control.draw();
    glPopMatrix();
}

// An effect of the chain that could not be used leaves no texture name but
// -33; black stands in for it.
GLuint shown_texture(const zvt_clip& clip) {
    const int name = clip.get_output_texture();
    // Any other value, 0 included, is used as a GL texture name as it is.
    return name == zvt_effectmanager::no_effect ? zvt_texturepool::black_texture() : GLuint(name);
}

// Widget ids in documents are six digits, zero padded.
std::string id_text(int id) {
    char text[16];
    // A precision of six pads with zeros, so 42 gives "000042"; larger ids keep all their digits.
    std::snprintf(text, sizeof text, "%.6d", id);
    return text;
}

// The element a control child of "Layer" holds; null when the child or its
// element is missing.
const TiXmlElement* control_element(const TiXmlElement& layer, const char* child) {
    // The slider's own XML lies one level down, under the named child.
    const TiXmlElement* holder = layer.FirstChildElement(child);
    return holder ? holder->FirstChildElement() : nullptr;
}

std::optional<int> int_attribute(const TiXmlElement& element, const char* name) {
    // Callers treat an empty result as an absent attribute and keep the current value.
    return zvt_numbertext::to_int(element.Attribute(name));
}

wxArrayString item_list(std::initializer_list<wxString> items) {
    wxArrayString list;
    for (const wxString& item : items)
        list.Add(item);
    return list;
}

} // namespace

// The controls must exist before reset_transform sets their values and before last_mode reads the
// mode list.
zvt_layer::zvt_layer() {
    Singleton<zvt_config>::scoped store;
    keep_undo_history(*this);
    set_helptext(_("layer - to remove, drag to deletion area"));
    set_rect(0.0f, 0.0f, 4.0f, 3.0f);
    build_controls();
    // Taken after build_controls, so draw() reacts only to later changes of the mode.
    last_mode = int(mode_list.get_selection());
    reset_transform();
}

// Unlinking here keeps the clip and the track from holding a link to a layer that is gone.
zvt_layer::~zvt_layer() {
    if (zvt_clip* playing = clip.get())
        playing->set_layer_link(zvt_wptr<zvt_layer>(this), false);
    update_preload_template();
    if (zvt_track* owner = track.get())
        owner->set_transform_set_member(zvt_wptr<zvt_layer>(this), false);
}

void zvt_layer::build_controls() {
    add_transform_slider(opacity_slider, "Opacity", SLIDER_OPACITY, 0.0, 1.0);
    add_transform_slider(scale_slider, "Scale", SLIDER_SCALE, 0.0, 1.0);
    add_transform_slider(scalexy_slider, "ScaleXY", SLIDER_SCALEXY, 0.0, 1.0);
    add_transform_slider(translationx_slider, "TranslationX", SLIDER_TRANSLATION_X, -1.0, 1.0);
    add_transform_slider(translationy_slider, "TranslationY", SLIDER_TRANSLATION_Y, -1.0, 1.0);
    add_transform_slider(rotation_slider, "Rotation", SLIDER_ROTATION, 0.0, 360.0);

    const zvt_wptr<zvt_widget> self(this);
    // Without a track manager the mode list has no entries.
    mode_list.element_count = global_trackmanager ? unsigned(global_trackmanager->get_mode_count()) : 0;
    mode_list.set_command_target(self, CONTROL_MODE);
    add_child("Mode", mode_list);

    scalemode_button.set_items(item_list({_("fill"), _("aspect"), _("1:1")}));
    add_child("ScaleMode", scalemode_button);
    chain_choice.set_command_target(self, CONTROL_CHAIN);
    add_child("Chain", chain_choice);
    reset_button.set_command_target(self, CONTROL_RESET);
    add_child("Reset", reset_button);
    repeatmode_button.set_items(item_list({_("no repeat"), _("x repeat"), _("y repeat"), _("xy repeat")}));
    add_child("RepeatMode", repeatmode_button);

    value_field.set_x2(7.0f);
    // The value field starts on rotation; on_command rebinds it to whichever transform slider is
    // pressed.
    value_field.bind(zvt_wptr<zvt_widget>(&rotation_slider));
    delete_button.set_command_target(self, CONTROL_DELETE);
    pivot_right.set_command_target(self, CONTROL_PIVOT_RIGHT);
    // Eighth-unit handles: the right pivot's box lies to the left of its position, the left
    // pivot's to the right.
    pivot_right.set_rect(-0.125f, -0.125f, 0.0f, 0.0f);
    pivot_left.set_command_target(self, CONTROL_PIVOT_LEFT);
    pivot_left.set_rect(0.0f, -0.125f, 0.125f, 0.0f);
}

// The display range is what the layer's value field shows for the slider.
void zvt_layer::add_transform_slider(zvt_layerslider& slider, const wxString& name, t_slider_id id, double lo,
                                     double hi) {
    slider.set_command_target(zvt_wptr<zvt_widget>(this), id);
    slider.set_range(lo, hi);
    add_child(name, slider);
}

void zvt_layer::set_clip(const zvt_wptr<zvt_clip>& next) {
    // The track manager is told after the link changes, so its next composition sees the new clip.
    link_clip(next);
    mark_track_changed();
}

// The clip the layer plays already keeps its link: letting go of it first
// would hand it to the editor's release list as the last layer left.
void zvt_layer::link_clip(const zvt_wptr<zvt_clip>& next) {
    const zvt_wptr<zvt_layer> self(this);
    // Only a different clip is unlinked; passing an empty link unlinks the old clip and links
    // none.
    if (zvt_clip* previous = clip.get(); previous && previous != next.get())
        previous->set_layer_link(self, false);
    if (zvt_clip* linked = next.get())
        linked->set_layer_link(self, true);
    clip = next;
}

void zvt_layer::set_track(const zvt_wptr<zvt_track>& track_link) {
    track = track_link;
    for (zvt_layerslider* slider : {&opacity_slider, &scale_slider, &scalexy_slider, &translationx_slider,
                                    &translationy_slider, &rotation_slider})
        slider->set_track(track_link);
}

void zvt_layer::mark_track_changed() const {
    // Does nothing without a track manager; an empty track link is passed on as it is.
    if (global_trackmanager)
        global_trackmanager->mark_track_changed(track);
}

// Null for every command that is not a transform slider, so on_command rebinds the value field
// only for sliders.
zvt_layerslider* zvt_layer::transform_slider(int command_id) {
    switch (command_id) {
    case SLIDER_OPACITY:
        return &opacity_slider;
    case SLIDER_TRANSLATION_X:
        return &translationx_slider;
    case SLIDER_TRANSLATION_Y:
        return &translationy_slider;
    case SLIDER_SCALE:
        return &scale_slider;
    case SLIDER_SCALEXY:
        return &scalexy_slider;
    case SLIDER_ROTATION:
        return &rotation_slider;
    default:
        return nullptr;
    }
}

float zvt_layer::get_opacity() const {
    return opacity_slider.get_value();
}

float zvt_layer::get_scale_factor() const {
    // The slider value to the fifth power, clamped and times 20, spans 0.02 to 20; scale_default
    // gives 0.05 times 20, a factor of 1, and 1 gives 20.
    return CLAMP(std::pow(scale_slider.get_value(), 5.0f), 0.001f, 1.0f) * 20.0f;
}

float zvt_layer::get_ratio() const {
    // A slider value of 0.5, the reset value, gives a ratio of 1.
    return 2.0f * scalexy_slider.get_value();
}

float zvt_layer::get_rotation_degrees() const {
    // A value of 0.5 gives 0 degrees; 0 and 1 give -180 and 180.
    return rotation_slider.get_value() * 360.0f - 180.0f;
}

float zvt_layer::get_translation_x() const {
    // 0.5 is centred; 0 and 1 give -1 and 1.
    return translationx_slider.get_value() * 2.0f - 1.0f;
}

float zvt_layer::get_translation_y() const {
    return translationy_slider.get_value() * 2.0f - 1.0f;
}

int zvt_layer::get_blend_mode() const {
    // The blend mode is the mode list's selected index, which mode names are also looked up by.
    return int(mode_list.get_selection());
}

bool zvt_layer::bind_transformed_texture(const zvt_framecontext& frame) {
    // Returns false with nothing bound while there is no clip or the clip has no media;
    // bind_texture_or_black then binds black instead.
    zvt_clip* playing = clip.get();
    const zvt_cached_media* media = playing ? playing->get_media() : nullptr;
    if (!media)
        return false;
    glBindTexture(GL_TEXTURE_2D, shown_texture(*playing));
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Each axis repeats when the mode has its REPEAT_X or REPEAT_Y bit and clamps to the edge
    // otherwise; any other mode leaves the texture's wrap settings unchanged.
    switch (get_repeat_mode()) {
    case REPEAT_NONE:
    case REPEAT_X:
    case REPEAT_Y:
    case REPEAT_XY: {
        const unsigned mode = get_repeat_mode();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode & REPEAT_X ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode & REPEAT_Y ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        break;
    }
    default:
        break;
    }

    const float mw = float(media->get_width());
    const float mh = float(media->get_height());
    const float sx = media->get_tex_s();
    const float sy = media->get_tex_t();
    const int rw = frame.render_width;
    const int rh = frame.render_height;
    const float pw = float(next_pow2(rw));
    const float ph = float(next_pow2(rh));
    GLint tw = 0;
    GLint th = 0;
    // The size is of level 0 of the texture just bound, which kx and ky relate to the render size
    // rounded up to a power of two.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    // A texture GL cannot measure stands in at the render size.
    const float kx = tw > 0 ? pw / float(tw) : 1.0f;
    const float ky = th > 0 ? ph / float(th) : 1.0f;
    // A preload clip's small view renders at a reduced width of at most 512.
    float reduced_w = float(rw);
    float reduced_h = float(rh);
    // For a render width of 1920 the divisor doubles to 4, giving 480; for 1024 it stops at 2,
    // giving 512; at 512 or less it stays 1.
    if (playing->get_type() == WT_PRELOADCLIP && !playing->renders_full_size()) {
        int t = 1;
        if (rw > 512)
            for (t = 2; rw / t > 512; t *= 2) {
            }
        reduced_w = float(rw / t);
        reduced_h = float(rh / t);
    }
    // The centre of the texture's used part, around which rotation and scaling happen.
    const float cx = 0.5f * sx / kx;
    const float cy = 0.5f * sy / ky;
    const float q = get_ratio();
    const float d = get_scale_factor();

    // Texture coordinates meet these steps in reverse order of the calls: shifted by the
    // translation, centred for the reduced size, moved to the centre, scaled by scale mode, factor
    // and ratio, then rotated between the kx, ky scalings and moved back.
    glScalef(kx, ky, 1.0f);
    glTranslatef(cx, cy, 0.0f);
    glScalef(1.0f / kx, 1.0f / ky, 1.0f);
    glRotatef(get_rotation_degrees(), 0.0f, 0.0f, 1.0f);
    glScalef(kx, ky, 1.0f);
    glScalef(1.0f / q, q, 1.0f);
    glScalef(d, d, 1.0f);
    apply_scale_mode(mw, mh, reduced_w, reduced_h, frame);
    glTranslatef(-cx, -cy, 0.0f);
    // Half the gap between reduced and media size, in power-of-two units: a reduced width of 640,
    // media of 320 and pw of 1024 shift by -160/1024.
    glTranslatef(-((reduced_w - mw) / 2.0f) / pw, -((reduced_h - mh) / 2.0f) / ph, 0.0f);
    // The translation moves by up to the whole used texture extent, sx or sy, either way.
    glTranslatef(sx * get_translation_x(), sy * get_translation_y(), 0.0f);
    // The texture matrix stays set for later textured drawing until someone resets it, as
    // draw_picture does.
    glMatrixMode(GL_MODELVIEW);
    return true;
}

bool zvt_layer::bind_texture_or_black(const zvt_framecontext& frame) {
    if (bind_transformed_texture(frame))
        return true;
    // Black with an identity texture matrix, so the caller can still draw its quad; the false
    // result tells it the clip showed nothing.
    glBindTexture(GL_TEXTURE_2D, zvt_texturepool::black_texture());
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return false;
}

void zvt_layer::apply_scale_mode(float mw, float mh, float rw, float rh, const zvt_framecontext& frame) {
    // Fill scales by media over render size, so 320 x 240 in 640 x 480 gives 0.5 on each axis.
    // Aspect uses one factor: a 16:9 output over 4:3 media gives ar 1.33, above 1, so the height
    // ratio. Other modes add no scale.
    switch (get_scale_mode()) {
    case SCALE_FILL:
        glScalef(mw / rw, mh / rh, 1.0f);
        break;
    case SCALE_ASPECT: {
        const float ar = (float(frame.output_width) / float(frame.output_height)) / (mw / mh);
        const float f = ar > 1.0f ? mh / rh : mw / rw;
        glScalef(f, f, 1.0f);
        break;
    }
    default:
        break;
    }
}

void zvt_layer::render_clip() {
    // An empty layer renders nothing.
    if (zvt_clip* playing = clip.get())
        playing->render_frame();
}

void zvt_layer::reset_transform() {
    rotation_slider.set_value(0.5f);
    translationy_slider.set_value(0.5f);
    translationx_slider.set_value(0.5f);
    opacity_slider.set_value(1.0f);
    scale_slider.set_value(scale_default);
    scalexy_slider.set_value(0.5f);
    // Chain choice 0 takes the layer out of its track's transform set at the next command, which
    // tests it against 0.5.
    mode_list.set_value(0.0f);
    chain_choice.set_value(0.0f);
    rotation_slider.store_value(0.5f);
    translationy_slider.store_value(0.5f);
    translationx_slider.store_value(0.5f);
    opacity_slider.store_value(1.0f);
    scale_slider.store_value(scale_default);
    scalexy_slider.store_value(0.5f);
    Singleton<zvt_config>::scoped store;
    // The scale and repeat modes come from the settings, with negative values taken as 0.
    scalemode_button.set_index(unsigned(std::max(0, store->get_int("/windows/misc/", "scalemode", 0))));
    repeatmode_button.set_index(unsigned(std::max(0, store->get_int("/windows/misc/", "repeatmode", 0))));
    // Pivots follow the new values before store_state records them.
    place_pivots(true, true);
    store_state();
}

void zvt_layer::copy_settings_from(zvt_layer& source) {
    // Transform, mode list and both mode buttons are copied; the chain choice is not, and opacity
    // comes from the source's given_opacity.
    rotation_slider.set_value(source.rotation_slider.get_value());
    translationy_slider.set_value(source.translationy_slider.get_value());
    translationx_slider.set_value(source.translationx_slider.get_value());
    opacity_slider.set_value(source.given_opacity());
    scale_slider.set_value(source.scale_slider.get_value());
    scalexy_slider.set_value(source.scalexy_slider.get_value());
    mode_list.select(int(source.mode_list.get_selection()));
    scalemode_button.set_index(source.get_scale_mode());
    repeatmode_button.set_index(source.get_repeat_mode());
    place_pivots(true, true);
    store_state();
}

void zvt_layer::start_default_fade_in() {
    Singleton<zvt_config>::scoped store;
    const int duration = store->get_int("/windows/misc/", "layer_default_fadein", 1000);
    // The default is 1000 ms; 100 ms or less means no fade and the opacity stays.
    if (duration > 100)
        fade_in(duration);
}

void zvt_layer::fade_in(double duration_ms) {
    // Read before the slider drops to 0, so the glide ends at the opacity the layer had.
    const float given = given_opacity();
    // Cleared so faded_opacity reports the fade-in's end rather than an earlier fade-out's start.
    faded_out_from.reset();
    opacity_slider.set_value(0.0f);
    opacity_slider.get_animation().start(frame_time_ms.load(), 0.0f, 0.0f, duration_ms, given,
                                         t_value_animation::glide);
}

void zvt_layer::fade_out(double duration_ms) {
    // Kept so the saved opacity is the one before the fade, not 0.
    faded_out_from = given_opacity();
    double lo = 0.0, hi = 1.0;
    opacity_slider.get_range(lo, hi);
    // Mapped into the slider's display range; for opacity's 0 to 1 range this is the value itself.
    const float start = float(lo + opacity_slider.get_value() * (hi - lo));
    opacity_slider.get_animation().start(frame_time_ms.load(), start, 0.0f, duration_ms, 0.0f,
                                         t_value_animation::glide);
}

std::optional<float> zvt_layer::faded_opacity() const {
    // A fade-out's starting opacity, a running glide's end, or empty while no fade applies.
    if (faded_out_from)
        return faded_out_from;
    const t_value_animation* glide = opacity_slider.running_animation();
    if (glide && glide->type() == t_value_animation::glide)
        return glide->end();
    return std::nullopt;
}

void zvt_layer::place_pivots(bool x, bool y) {
    const float w = bbox.x2 - bbox.x1;
    const float h = bbox.y2 - bbox.y1;
    const float d = get_scale_factor();
    if (x) {
        // Each pivot sits half the picture's width from its centre: with w 4, translation 0 and
        // factor 1 they stand at 4 and 0; at factor 2 at 3 and 1.
        pivot_right.transX = (0.5f - get_translation_x() + 0.5f / d) * w;
        pivot_left.transX = (0.5f - get_translation_x() - 0.5f / d) * w;
    }
    if (y) {
        // Both pivots share one height, kept half a unit inside the box.
        const float py = CLAMP((0.5f - get_translation_y() + 0.5f / d) * h, bbox.y1 + 0.5f, bbox.y2 - 0.5f);
        pivot_right.transY = py;
        pivot_left.transY = py;
    }
    update_preload_template();
}

void zvt_layer::update_preload_template() {
    zvt_clip* preload = preloadclip.get();
    zvt_layer* look = preload ? preload->get_template_layer() : nullptr;
    // Only a preload clip's template layer other than this one, and only while
    // "layer_affect_preload" is on (off by default), takes this layer's settings.
    if (!look || look == this)
        return;
    Singleton<zvt_config>::scoped store;
    if (store->get_bool("/windows/misc/", "layer_affect_preload", false))
        look->copy_settings_from(*this);
}

void zvt_layer::on_command(t_command command) {
    // A layer without a clip ignores every command.
    if (!clip.get())
        return;
    const int id = int(command.command_id);
    const zvt_mousekind kind = command.mouse_kind();
    const zvt_wptr<zvt_layer> self(this);
    if (id == CONTROL_RESET && kind == zvt_mousekind::release) {
        reset_transform();
    } else if ((id == CONTROL_PIVOT_RIGHT || id == CONTROL_PIVOT_LEFT) &&
               (kind == zvt_mousekind::drag || kind == zvt_mousekind::release)) {
        const float w = bbox.x2 - bbox.x1;
        const float px = id == CONTROL_PIVOT_RIGHT ? pivot_right.transX : pivot_left.transX;
        // The pivot's distance from the centre over half the width is 1 over the scale factor: w
        // 4, translation 0 and a pivot at 3 give 0.5, so a factor of 2.
        const float d = std::fabs(px - (0.5f - get_translation_x()) * w) / (w * 0.5f);
        // Inverts get_scale_factor: 0.1 to the power 0.2, raised to the fifth and times 20, gives
        // back 2.
        scale_slider.set_value(std::pow((1.0f / d) / 20.0f, 0.2f));
        place_pivots(true, true);
    } else if (id == CONTROL_MODE && int(command.kind) == 4) {
        mark_track_changed();
    } else if (id == CONTROL_DELETE && kind == zvt_mousekind::release && global_trackmanager) {
        global_trackmanager->queue_layer_removal(self);
    }
    // After every command the chain choice, above 0.5, decides whether the layer is in its track's
    // transform set.
    if (zvt_track* owner = track.get())
        owner->set_transform_set_member(self, chain_choice.get_value() > 0.5f);
    if (kind == zvt_mousekind::press)
        if (zvt_layerslider* pressed = transform_slider(id))
            value_field.bind(zvt_wptr<zvt_widget>(pressed));
}

void zvt_layer::handle_event(t_mouseevent* event) {
    // The base widget sees the event first, also for a layer without a clip.
    zvt_widget::handle_event(event);
    if (!clip.get())
        return;
    switch (event->kind) {
    case zvt_mousekind::press:
        // Drags are measured from the press, so the translation follows the mouse without building
        // up error.
        press_x = float(event->x);
        press_y = float(event->y);
        press_translation_x = translationx_slider.get_value();
        press_translation_y = translationy_slider.get_value();
        break;
    case zvt_mousekind::drag:
        // A drag across the whole window width moves the slider by half its range, against the
        // mouse direction.
        translationx_slider.set_value(press_translation_x -
                                      (float(event->x) - press_x) /
                                          ((window_extents.x2 - window_extents.x1) * 2.0f));
        translationy_slider.set_value(press_translation_y -
                                      (float(event->y) - press_y) /
                                          ((window_extents.y2 - window_extents.y1) * 2.0f));
        place_pivots(true, true);
        break;
    case zvt_mousekind::double_click:
        reset_transform();
        break;
    case zvt_mousekind::release: {
        zvt_widget* target = global_widgetreg ? global_widgetreg->get_drop_target().get() : nullptr;
        // Dropping the layer on a widget of type WT_LINKSUNTEN queues its removal, like the delete
        // button.
        if (target && target != this && target->get_type() == WT_LINKSUNTEN && global_trackmanager)
            global_trackmanager->queue_layer_removal(zvt_wptr<zvt_layer>(this));
        break;
    }
    default:
        break;
    }
}

void zvt_layer::draw() {
    zvt_clip* playing = clip.get();
    // An empty layer draws nothing, not even its frame or controls.
    if (!playing)
        return;
    // A mode picked with the mouse sends no command the layer acts on.
    if (last_mode != get_blend_mode()) {
        last_mode = get_blend_mode();
        mark_track_changed();
    }
    glPushMatrix();
    step_forward();
    glColor3f(0.0f, 0.0f, 0.0f);
    zvt_widget::draw();
    if (is_visible())
        draw_picture(*playing);
    step_forward();
    draw_controls();
    // The delete button appears only while the layer belongs to a track, quarter size at the box's
    // top right.
    if (track.get()) {
        step_forward();
        glPushMatrix();
        glTranslatef(bbox.x2 - 0.25f, bbox.y2, 0.0f);
        glScalef(0.25f, 0.25f, 1.0f);
        draw_control(delete_button, 0.5f);
        glPopMatrix();
    }
    step_forward();
    {
        // The pivots are cut to the window extents, since they can lie outside the box when the
        // picture is scaled.
        const glscissorfence scissor(window_extents);
        glColor3f(0.7f, 0.7f, 0.0f);
        pivot_right.draw();
        pivot_left.draw();
    }
    glPopMatrix();
}

// The clip's picture through the layer's transform, dark while the clip has
// no real frame, then the frame and the blend mode's label.
void zvt_layer::draw_picture(const zvt_clip& playing) {
    step_forward();
    const GLuint shown = shown_texture(playing);
    // The texture pool's black and placeholder textures count as no frame, so the quad is drawn
    // dark.
    const bool real = shown != 0 && shown != zvt_texturepool::black_texture() &&
                      shown != zvt_texturepool::placeholder_texture();
    const float b = real ? 1.0f : 0.0f;
    glEnable(GL_TEXTURE_2D);
    // Uses the last paint's context, so the row shows the picture as the last frame was made.
    const zvt_framecontext frame = zvt_framecontext::last_paint();
    bind_texture_or_black(frame);
    // s and t are the used part of the texture, the quad's far texture corner.
    const double s = frame.s;
    const double t = frame.t;
    glColor4f(b, b, b, get_opacity());
    glBegin(GL_POLYGON);
    glTexCoord2d(0.0, 0.0);
    glVertex2f(bbox.x1, bbox.y1);
    glTexCoord2d(0.0, t);
    glVertex2f(bbox.x1, bbox.y2);
    glTexCoord2d(s, t);
    glVertex2f(bbox.x2, bbox.y2);
    glTexCoord2d(s, 0.0);
    glVertex2f(bbox.x2, bbox.y1);
    glEnd();
    // Ends any program left bound, so the frame and label draw with fixed-function colours.
    glUseProgram(0);
    // What is drawn textured after the row takes its coordinates as given.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);

    step_forward();
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_frame();
    step_forward();
    glColor3f(0.2f, 0.2f, 0.2f);
    // A dark bar from x 2 to the box's right edge, a quarter unit below the box, holds the blend
    // mode's name.
    glRectf(2.0f, -0.25f, bbox.x2, 0.0f);
    if (global_trackmanager) {
        glColor3f(1.0f, 1.0f, 1.0f);
        glRasterPos2f(2.05f, -0.21f);
        draw_text(global_trackmanager->get_mode_name(get_blend_mode()), 9);
    }
    glPushMatrix();
    glScalef(1.75f, 0.25f, 1.0f);
    draw_layer_sprite();
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
}

// Below the box, a quarter unit each: the six transform sliders, the mode
// list, then on half height the two mode buttons and the value field, with
// the Reset button above them.
void zvt_layer::draw_controls() {
    glPushMatrix();
    glTranslatef(0.0f, -0.5f, 0.5f);
    // After this scale each control is a quarter unit wide and half a unit high, so each
    // translation by 1 moves a quarter unit.
    glScalef(0.25f, 0.5f, 1.0f);
    for (zvt_widget* control :
         std::initializer_list<zvt_widget*>{&opacity_slider, &translationx_slider, &translationy_slider,
                                            &scale_slider, &scalexy_slider, &rotation_slider}) {
        draw_control(*control, 0.6f);
        glTranslatef(1.0f, 0.0f, 0.0f);
    }
    draw_control(mode_list, 0.6f);
    // Halving the height again puts the two mode buttons and the value field on a quarter-unit
    // row.
    glScalef(1.0f, 0.5f, 1.0f);
    glTranslatef(1.0f, 0.0f, 0.0f);
    draw_control(scalemode_button, 0.6f);
    glPushMatrix();
    glTranslatef(1.0f, 0.0f, 0.0f);
    draw_control(repeatmode_button, 0.6f);
    glTranslatef(1.0f, 0.0f, 0.0f);
    draw_control(value_field, 0.6f);
    glPopMatrix();
    // One scaled unit up places Reset directly above the scale mode button.
    glTranslatef(0.0f, 1.0f, 0.0f);
    draw_control(reset_button, 0.9f);
    glPopMatrix();
}

// The saved control children, in the order they are written and read.
const zvt_layer::t_saved_control* zvt_layer::saved_controls() {
    // The null entry ends both loops; a slider added here is saved and loaded alike, through the
    // member pointer.
    static const t_saved_control controls[] = {
        {"slider_opacity", &zvt_layer::opacity_slider},
        {"slider_scale", &zvt_layer::scale_slider},
        {"slider_scaleratio", &zvt_layer::scalexy_slider},
        {"slider_rotation", &zvt_layer::rotation_slider},
        {"slider_translationX", &zvt_layer::translationx_slider},
        {"slider_translationY", &zvt_layer::translationy_slider},
        {nullptr, nullptr},
    };
    return controls;
}

void zvt_layer::save_xml(TiXmlNode* parent) const {
    const zvt_clip* playing = clip.get();
    // An empty layer writes nothing, so it is absent from the document.
    if (!playing)
        return;
    // The clip is written before the Layer element, which refers to it by its id.
    playing->save_xml(parent);
    auto* element = new TiXmlElement("Layer");
    element->SetAttribute("clipid", id_text(playing->get_id()));
    element->SetAttribute("positioninstack", zvt_numbertext::from_int(position_in_stack));
    element->SetAttribute("enumerate_scalemode", zvt_numbertext::from_int(int(get_scale_mode())));
    element->SetAttribute("transformsetmember", chain_choice.get_value() > 0.5f ? "1" : "0");
    element->SetAttribute("enumerate_repeatmode", zvt_numbertext::from_int(int(get_repeat_mode())));
    for (const t_saved_control* control = saved_controls(); control->child; ++control) {
        auto* holder = new TiXmlElement(control->child);
        (this->*(control->slider)).save_xml(holder);
        element->LinkEndChild(holder);
    }
    // A fade is the show passing by, not the layer's look.
    if (const std::optional<float> given = faded_opacity())
        if (TiXmlElement* opacity =
                TiXmlHandle(element).FirstChildElement("slider_opacity").FirstChildElement().ToElement())
            opacity->SetAttribute("value", zvt_numbertext::from_double(*given));
    auto* modes = new TiXmlElement("listbox_mode");
    mode_list.save_xml(modes);
    element->LinkEndChild(modes);
    zvt_widget::save_xml(element);
    // LinkEndChild hands each new element to its parent, which deletes it.
    parent->LinkEndChild(element);
}

zvt_operatorwork zvt_layer::saved_work() {
    zvt_operatorwork work = zvt_clip::saved_work();
    // The Layer element's clipid attribute is marked as a link, in addition to what the clip's
    // work already has.
    work.link({"Layer"}, "clipid");
    return work;
}

void zvt_layer::load_xml(const TiXmlElement* element, int context) {
    if (!element)
        return;
    // The base widget's state comes from the InnerWidget child, read before the layer's own
    // attributes.
    zvt_widget::load_xml(element->FirstChildElement("InnerWidget"), context);
    if (const std::optional<int> saved = int_attribute(*element, "clipid"))
        if (global_widgetreg)
            if (auto* loaded = dynamic_cast<zvt_clip*>(global_widgetreg->find_loaded(*saved, context).get()))
                link_clip(zvt_wptr<zvt_clip>(loaded));
    // A missing or unreadable position gives zvt_track::none.
    position_in_stack = int_attribute(*element, "positioninstack").value_or(zvt_track::none);
    if (const std::optional<int> mode = int_attribute(*element, "enumerate_scalemode"))
        scalemode_button.set_index(unsigned(std::max(0, *mode)));
    if (const std::optional<int> member = int_attribute(*element, "transformsetmember"))
        chain_choice.set_value(float(*member));
    if (const std::optional<int> mode = int_attribute(*element, "enumerate_repeatmode"))
        repeatmode_button.set_index(unsigned(std::max(0, *mode)));
    // A control whose child is missing keeps its value.
    for (const t_saved_control* control = saved_controls(); control->child; ++control)
        if (const TiXmlElement* saved = control_element(*element, control->child))
            (this->*(control->slider)).load_xml(saved, context);
    if (const TiXmlElement* saved = control_element(*element, "listbox_mode"))
        mode_list.load_xml(saved, context);
    // Done last, so the pivots and the stored state match all loaded values.
    place_pivots(true, true);
    store_state();
}

void zvt_layer::collect_values(const std::string& prefix, std::map<std::string, float>& values) const {
    // An empty layer adds no values.
    if (!clip.get())
        return;
    values[prefix + "opacity"] = opacity_slider.get_value();
    values[prefix + "scale"] = scale_slider.get_value();
    values[prefix + "scalexy"] = scalexy_slider.get_value();
    values[prefix + "translationx"] = translationx_slider.get_value();
    values[prefix + "translationy"] = translationy_slider.get_value();
    values[prefix + "rotation"] = rotation_slider.get_value();
    values[prefix + "mode"] = mode_list.get_value();
    values[prefix + "enumerate_repeatmode"] = repeatmode_button.get_value();
    values[prefix + "enumerate_scalemode"] = scalemode_button.get_value();
    values[prefix + "reset"] = reset_button.get_value();
    // The clip's own values go under the same prefix plus "clip/".
    clip->export_control_values(prefix + "clip/", values);
}

bool zvt_layer::receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) {
    osc::ReceivedMessageArgumentIterator arg = message.ArgumentsBegin();
    // With a message id the first argument is taken to be that id and passed over.
    if (!message_id.empty() && arg != message.ArgumentsEnd())
        ++arg;
    // No argument left sets the value to 0 and counts as handled.
    if (arg == message.ArgumentsEnd()) {
        zvt_widget::set_value(0.0f);
        return true;
    }
    if (arg->IsFloat() || arg->IsInt32())
        return zvt_widget::receive_osc(message, message_id);
    if (!arg->IsString())
        return false;
    const std::string command = arg->AsStringUnchecked();
    if (command == "load") {
        ++arg;
        load_from_osc(arg == message.ArgumentsEnd() ? nullptr : &*arg);
        return true;
    }
    // Strings other than "load" and "preview", and arguments of any other type, are not handled.
    if (command != "preview")
        return false;
    const zvt_clip* playing = clip.get();
    const zvt_cached_media* media = playing ? playing->get_media() : nullptr;
    // A clip without media sends a texture extent of 1 by 1.
    send_preview(message, message_id, media ? media->get_tex_s() : 1.0, media ? media->get_tex_t() : 1.0);
    return true;
}

// The old clip goes whatever follows. A place number of the trigger bank
// gets a copy of that place's clip; a media path gets a clip of its own
// even when the media does not open (it then shows nothing); anything else
// leaves the layer empty.
void zvt_layer::load_from_osc(const osc::ReceivedMessageArgument* source) {
    // Cleared first, so every path below, failure included, leaves the old clip unlinked.
    set_clip(zvt_wptr<zvt_clip>());
    {
        Singleton<zvt_config>::scoped store;
        repeatmode_button.set_index(unsigned(std::max(0, store->get_int("/windows/misc/", "repeatmode", 0))));
    }
    if (!source || !global_editor)
        return;
    if (source->IsFloat() || source->IsInt32()) {
        // Compared as a number first, so no value reaches an integer it does not fit.
        const double place =
            source->IsFloat() ? double(source->AsFloatUnchecked()) : source->AsInt32Unchecked();
        zvt_preloadbank& bank = global_editor->get_preload_bank();
        // Places count from 1; 2.7 passes the check and is cut to 2, the bank's second place.
        if (place >= 1.0 && place <= double(bank.place_count()))
            set_clip(
                global_editor->duplicate_clip(zvt_wptr<zvt_clip>(&bank.place(std::size_t(place) - 1).clip)));
        return;
    }
    if (!source->IsString() || !global_mediacache)
        return;
    zvt_cached_media* media = global_mediacache->open_media(wxString::FromUTF8(source->AsStringUnchecked()));
    // The clip is made whatever open_media returned, as the comment above describes.
    set_clip(global_editor->create_clip(media));
}

layerstate zvt_layer::get_state() {
    // Only translation and scale; rotation, ratio, opacity and mode are not part of the state.
    return layerstate{translationx_slider.get_value(), translationy_slider.get_value(),
                      scale_slider.get_value()};
}

void zvt_layer::set_state(const layerstate& state) {
    scale_slider.set_value(state.scale);
    translationx_slider.set_value(state.translation_x);
    translationy_slider.set_value(state.translation_y);
    // Pivots follow the restored scale and translation.
    place_pivots(true, true);
}

void zvt_layer::update_preview() {
    bind_transformed_texture();
    if (!clip.get()) {
        wxLogDebug("fixme: access to non-existing clip");
        return;
    }
    // The clip's output texture goes into a square preview of preview_size on each side.
    render_into_preview(GLuint(clip->get_output_texture()), preview_size, preview_size);
}

zvt_wptr<zvt_widget> zvt_layer::get_clip_widget() const {
    zvt_clip* playing = clip.get();
    // An empty link while the layer has no clip.
    return playing ? zvt_wptr<zvt_widget>(playing) : zvt_wptr<zvt_widget>();
}
