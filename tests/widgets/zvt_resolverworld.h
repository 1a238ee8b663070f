/*
 * A model of tracks, layers, clips, the render widget and the editor that the widget resolver
 * walks while turning receiver addresses into widgets. Lookups start from the global track
 * manager, go to a track's layer by slot, from a layer to its clip and from a clip to effect
 * parameters or menu choices; the editor answers the playlist, preload clip and element lookups.
 * Every indexed lookup goes through zvt_part_at, so an index out of range or an unfilled slot
 * gives an empty pointer instead of failing. The fake track manager also turns a layer or clip
 * part back into an address string, the reverse way. zvt_resolverworld owns one of each object and
 * puts them into the globals while it exists.
 */
#pragma once
// Stand-ins for the model objects receiver addresses walk into while their
// own classes are not there yet: three tracks of eight layer slots, layers
// with their controls, clips with effects and menu choices, the render
// widget's output effect, the editor's playlist, preload bank and keystone2
// elements. Each offers the parts the resolver asks for, as the real classes
// will. zvt_resolverworld builds one such model and installs it in the
// program-wide pointers for its lifetime; make it inside a registry scope.
// Kept free of test-framework headers: the resolver benchmark builds it too.

#include "composition/zvt_editor.h"
#include "composition/zvt_layermanager.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_globals.h"
#include "composition/zvt_render.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetresolver.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

// A control inside a model object: a slider, a button, an effect parameter.
class zvt_fakepart : public zvt_widget {
public:
    // The kind is fixed at construction and reported by get_type, so one class serves as slider,
    // button, list box, playlist or preload clip.
    explicit zvt_fakepart(zvt_wtype kind = WT_SLIDER) : kind(kind) {}
    zvt_wtype get_type() const override { return kind; }

private:
    zvt_wtype kind;
};

using zvt_fakeparts = std::vector<std::unique_ptr<zvt_fakepart>>;

// Makes parts and adds them as children under the names.
inline void zvt_add_named_parts(zvt_widget& owner, zvt_fakeparts& parts,
                                std::initializer_list<const char*> names, zvt_wtype kind = WT_SLIDER) {
    // The vector keeps ownership; the owner is given a child link under each name, in the order
    // the names are listed.
    for (const char* name : names) {
        parts.push_back(std::make_unique<zvt_fakepart>(kind));
        owner.add_child(name, *parts.back());
    }
}

// Unnamed sliders with no parent; callers attach them themselves or only reach them by index.
inline zvt_fakeparts zvt_make_parts(std::size_t count) {
    zvt_fakeparts parts;
    for (std::size_t i = 0; i < count; ++i)
        parts.push_back(std::make_unique<zvt_fakepart>());
    return parts;
}

// Gives an empty pointer for a negative index, one at or past the end, or a null entry. For eight
// track slots, index 8 and an unfilled slot 5 both give empty.
template <class T> zvt_wptr<zvt_widget> zvt_part_at(const std::vector<std::unique_ptr<T>>& parts, int index) {
    if (index < 0 || std::size_t(index) >= parts.size() || !parts[std::size_t(index)])
        return zvt_wptr<zvt_widget>();
    return zvt_wptr<zvt_widget>(parts[std::size_t(index)].get());
}

class zvt_fakeclip : public zvt_widget, public zvt_widgetresolver::t_clip_parts {
public:
    static constexpr int effect_count = 4;
    static constexpr int parameter_count = 4;
    static constexpr int choice_count = 3;

    // Named children: six sliders, then three buttons.
    zvt_fakeclip() {
        zvt_add_named_parts(*this, controls, {"speed", "position", "keyin", "keyout", "mode", "reset"});
        zvt_add_named_parts(*this, controls, {"moreeffects", "effectbatch", "clips"}, WT_BUTTON);
        // Parameter widgets belong to the clip without being found by name.
        for (int e = 0; e < effect_count; ++e) {
            // Each effect gets four parameters parented to the clip; with no names they are found
            // only through get_effect_param_widget.
            effects.push_back(zvt_make_parts(parameter_count));
            for (const auto& parameter : effects.back())
                parameter->set_parent(zvt_wptr<zvt_widget>(this));
        }
        // The menu choices get no parent.
        choices = zvt_make_parts(choice_count);
    }
    zvt_wtype get_type() const override { return WT_CLIP; }

    zvt_wptr<zvt_widget> get_effect_param_widget(int effect, int parameter) const override {
        // The effect index is checked here; the parameter index is checked by zvt_part_at.
        if (effect < 0 || effect >= int(effects.size()))
            return zvt_wptr<zvt_widget>();
        return zvt_part_at(effects[std::size_t(effect)], parameter);
    }
    zvt_wptr<zvt_widget> get_menu_choice(int index) const override { return zvt_part_at(choices, index); }

    zvt_fakeparts controls;
    std::vector<zvt_fakeparts> effects;
    zvt_fakeparts choices;
};

class zvt_fakelayer : public zvt_widget, public zvt_widgetresolver::t_layer_clip {
public:
    // Seven named sliders and a reset button; the clip is made only when asked for.
    explicit zvt_fakelayer(bool with_clip) {
        zvt_add_named_parts(
            *this, controls,
            {"opacity", "scale", "scalexy", "translationx", "translationy", "rotation", "mode"});
        zvt_add_named_parts(*this, controls, {"reset"}, WT_BUTTON);
        if (with_clip)
            clip = std::make_unique<zvt_fakeclip>();
    }
    zvt_wtype get_type() const override { return WT_LAYER; }

    // Empty when the layer was made without a clip, so no clip part resolves under such a layer.
    zvt_wptr<zvt_widget> get_clip_widget() const override {
        return clip ? zvt_wptr<zvt_widget>(clip.get()) : zvt_wptr<zvt_widget>();
    }
    zvt_wptr<zvt_widget> control(const char* name) const { return find_child(name); }

    zvt_fakeparts controls;
    std::unique_ptr<zvt_fakeclip> clip;
};

class zvt_faketrack : public zvt_widget, public zvt_widgetresolver::t_layers {
public:
    static constexpr int slot_count = 8;

    // Each track has one list box control named "mode".
    zvt_faketrack() { zvt_add_named_parts(*this, controls, {"mode"}, WT_LISTBOX); }
    zvt_wtype get_type() const override { return WT_TRACK; }

    // active_slot starts at -1, which zvt_part_at rejects, so a track has no active layer until a
    // slot is chosen.
    zvt_wptr<zvt_widget> get_active_layer_widget() const override { return zvt_part_at(slots, active_slot); }
    zvt_wptr<zvt_widget> get_layer_widget(int slot) const override { return zvt_part_at(slots, slot); }

    // There is no range check: slot must be in 0 to 7. A layer already in the slot is replaced and
    // destroyed.
    zvt_fakelayer& add_layer(int slot, bool with_clip) {
        slots[std::size_t(slot)] = std::make_unique<zvt_fakelayer>(with_clip);
        return *slots[std::size_t(slot)];
    }

    // Eight null slots from the start, filled by add_layer.
    std::vector<std::unique_ptr<zvt_fakelayer>> slots{std::size_t(slot_count)};
    int active_slot = -1;
    zvt_fakeparts controls;
};

class zvt_faketrackmanager : public zvt_trackmanager {
public:
    // Three tracks, all with empty slots; active_track 0 makes the first one active.
    zvt_faketrackmanager() {
        for (int t = 0; t < 3; ++t)
            tracks.push_back(std::make_unique<zvt_faketrack>());
    }

    zvt_wptr<zvt_widget> get_active_track_widget() const override {
        return zvt_part_at(tracks, active_track);
    }
    zvt_wptr<zvt_widget> get_track_widget(int index) const override { return zvt_part_at(tracks, index); }
    // Every call is counted, including ones refused for a bad track or slot.
    zvt_wptr<zvt_widget> add_layer_widget(int track, const zvt_wptr<zvt_widget>& clip, int slot) override {
        ++layers_added;
        if (track < 0 || track >= int(tracks.size()) || slot < 0 || slot >= zvt_faketrack::slot_count)
            return zvt_wptr<zvt_widget>();
        // The new layer gets a clip only when a clip widget is passed; the widget itself is not
        // used.
        return zvt_wptr<zvt_widget>(&tracks[std::size_t(track)]->add_layer(slot, clip.get() != nullptr));
    }

    // The form the track manager gives: /zvt/track/t/layer/l/... with t
    // and l counted from 1.
    wxString address_of(const zvt_wptr<zvt_widget>& parent,
                        const zvt_wptr<zvt_widget>& widget) const override {
        // Tracks and slots are scanned in order and empty slots skipped; a parent that is neither
        // a layer nor a layer's clip gives an empty string.
        for (std::size_t t = 0; t < tracks.size(); ++t)
            for (std::size_t l = 0; l < tracks[t]->slots.size(); ++l) {
                const zvt_fakelayer* layer = tracks[t]->slots[l].get();
                if (!layer)
                    continue;
                // Worked example: a layer in track index 1, slot index 2 gets the prefix
                // "/zvt/track/2/layer/3/".
                const wxString prefix = wxString::Format("/zvt/track/%zu/layer/%zu/", t + 1, l + 1);
                if (parent.get() == layer)
                    return prefix + widget->get_helptext();
                if (layer->clip && parent.get() == layer->clip.get())
                    return prefix + clip_part_address(*layer->clip, widget);
            }
        return wxString();
    }

    std::vector<std::unique_ptr<zvt_faketrack>> tracks;
    int active_track = 0;
    int layers_added = 0;

private:
    // A parameter of effect 0 at index 3 gives "clip/effect/1/param/4"; any other part is
    // addressed as "clip/" plus its help text.
    static wxString clip_part_address(const zvt_fakeclip& clip, const zvt_wptr<zvt_widget>& widget) {
        for (std::size_t e = 0; e < clip.effects.size(); ++e)
            for (std::size_t p = 0; p < clip.effects[e].size(); ++p)
                if (clip.effects[e][p].get() == widget.get())
                    return wxString::Format("clip/effect/%zu/param/%zu", e + 1, p + 1);
        return "clip/" + widget->get_helptext();
    }
};

// The real render widget with its own controls; its output effect's
// parameters are the test's.
class zvt_fakerender : public zvt_render {
public:
    // Three output effect parameters, read back by index through zvt_part_at.
    zvt_fakerender() { parameters = zvt_make_parts(3); }
    zvt_wptr<zvt_widget> get_effect_parameter(int parameter) const override {
        return zvt_part_at(parameters, parameter);
    }

    zvt_fakeparts parameters;
};

class zvt_fakeelement : public zvt_widget, public zvt_widgetresolver::t_control_points {
public:
    static constexpr int columns = 3;
    static constexpr int rows = 2;

    // The points are stored row by row, three columns per row.
    zvt_fakeelement() : points(zvt_make_parts(columns * rows)) {}
    zvt_wtype get_type() const override { return WT_KEYSTONE2ELEMENT; }

    // Both coordinates are checked first, so column 3 of row 0 is refused instead of being read as
    // index 3, which is column 0 of row 1. Column 2, row 1 maps to 1 * 3 + 2 = 5.
    zvt_wptr<zvt_widget> get_control_point(int column, int row) const override {
        if (column < 0 || column >= columns || row < 0 || row >= rows)
            return zvt_wptr<zvt_widget>();
        return zvt_part_at(points, row * columns + column);
    }

    zvt_fakeparts points;
};

class zvt_fakeeditor : public zvt_editor {
public:
    static constexpr int place_count = 75;

    // Every control made here, including the trigger and flipflop buttons of each preload clip, is
    // kept in the one controls vector.
    zvt_fakeeditor() {
        zvt_add_named_parts(*this, controls, {"tabs"}, WT_BUTTON);
        zvt_add_named_parts(playlist, controls, {"gotostart", "gotoprev", "play", "pause", "gotonext"},
                            WT_BUTTON);
        for (int p = 0; p < place_count; ++p) {
            preload_clips.push_back(std::make_unique<zvt_fakepart>(WT_PRELOADCLIP));
            zvt_add_named_parts(*preload_clips.back(), controls, {"trigger", "flipflop"}, WT_BUTTON);
        }
        // Two elements for each of the three kinds.
        for (const char* kind : {"element", "softedge", "grabber"})
            for (int e = 0; e < 2; ++e)
                elements[kind].push_back(std::make_unique<zvt_fakeelement>());
    }

    zvt_wptr<zvt_widget> get_playlist() const override { return zvt_wptr<zvt_widget>(&playlist); }
    zvt_wptr<zvt_widget> get_preload_clip(int place) const override {
        return zvt_part_at(preload_clips, place);
    }
    // Gives empty when keystone2_in_use is false or the kind has no entry.
    zvt_wptr<zvt_widget> find_element_by_kind(const wxString& kind, int index) const override {
        auto entry = elements.find(kind);
        if (!keystone2_in_use || entry == elements.end())
            return zvt_wptr<zvt_widget>();
        return zvt_part_at(entry->second, index);
    }

    // mutable lets the const getter above wrap the playlist's address.
    mutable zvt_fakepart playlist{WT_PLAYLIST};
    zvt_fakeparts controls;
    zvt_fakeparts preload_clips;
    std::map<wxString, std::vector<std::unique_ptr<zvt_fakeelement>>> elements;
    bool keystone2_in_use = true;
};

// The whole model, installed in the program-wide pointers for its lifetime.
// Layers (track, slot counted from 1): track 1 slots 1 (active) and 2, track
// 2 slots 2 and 3 (slot 3 without a clip, no active layer), track 3 slots
// 2 to 4; every other slot is empty. Track 1 is active.
class zvt_resolverworld {
public:
    // The globals are saved in the initialiser list, before the body overwrites them, so the
    // destructor can put them back.
    zvt_resolverworld()
        : saved_trackmanager(global_trackmanager), saved_layermanager(global_layermanager),
          saved_render(global_render), saved_editor(global_editor) {
        tracks.tracks[0]->add_layer(0, true);
        tracks.tracks[0]->add_layer(1, true);
        tracks.tracks[0]->active_slot = 0;
        tracks.tracks[1]->add_layer(1, true);
        tracks.tracks[1]->add_layer(2, false);
        // Slot indices 1 to 3 of track index 2, all with clips.
        for (int slot = 1; slot <= 3; ++slot)
            tracks.tracks[2]->add_layer(slot, true);
        global_trackmanager = &tracks;
        global_layermanager = &layers;
        global_render = &render;
        global_editor = &editor;
    }
    // Restores the pointers saved on construction, so the globals no longer point at members about
    // to be destroyed.
    ~zvt_resolverworld() {
        global_trackmanager = saved_trackmanager;
        global_layermanager = saved_layermanager;
        global_render = saved_render;
        global_editor = saved_editor;
    }
    // A copy would share the saved pointers while the globals point at the original's members, so
    // copying is refused.
    zvt_resolverworld(const zvt_resolverworld&) = delete;
    zvt_resolverworld& operator=(const zvt_resolverworld&) = delete;

    // Track and slot counted from 0.
    zvt_fakelayer& layer(int track, int slot) {
        return *tracks.tracks[std::size_t(track)]->slots[std::size_t(slot)];
    }

    zvt_faketrackmanager tracks;
    // A plain layer manager, installed without changes.
    zvt_layermanager layers;
    zvt_fakerender render;
    zvt_fakeeditor editor;

private:
    zvt_trackmanager* saved_trackmanager;
    zvt_layermanager* saved_layermanager;
    zvt_render* saved_render;
    zvt_editor* saved_editor;
};
