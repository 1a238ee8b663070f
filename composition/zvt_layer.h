#pragma once
// One entry of a track's layer stack. It plays one clip and places its
// picture in the track by the values of its transform sliders: opacity,
// scale, ratio, rotation and translation, a scale mode that fits the media
// to the render canvas, a repeat mode that sets the texture wrap, and the
// blend mode the track's compositing shader uses for it.
//
// The layer never owns its clip (the editor does; the clip counts the
// layers that play it) nor its track. It is deleted by its track only.

#include "composition/layerstate.h"
#include "composition/zvt_framecontext.h"
#include "composition/zvt_previewable.h"
#include "widgets/zvt_undoable.h"
#include "core/zvt_wptr.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_choice.h"
#include "widgets/zvt_deletebutton.h"
#include "widgets/zvt_enumeratebutton.h"
#include "composition/zvt_layerslider.h"
#include "widgets/zvt_listbox.h"
#include "widgets/zvt_pivot.h"
#include "widgets/zvt_spinctrl.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetresolver.h"

#include <map>
#include <optional>
#include <string>

class zvt_clip;
class zvt_track;
namespace osc {
class ReceivedMessageArgument;
}

class zvt_layer : public zvt_widget,
                  public zvt_previewable,
                  public zvt_undoable<layerstate>,
                  public zvt_widgetresolver::t_layer_clip {
public:
    // Command ids of the child controls. The track's transform set copies
    // values between transform sliders of equal id.
    enum t_slider_id {
        CONTROL_RESET = 0,
        CONTROL_PIVOT_RIGHT = 1,
        CONTROL_PIVOT_LEFT = 2,
        CONTROL_MODE = 3,
        SLIDER_OPACITY = 4,
        SLIDER_TRANSLATION_X = 5,
        SLIDER_TRANSLATION_Y = 6,
        SLIDER_SCALE = 7,
        SLIDER_SCALEXY = 8,
        CONTROL_CHAIN = 9,
        CONTROL_DELETE = 10,
        SLIDER_ROTATION = 11,
    };
    enum t_repeat_mode { REPEAT_NONE = 0, REPEAT_X = 1, REPEAT_Y = 2, REPEAT_XY = 3 };
    enum t_scale_mode { SCALE_FILL = 0, SCALE_ASPECT = 1, SCALE_ONE_TO_ONE = 2 };

    // A reset layer without clip or track.
    zvt_layer();
    // Unlinks the clip (which may release it) and leaves the track's
    // transform set.
    ~zvt_layer() override;

    zvt_wtype get_type() const override { return WT_LAYER; }
    bool shows_drag_pointer() const override { return true; }

    // ---- links ----
    // Unlinks the old clip, links the new one, and has the track's shader
    // rebuilt.
    void set_clip(const zvt_wptr<zvt_clip>& next);
    const zvt_wptr<zvt_clip>& get_clip() const { return clip; }
    // The clip as a plain widget, for receiver addresses.
    zvt_wptr<zvt_widget> get_clip_widget() const override;
    bool plays_clip(const zvt_wptr<zvt_clip>& other) const { return clip.get() && clip == other; }
    // Links the layer and its six transform sliders to the track.
    void set_track(const zvt_wptr<zvt_track>& track_link);
    const zvt_wptr<zvt_track>& get_track() const { return track; }
    // The preload clip that fired the layer.
    void set_preloadclip(const zvt_wptr<zvt_clip>& preload) { preloadclip = preload; }
    // The transform slider with that command id; null for any other id.
    zvt_layerslider* transform_slider(int command_id);

    // ---- numbers from the mapped slider values ----
    float get_opacity() const;
    // clamp(m^5, 0.001, 1) x 20: 1 at the default.
    float get_scale_factor() const;
    // 2 m: 1 at the default.
    float get_ratio() const;
    float get_rotation_degrees() const;
    float get_translation_x() const;
    float get_translation_y() const;
    int get_blend_mode() const;
    unsigned get_scale_mode() const { return scalemode_button.get_index(); }
    unsigned get_repeat_mode() const { return repeatmode_button.get_index(); }

    // ---- drawing ----
    // Binds the clip's output texture on the current unit with the layer's
    // texture matrix for the frame's render and output sizes, and its wrap
    // modes, leaving the modelview matrix selected; false, with no state
    // changed, without a clip or without its media.
    bool bind_transformed_texture(const zvt_framecontext& frame);
    // For the sizes of the last paint (a preview outside the paint).
    bool bind_transformed_texture() { return bind_transformed_texture(zvt_framecontext::last_paint()); }
    // The same, or the black texture under the identity texture matrix
    // where there is no picture, so nothing bound earlier shows through.
    bool bind_texture_or_black(const zvt_framecontext& frame);
    // The clip's frame of this paint.
    void render_clip();

    // ---- settings ----
    void reset_transform();
    // The placement, modes excepted the chain, from the source layer.
    void copy_settings_from(zvt_layer& source);
    // With "/windows/misc/" "layer_affect_preload" on, the preload clip that
    // fired this layer takes its look for the next layers it fires.
    void update_preload_template();
    // fade_in over "layer_default_fadein" ms, when that is above 100.
    void start_default_fade_in();
    // A glide of the opacity from 0 to the opacity the layer was given (a
    // patch, a set, a trigger's template, the operator), over that many ms.
    // A fade-in already under way hands on the opacity it heads to.
    void fade_in(double duration_ms);
    // A glide of the opacity from where it stands to 0, over that many ms,
    // before the layer goes.
    void fade_out(double duration_ms);
    // The opacity the layer was given, which a fade only passes through: a
    // glide's target while one runs, the opacity a fade-out left. What
    // patches, sets and a trigger's template keep of the layer.
    float given_opacity() const { return faded_opacity().value_or(opacity_slider.get_value()); }
    // The edge pivots where the picture's edges lie.
    void place_pivots(bool x, bool y);

    // ---- the row in the track panel ----
    // Nothing without a clip. A blend mode picked since the last draw has
    // the track's shader rebuilt; then the picture (when visible), the
    // controls below the box, the delete button and the edge pivots. The
    // matrices are left as they were, the texture matrix as the identity.
    void draw() override;

    // ---- controls and gestures ----
    // Nothing without a clip. Reset, edge pivots (the scale that puts the
    // picture's edge under the pivot), a mode set from outside, deletion;
    // then the Chain check box decides the transform set membership, and a
    // pressed transform slider takes the value field.
    void on_command(t_command command) override;
    // With a clip: a drag moves the translation (a full row width is one
    // unit of its -1..1 range), a double click resets, a release over the
    // bottom-left panel removes the layer.
    void handle_event(t_mouseevent* event) override;

    // ---- saved state, values and remote control ----
    // With a clip: the clip's element, then "Layer" (clip id, slot, modes,
    // chain; the six sliders, the mode list and the layer's own widget).
    // Without a clip nothing at all.
    void save_xml(TiXmlNode* parent) const override;
    // Reads a "Layer" element into the layer; the clip is the one loaded
    // under the saved clip id in the same context. What the element lacks
    // keeps its value, except the slot, which becomes none.
    void load_xml(const TiXmlElement* element, int context) override;
    // What of the elements save_xml writes is not the operator's work: the
    // clip's (zvt_clip::saved_work), and the clip id, a link.
    static zvt_operatorwork saved_work();
    // The controls' values under the prefix; nothing without a clip.
    void collect_values(const std::string& prefix, std::map<std::string, float>& values) const;
    // No argument sets the layer's value to 0, a number the value;
    // "preview" answers with the layer's preview; "load" and a media path
    // plays a new clip of that media, "load" with anything else leaves the
    // layer without clip. Other strings and argument types are not handled.
    bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) override;

    // ---- undo ----
    layerstate get_state() override;
    void set_state(const layerstate& state) override;
    // Both bases name a store_state; callers mean the widget's.
    using zvt_widget::store_state;

    void update_preview() override;

    int position_in_stack = 0;

    zvt_layerslider scale_slider;
    zvt_layerslider scalexy_slider;
    zvt_layerslider opacity_slider;
    zvt_layerslider rotation_slider;
    zvt_layerslider translationx_slider;
    zvt_layerslider translationy_slider;
    zvt_listbox mode_list{0};
    zvt_button reset_button;
    zvt_choice chain_choice;
    zvt_enumeratebutton scalemode_button;
    zvt_enumeratebutton repeatmode_button;
    zvt_spinctrl value_field;
    zvt_deletebutton delete_button;
    zvt_pivot pivot_right;
    zvt_pivot pivot_left;

private:
    void add_transform_slider(zvt_layerslider& slider, const wxString& name, t_slider_id id, double lo,
                              double hi);
    // A control child of the saved "Layer" and the slider it holds.
    struct t_saved_control {
        const char* child;
        zvt_layerslider zvt_layer::*slider;
    };
    static const t_saved_control* saved_controls();
    // The argument after "load", or null.
    void load_from_osc(const osc::ReceivedMessageArgument* source);

    void build_controls();
    void draw_picture(const zvt_clip& playing);
    void draw_controls();
    // The layer plays the clip from now on (none for an empty pointer); the
    // one it played before lets go of it. The track is not told.
    void link_clip(const zvt_wptr<zvt_clip>& next);
    void mark_track_changed() const;
    // Multiplies the scale of the scale mode onto the texture matrix.
    void apply_scale_mode(float mw, float mh, float rw, float rh, const zvt_framecontext& frame);

    float press_x = 0.0f;
    float press_y = 0.0f;
    float press_translation_x = 0.0f;
    float press_translation_y = 0.0f;
    zvt_wptr<zvt_clip> clip;
    zvt_wptr<zvt_clip> preloadclip;
    zvt_wptr<zvt_track> track;
    int last_mode = 0;
    // The given opacity while a glide runs or once a fade-out started;
    // nothing while the slider shows it.
    std::optional<float> faded_opacity() const;
    std::optional<float> faded_out_from;
};
