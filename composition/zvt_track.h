#pragma once
// One track of the track panel: a stack of eight layer slots (slot 0 at the
// bottom) composed every frame through a shader generated from the layers'
// blend modes into a texture of its own, one input of the output picture.
// Its fader is the track's value; the Crossfade switch pairs it with another
// track whose fader then moves the opposite way. Layers chained by their
// Chain check box form the track's transform set, whose transform sliders
// move together.
//
// The slots hold weak pointers; the track deletes the layers it removes.
// GUI thread only; compositing needs the canvas context current.

#include "composition/zvt_framecontext.h"
#include "composition/zvt_previewable.h"
#include "gl/zvt_glname.h"
#include "core/zvt_wptr.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_listbox.h"
#include "widgets/zvt_scrollbar.h"
#include "widgets/zvt_trackchoice.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetresolver.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FramebufferObject;
class TiXmlElement;
class zvt_clip;
class zvt_layer;
class zvt_layerslider;
class zvt_patch;

class zvt_track : public zvt_widget, public zvt_previewable, public zvt_widgetresolver::t_layers {
public:
    static constexpr int slot_count = 8;
    // Slots and indices meaning "none", and the add_layer slot meaning "the
    // first free one".
    static constexpr int none = -33;

    // Command ids of the track's controls.
    enum t_control {
        CONTROL_RAISE = 0,
        CONTROL_LOWER = 1,
        CONTROL_MODE = 2,
        CONTROL_CROSSFADE = 3,
        CONTROL_FADER = 4,
    };

    zvt_track();
    // Deletes the layers and the compositing program.
    ~zvt_track() override;

    zvt_wtype get_type() const override { return WT_TRACK; }

    // ---- layer stack ----
    int max_layers() const { return slot_count; }
    // Empty for an empty slot or one outside 0..7.
    zvt_wptr<zvt_layer> get_layer(int slot) const;
    int get_active_layer_index() const { return active_layer; }
    zvt_wptr<zvt_layer> get_active_layer() const { return get_layer(active_layer); }
    // A slot holding a layer becomes the active one; any other leaves none.
    void set_active_layer(int slot);
    // The first slot holding the layer (an empty pointer finds the first
    // empty slot); none when no slot does.
    int index_of_layer(const zvt_wptr<zvt_layer>& layer) const;
    std::size_t count_layers() const;
    // A new active layer playing the clip in the slot: none takes the first
    // free slot, a negative slot means 0. A layer already in the slot is
    // deleted; the newer one wins. Empty when there is no free slot or the
    // slot is above 7.
    zvt_wptr<zvt_layer> add_layer(const zvt_wptr<zvt_clip>& clip, int slot);
    // Deletes the slot's layer and leaves no active layer; false only for a
    // slot outside 0..7.
    bool delete_layer(int slot);
    // false when the layer is not on the track.
    bool remove_layer(const zvt_wptr<zvt_layer>& layer);
    void clear_layers();
    // The active index stays, naming the layer that moved into it.
    void swap_layers(int a, int b);
    void renumber_layers();
    // The layer is removed at the track's next draw, outside the event
    // handling that asked for it; false for an empty layer.
    bool queue_layer_removal(const zvt_wptr<zvt_layer>& layer);
    void set_layers_visible(bool flag);
    // The slot lookups as plain widgets, for receiver addresses.
    zvt_wptr<zvt_widget> get_active_layer_widget() const override { return get_layer_widget(active_layer); }
    zvt_wptr<zvt_widget> get_layer_widget(int slot) const override;
    // The active layer's row; nothing without an active layer.
    void draw_active_layer();

    // ---- transform set ----
    // True joins the layer to the transform set, false takes it out.
    void set_transform_set_member(const zvt_wptr<zvt_layer>& layer, bool member);
    bool is_transform_set_member(const zvt_wptr<zvt_layer>& layer) const;
    // When the layer is chained, gives the slider's value to the slider of
    // the same kind (its command id) of every other chained layer.
    void sync_transform_set(const zvt_layerslider& slider, const zvt_wptr<zvt_layer>& layer);

    // ---- value, fader and crossfade ----
    // Fader and track value, clamped; while the Crossfade switch is on the
    // crossfade partner's fader follows.
    void set_value(float v) override;
    // Fader and track value only, without reaching the partner.
    void set_fader(float v);
    // Shows the switch on or off without a command reaching the track.
    void set_crossfade_selected(bool on);
    bool is_crossfade_selected() const { return crossfade_switch.get_value() > 0.5f; }
    void on_command(t_command command) override;
    // The fader also moves on its own (a remote value sent to it, the step
    // of a click in its trough): the track's value, and the crossfade
    // partner with it, follow it here, once a frame.
    void tick() override;
    // The track's value at the prefix, each layer's values under prefix +
    // "layer/" + its slot counted from 1 + "/".
    void collect_values(const std::string& prefix, std::map<std::string, float>& values) const;
    // ---- saved layers ----
    // A "Clip" and a "Layer" element for each slot holding a layer, in slot
    // order.
    void save_layers_xml(TiXmlElement& element) const;
    // A "Track" element of the layers, appended to the patch's document.
    // Throws "Null pointer" for an empty patch.
    void make_patch_element(const zvt_wptr<zvt_patch>& patch) const;
    // The picture of the last composition into strip index of count side by
    // side strips of the patch's picture. Throws "Null pointer" for an empty
    // patch.
    void render_into_patch_preview(int count, int index, const zvt_wptr<zvt_patch>& patch);
    // Replaces the layers by those of a "Track" element, each playing a new
    // clip from the editor (one per saved clip id); layers above slot 0 fade
    // in and the last one read becomes the active one. The track's own
    // widget state is not part of the element.
    void load_xml(const TiXmlElement* element, int context) override;
    // A press makes the track the active one.
    void handle_event(t_mouseevent* event) override;
    // No argument sets 0, a number the value, "preview" answers with the
    // track's picture; other strings are not handled.
    bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) override;

    // ---- compositing ----
    // The program is generated anew at the next composition.
    void mark_changed() { rebuild_shader = true; }
    bool needs_rebuild() const { return rebuild_shader; }
    // Generates, compiles and links the compositing program. A program that
    // fails to link is reported and dropped; the last good one stays.
    void build_shader_source();
    // The layers, bottom to top, into a fresh pooled texture of the
    // frame's render size; without a frame, with the last paint's context
    // (a preview outside the paint agrees with the picture the paint made).
    void compose_layers(const zvt_framecontext& frame);
    void compose_layers() { compose_layers(zvt_framecontext::last_paint()); }
    // The frame's composition, left out while no slot holds a layer: the
    // picture is then the black texture. True when a pass drew it.
    bool compose_frame(const zvt_framecontext& frame);
    GLuint get_texture() const { return texture; }
    const std::string& get_fragment_source() const { return fragment_source; }
    GLuint get_program() const { return program.get(); }
    static std::string declare_layer_uniforms(int slot);
    // The blend template of the mode, clamped to the table, with the
    // placeholders replaced for the slot; empty without a table.
    static std::string blend_expression(int mode, int slot);
    static std::string vertex_source();
    void update_preview() override;
    // The row: first the removals asked for since the last draw, then the
    // box, the active marker, the composed picture and the controls.
    void draw() override;

    zvt_button raise_button;
    zvt_button lower_button;
    zvt_listbox mode_list{0};
    zvt_trackchoice crossfade_switch;
    zvt_scrollbar fader;

private:
    // The layers through the program into the track texture, inside one
    // offscreen pass; the texture units are reset afterwards by the caller.
    void draw_composition(const zvt_framecontext& frame);
    // The removals asked for since the last draw, the latest first.
    void remove_pending_layers();
    // The element's clips through the editor, each saved id once; a "Clip"
    // without an "InnerWidget" has no id to be found by and is passed over.
    static void load_clips(const TiXmlElement& element, int context);
    void load_layer(const TiXmlElement& saved, int context);
    // Through the track manager, which also tells the OSC side.
    void mark_changed_by_manager();
    void build_fragment_source();
    // Binds each slot's layer on its unit for the frame; units of empty
    // slots are switched off, layers without a picture bind the black texture.
    void bind_layers(const zvt_framecontext& frame);
    void draw_picture(float x1, float x2) const;
    void draw_buttons(float picture_x1, float picture_x2);
    // The Mode list offers the output's wipe modes; a new selection has the
    // output program rebuilt.
    void follow_wipe_mode();

    bool rebuild_shader = true;
    int mode_kind = 3;
    // The wipe mode the output program was last built for.
    int last_mode = none;
    int active_layer = none;
    std::array<zvt_wptr<zvt_layer>, slot_count> layer_slots;
    std::unique_ptr<FramebufferObject> framebuffer;
    GLuint texture = 0;
    zvt_glprogram program;
    std::string fragment_source;
    std::set<zvt_wptr<zvt_layer>> transform_set;
    std::vector<zvt_wptr<zvt_layer>> pending_removals;
};
