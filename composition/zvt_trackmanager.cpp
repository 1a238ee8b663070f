/*
 * Owns the fixed list of tracks that make up the track panel and routes layer work to them: most
 * layer calls go to the active track, which is chosen by index or by a remote value, while the
 * per-track calls pick a track by index or by pointer. The manager keeps the crossfade pair, at
 * most two tracks whose faders move opposite ways, and reads the layer-mode table on first use. It
 * also turns layer and clip widgets into addresses below "/zvt/track/N/layer/M/". Patches are
 * written and read as Track elements that run from the active track downward, wrapping round the
 * list.
 */
#include "composition/zvt_trackmanager.h"

#include "clips/zvt_clip.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_patch.h"
#include "composition/zvt_set.h"
#include "composition/zvt_track.h"
#include "control/zvt_osc.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"

#include <GL/glew.h>

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>

zvt_trackmanager::zvt_trackmanager() {
    for (int i = 0; i < track_count; ++i) {
        zvt_track* track = new zvt_track();
        tracks.emplace_back(track);
        // Track names are 1-based: the first track answers at "/zvt/track/1".
        track->set_name(wxString::Format("/zvt/track/%d", i + 1));
    }
    Singleton<zvt_config>::scoped store;
    if (store->get_bool("/windows/misc/", "crossfadeonstart", true)) {
        // Each value is set before the switch is shown on. The partner's fader therefore isn't
        // moved yet, and the last track keeps 1 while the one below it keeps 0. The two
        // crossfade_select calls fill the empty pair in this order.
        for (int i : {track_count - 1, track_count - 2}) {
            zvt_track* track = tracks[std::size_t(i)].get();
            track->set_value(i == track_count - 1 ? 1.0f : 0.0f);
            crossfade_select(tracks[std::size_t(i)]);
            track->set_crossfade_selected(true);
        }
    }
    active()->set_value(1.0f);
}

zvt_trackmanager::~zvt_trackmanager() {
    // The pair is emptied first, so no entry in it outlives the tracks deleted next.
    crossfade_pair.clear();
    // The loop walks a copy, so it doesn't rely on the list staying unchanged while each track is
    // deleted.
    for (const zvt_wptr<zvt_track>& track : std::vector<zvt_wptr<zvt_track>>(tracks))
        delete track.get();
}

zvt_wptr<zvt_track> zvt_trackmanager::get_track(int index) const {
    return index >= 0 && index < int(tracks.size()) ? tracks[std::size_t(index)] : zvt_wptr<zvt_track>();
}

int zvt_trackmanager::index_of_track(const zvt_wptr<zvt_track>& track) const {
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (track.get() && tracks[i].get() == track.get())
            return int(i);
    // A track that isn't in the list, or an empty pointer, counts as index 0, so load_patch then
    // starts at the first track.
    return 0;
}

bool zvt_trackmanager::is_active_track(const zvt_wptr<zvt_track>& track) const {
    // An empty pointer is never the active track.
    return track.get() && track.get() == active();
}

void zvt_trackmanager::activate_track(const zvt_wptr<zvt_track>& track) {
    if (zvt_track* previous = active())
        previous->set_layers_visible(false);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (track.get() && tracks[i].get() == track.get()) {
            active_track = int(i);
            track->set_layers_visible(true);
        }
}

void zvt_trackmanager::set_active_track(int index) {
    const unsigned last = unsigned(tracks.size()) - 1;
    // Converting to unsigned turns a negative index into a huge one, so min clamps it to the last
    // track. With 8 tracks, both -1 and 12 select index 7.
    const unsigned chosen = std::min(unsigned(index), last);
    if (zvt_track* previous = active())
        previous->set_layers_visible(false);
    active_track = int(chosen);
    active()->set_layers_visible(true);
}

void zvt_trackmanager::move_track(const zvt_wptr<zvt_track>& track, bool up) {
    int j = -1;
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (track.get() && tracks[i].get() == track.get())
            j = int(i);
    if (j < 0)
        return;
    const int last = int(tracks.size()) - 1;
    // "Up" is the next index. Past either end the track swaps with the other end of the list. The
    // active index isn't adjusted, so it then names whatever track sits at that position.
    int neighbour = up ? j + 1 : j - 1;
    if (neighbour > last)
        neighbour = 0;
    if (neighbour < 0)
        neighbour = last;
    std::swap(tracks[std::size_t(j)], tracks[std::size_t(neighbour)]);
}

zvt_wptr<zvt_layer> zvt_trackmanager::add_layer_for_clip(const zvt_wptr<zvt_clip>& clip, int slot) {
    return active()->add_layer(clip, slot);
}

zvt_wptr<zvt_layer> zvt_trackmanager::add_layer_to_track(int track, const zvt_wptr<zvt_clip>& clip,
                                                         int slot) {
    zvt_track* target = get_track(track).get();
    return target ? target->add_layer(clip, slot) : zvt_wptr<zvt_layer>();
}

bool zvt_trackmanager::remove_layer(const zvt_wptr<zvt_track>& track, const zvt_wptr<zvt_layer>& layer) {
    if (!track.get() || !layer.get())
        return false;
    return track->remove_layer(layer);
}

bool zvt_trackmanager::remove_layer_anywhere(const zvt_wptr<zvt_layer>& layer) {
    if (!layer.get())
        return false;
    // The active track is tried first. The loop then tries every track, the active one included,
    // where a second attempt just returns false; the first track that holds the layer wins.
    if (active()->remove_layer(layer))
        return true;
    for (const zvt_wptr<zvt_track>& track : tracks)
        if (track->remove_layer(layer))
            return true;
    return false;
}

bool zvt_trackmanager::queue_layer_removal(const zvt_wptr<zvt_layer>& layer) {
    return active()->queue_layer_removal(layer);
}

bool zvt_trackmanager::delete_layer(int slot) {
    return active()->delete_layer(slot);
}

void zvt_trackmanager::clear_active_track() {
    active()->clear_layers();
}

void zvt_trackmanager::select_layer(int slot) {
    active()->set_active_layer(slot);
}

int zvt_trackmanager::active_layer_index() const {
    return active()->get_active_layer_index();
}

zvt_wptr<zvt_layer> zvt_trackmanager::get_layer(int slot) const {
    return active()->get_layer(slot);
}

void zvt_trackmanager::swap_layers(int a, int b) {
    active()->swap_layers(a, b);
}

int zvt_trackmanager::count_layers() const {
    return int(active()->count_layers());
}

int zvt_trackmanager::max_layers() const {
    return active()->max_layers();
}

void zvt_trackmanager::mark_track_changed(const zvt_wptr<zvt_track>& track) {
    // Nothing happens during shutdown. Otherwise the OSC side is flagged to send state, and the
    // track regenerates its program at its next composition.
    if (shutting_down || !track.get())
        return;
    if (global_osc)
        global_osc->state_pending = true;
    track->mark_changed();
}

void zvt_trackmanager::crossfade_select(const zvt_wptr<zvt_track>& track) {
    const auto in_pair = std::find(crossfade_pair.begin(), crossfade_pair.end(), track);
    // While the pair has fewer than two members, a new track joins it and selecting a member again
    // changes nothing.
    if (crossfade_pair.size() < 2) {
        if (in_pair == crossfade_pair.end())
            crossfade_pair.push_back(track);
        return;
    }
    // A full pair takes the newcomer and drops its oldest member, whose switch is turned off, so
    // the pair is always the two most recent picks.
    if (in_pair == crossfade_pair.end()) {
        if (zvt_track* front = crossfade_pair.front().get())
            front->set_crossfade_selected(false);
        crossfade_pair.pop_front();
        crossfade_pair.push_back(track);
        return;
    }
    // Selecting a member of a full pair dissolves it: every other track's switch goes off. The
    // given track's own switch is left to its own command.
    for (const zvt_wptr<zvt_track>& other : tracks)
        if (other != track)
            other->set_crossfade_selected(false);
    crossfade_pair.clear();
}

void zvt_trackmanager::crossfade_follow(const zvt_wptr<zvt_track>& track, float value) {
    if (crossfade_pair.size() != 2)
        return;
    zvt_track* partner =
        (crossfade_pair.front() == track ? crossfade_pair.back() : crossfade_pair.front()).get();
    // set_fader doesn't reach the partner, so the two faders can't keep setting each other. A
    // value of 0.3 puts the partner at 0.7.
    if (partner)
        partner->set_fader(1.0f - value);
}

const zvt_layermodes& zvt_trackmanager::get_modes() {
    wxString error;
    // The table is read only once. After a failure the error is reported once, the flag still goes
    // up, and callers get the table as it stands, possibly empty.
    if (!modes_read && !modes.load(zvt_layermodes::default_path(), error))
        report_error("Layer modes file corrupt, please re-install: " + error);
    modes_read = true;
    return modes;
}

wxString zvt_trackmanager::get_mode_name(int index) {
    if (get_modes().size() == 0)
        return wxString();
    // The index is clamped to the table. With 4 modes, index 9 names mode 3 and -2 names mode 0.
    return modes.get_names()[std::size_t(CLAMP(index, 0, int(modes.size()) - 1))];
}

void zvt_trackmanager::draw() {
    glPushMatrix();
    glTranslatef(bbox.x1, bbox.y1, 0.0f);
    // Each track draws in a unit square. The scale makes each square one row of the panel's box,
    // and the tracks are stacked one unit apart.
    glScalef(bbox.x2 - bbox.x1, (bbox.y2 - bbox.y1) / float(tracks.size()), 1.0f);
    for (const zvt_wptr<zvt_track>& track : tracks) {
        glPushMatrix();
        if (!is_active_track(track))
            glTranslatef(0.0f, 0.0f, 1.0f);
        track->draw();
        glPopMatrix();
        glTranslatef(0.0f, 1.0f, 0.1f);
    }
    glPopMatrix();
}

// A peer's number is brought into the track range while still a float: a
// very negative fraction times the count no longer fits an int.
void zvt_trackmanager::set_value(float v) {
    if (!fits_int(v))
        return;
    const float count = float(tracks.size());
    // A value of 1 or more is a 1-based track number, capped at the count: 3 picks index 2, and 20
    // with 8 tracks picks 7. Below 1 it is a fraction of the list: 0.5 with 8 tracks picks 4, and
    // negatives pick 0.
    const float index =
        v >= 1.0f ? std::min(std::floor(v), count) - 1.0f : std::floor(count * std::max(v, 0.0f));
    set_active_track(int(index));
}

void zvt_trackmanager::collect_values(const wxString& prefix, std::map<wxString, float>& values) {
    // The value is the active index as a fraction of the list, for example 2 of 8 gives 0.25,
    // which set_value maps back to index 2.
    values[prefix + "trackmanager"] = float(active_track) / float(track_count);
    // Tracks and layers key their values by plain byte strings.
    std::map<std::string, float> track_values;
    for (int t = 0; t < track_count; ++t)
        if (const zvt_track* track = get_track(t).get())
            track->collect_values(prefix.utf8_string() + "track/" + std::to_string(t + 1) + "/",
                                  track_values);
    for (const auto& [key, value] : track_values)
        values[wxString::FromUTF8(key)] = value;
}

namespace {

// Track indices wrap round the list in both directions.
int wrapped(int index) {
    const int count = zvt_trackmanager::track_count;
    // The second modulo makes negatives wrap: with a count of 8, -1 gives 7 and -9 gives 7.
    return ((index % count) + count) % count;
}

} // namespace

void zvt_trackmanager::fill_patch(const zvt_wptr<zvt_patch>& patch, int count) {
    for (int i = 0; i < count; ++i) {
        // Strip 0 is the active track and later strips go downward round the list. A count above
        // the number of tracks repeats them.
        zvt_track* track = get_track(wrapped(active_track - i)).get();
        if (!track)
            continue;
        track->make_patch_element(patch);
        track->render_into_patch_preview(count, i, patch);
    }
}

// Taken from active track k, a patch loaded onto track k restores every track
// in place; loaded onto another, it shifts them all by the same distance.
void zvt_trackmanager::load_patch(const zvt_wptr<zvt_patch>& patch, const zvt_wptr<zvt_track>& track) {
    const int k = index_of_track(track);
    const TiXmlElement element = patch->get_document();
    // Only a root element of this name is read. Any other patch leaves every track as it was.
    if (std::string(element.Value()) != "ZentravisPatch_V2_0")
        return;
    int counter = k;
    // The counter goes down in the order fill_patch wrote the elements, so element i lands i
    // tracks below k, wrapping.
    for (const TiXmlElement* saved = element.FirstChildElement("Track"); saved;
         saved = saved->NextSiblingElement("Track"), --counter)
        if (zvt_track* target = get_track(wrapped(counter)).get())
            target->load_xml(saved, frame_time_ms.load());
    if (global_set)
        global_set->set_current_patch(patch);
}

void zvt_trackmanager::save_active_track_layers(TiXmlElement& track) {
    get_active_track()->save_layers_xml(track);
}

void zvt_trackmanager::load_active_track_xml(const TiXmlElement& track) {
    get_active_track()->load_xml(&track, frame_time_ms.load());
}

namespace {

// The address below a clip's base: its effect parameter controls by number,
// any other control by its help text.
wxString clip_control_address(const zvt_clip& clip, const zvt_widget* widget) {
    for (int e = 0; e < int(clip.effect_names.size()); ++e)
        for (int k = 0;; ++k) {
            const zvt_wptr<zvt_widget> control = clip.get_effect_param_widget(e, k);
            if (!control.get())
                break;
            if (control.get() == widget)
                return wxString::Format("clip/effect/%d/param/%d", e + 1, k + 1);
        }
    return "clip/" + widget->get_helptext();
}

} // namespace

wxString zvt_trackmanager::address_of(const zvt_wptr<zvt_widget>& parent,
                                      const zvt_wptr<zvt_widget>& widget) const {
    for (std::size_t t = 0; t < tracks.size(); ++t)
        for (int slot = 0; slot < tracks[t]->max_layers(); ++slot) {
            const zvt_layer* layer = tracks[t]->get_layer(slot).get();
            if (!layer)
                continue;
            // Track 2, slot 0 gives "/zvt/track/2/layer/1/". The first matching layer or clip
            // across all tracks decides the address.
            const wxString base = wxString::Format("/zvt/track/%d/layer/%d/", int(t) + 1, slot + 1);
            if (parent.get() == layer)
                return base + widget->get_helptext();
            const zvt_clip* clip = layer->get_clip().get();
            if (clip && parent.get() == clip)
                return base + clip_control_address(*clip, widget.get());
        }
    // A widget whose parent is no layer on any track, and no layer's clip, has no address.
    return wxString();
}

zvt_wptr<zvt_widget> zvt_trackmanager::get_active_track_widget() const {
    return get_track_widget(active_track);
}

zvt_wptr<zvt_widget> zvt_trackmanager::get_track_widget(int index) const {
    zvt_track* track = get_track(index).get();
    return track ? zvt_wptr<zvt_widget>(track) : zvt_wptr<zvt_widget>();
}

zvt_wptr<zvt_widget> zvt_trackmanager::add_layer_widget(int track, const zvt_wptr<zvt_widget>& clip,
                                                        int slot) {
    zvt_clip* playing = dynamic_cast<zvt_clip*>(clip.get());
    // Only an actual clip or no widget at all is accepted. Any other widget gives an empty result,
    // while an empty widget adds a layer without a clip.
    if (clip.get() && !playing)
        return zvt_wptr<zvt_widget>();
    const zvt_wptr<zvt_layer> layer =
        add_layer_to_track(track, playing ? zvt_wptr<zvt_clip>(playing) : zvt_wptr<zvt_clip>(), slot);
    return layer.get() ? zvt_wptr<zvt_widget>(layer.get()) : zvt_wptr<zvt_widget>();
}
