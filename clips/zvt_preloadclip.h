#pragma once
// The clip waiting in one place of the trigger bank. It never plays on a
// track itself: firing it puts a copy of it (a new live clip of the editor)
// on a new layer of the active track, and that layer takes its look from
// the template layer the preload clip carries. Four trigger buttons, each
// reachable as "/zvt/preload/" place "/" its help text, fire it: "add" one
// more layer, "swap" the active layer's clip, "trigger" a layer that lives
// while held, "flipflop" a layer every other release removes.
//
// The layers fired by "trigger" and "flipflop" are watched through weak
// pointers: once removed, by the trigger or by hand, they read as gone.
// GUI thread only.

#include "clips/zvt_clip.h"
#include "composition/zvt_layer.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_deletebutton.h"
#include "widgets/zvt_textbutton.h"

#include <tinyxml.h>

#include <atomic>
#include <memory>

class zvt_track;

class zvt_preloadclip : public zvt_clip {
public:
    // Command ids of the trigger buttons and the delete button.
    enum t_trigger {
        TRIGGER_ADD = 36,
        TRIGGER_SWAP = 37,
        TRIGGER_GATE = 38,
        TRIGGER_FLIPFLOP = 39,
        CONTROL_CLEAR = 41,
    };
    // How fire remembers the layer it makes.
    enum t_firemode { FIRE_ADD = 0, FIRE_GATE = 1, FIRE_FLIPFLOP = 2 };

    // The place number counts from 1.
    explicit zvt_preloadclip(int place);
    // Fired layers keep playing their copies.
    ~zvt_preloadclip() override;

    zvt_wtype get_type() const override { return WT_PRELOADCLIP; }
    // Stays in its place while pressed.
    bool is_dragged_along() const override { return false; }

    // The plain widget handling, then the event to the owning place and the
    // medium; none of the live clip's gestures.
    void handle_event(t_mouseevent* event) override;
    // The trigger buttons (press and release) and the delete button; every
    // other command is the clip's.
    void on_command(t_command command) override;
    // Also names the medium in the caption and resets the template layer,
    // and the preview is made anew. Whatever is put here, or cleared, takes
    // the place of a kept description.
    void set_media(zvt_cached_media* next) override;
    // Tried at every draw of the place until the medium showed its key-in
    // frame; then the clip stops using the medium, so an idle place keeps
    // no decoder busy.
    void update_preview() override;

    zvt_layer* get_template_layer() override { return &template_layer; }
    // What the operator set: playing in the full view or the preview may
    // stop the clip at an end, which its place does not keep.
    float get_kept_speed() const override { return play_state.speed_as_set(speed_slider.get_value()); }

    // A copy on a new layer of the active track with the template's look;
    // false without a medium or a free slot, when no copy is made either.
    bool fire(t_firemode mode);
    // A fresh copy into the layer, which keeps its own look; an empty layer
    // fires as "add".
    void swap_into(const zvt_wptr<zvt_layer>& layer);
    // Removes the gate or the flip-flop layer from its track.
    void release_fired_layer(t_firemode mode);
    // A press of "trigger", for playlists, that fires a new copy even while
    // the gate layer of an earlier press lives: the new gate layer, or none
    // when nothing fired.
    zvt_wptr<zvt_layer> trigger();
    // The owning place opened and closed: the full view plays from key in
    // at the kept speed, and on leaving the medium is given up again.
    void enter_full_view();
    void leave_full_view();
    bool is_full_size() const { return full_size; }
    // Only the open place plays its medium; closed it waits in the bank.
    bool waits_in_bank() const override { return !full_size; }
    // The open place's full view shows the picture at its own size, and the
    // template layer places it so; closed, its small view renders reduced.
    bool renders_full_size() const override { return full_size; }
    // The place's compact look: preview, caption, highlight, the five
    // small buttons and the title; runs the pending preview first.
    void draw_in_place();
    // The open place: the playing frame, the close button, the controls
    // view and, unless the panel is open, the template layer's row.
    void draw_full_view();
    // "Clip" and then "Layer" (the template, naming this clip) into parent;
    // without a medium, what the kept description holds, as it was read.
    void save_description(TiXmlNode* parent) const;
    // What of the description is not the operator's work: that of the
    // template layer's elements (zvt_layer::saved_work).
    static zvt_operatorwork description_work();
    // Both elements of a description; context tells this load's ids apart.
    // A description whose medium does not open (a file moved, a disk not
    // plugged in, a kind this run cannot open) is kept, so the operator's
    // place, path and settings survive the next save; the place looks empty.
    void load_description(const TiXmlElement& description, int context);
    // A medium, or a kept description: the bank writes this place.
    bool has_description() const { return get_media() || unopened_description; }
    bool keeps_unopened_description() const { return unopened_description != nullptr; }
    bool is_preview_pending() const { return preview_pending; }

    const wxString& get_place_number() const { return place_number; }
    const wxString& get_title() const { return title; }
    const zvt_wptr<zvt_layer>& get_gate_layer() const { return gate_layer; }
    const zvt_wptr<zvt_layer>& get_flipflop_layer() const { return flipflop_layer; }

    zvt_deletebutton clear_button;
    zvt_button add_trigger;
    zvt_button swap_trigger;
    zvt_button gate_trigger;
    zvt_button flipflop_trigger;
    zvt_textbutton media_caption;
    zvt_textbutton title_label;
    // Above the full view; its place closes on its release.
    zvt_deletebutton close_button;
    // Lives inside the preload clip and plays it; never part of a track.
    zvt_layer template_layer;

private:
    void add_trigger_button(zvt_button& button, const wxString& name, t_trigger id);
    // "Clear Preload?" answered Yes empties the place.
    void ask_clear();
    void give_up_media();
    void draw_small_buttons(float x, float y, float size);

    bool preview_pending = true;
    std::unique_ptr<TiXmlElement> unopened_description;
    // Asked by the cache loader's thread too.
    std::atomic<bool> full_size{false};
    wxString place_number;
    wxString title;
    zvt_wptr<zvt_layer> gate_layer;
    zvt_wptr<zvt_track> gate_track;
    zvt_wptr<zvt_layer> flipflop_layer;
    zvt_wptr<zvt_track> flipflop_track;
};
