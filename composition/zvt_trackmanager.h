#pragma once
// The track manager: the three tracks of layers in their list order, the
// active track (the one new layers go to and the layer manager shows), the
// crossfade pair whose faders move opposite ways, and the table of layer
// blend modes. One instance, kept in global_trackmanager and drawn as a
// top-level widget; the receiver address "/zvt/trackmanager" names it.
// GUI thread only.

#include "composition/zvt_layermodes.h"
#include "control/zvt_oscstate.h"
#include "core/zvt_wptr.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetresolver.h"

#include <deque>
#include <map>
#include <vector>

class zvt_clip;
class zvt_layer;
class zvt_patch;
class zvt_track;

class zvt_trackmanager : public zvt_widget, public zvt_widgetresolver::t_tracks, public zvt_oscstate {
public:
    static constexpr int track_count = 3;

    // Makes the tracks "/zvt/track/1" to "/zvt/track/3", the last one
    // active, and pairs the last two for crossfading when
    // "crossfadeonstart" is on.
    zvt_trackmanager();
    ~zvt_trackmanager() override;

    zvt_wtype get_type() const override { return WT_TRACKMANAGER; }

    // ---- tracks ----
    // Empty outside the list.
    zvt_wptr<zvt_track> get_track(int index) const;
    zvt_wptr<zvt_track> get_active_track() const { return get_track(active_track); }
    int get_active_track_index() const { return active_track; }
    // 0 for a track not in the list.
    int index_of_track(const zvt_wptr<zvt_track>& track) const;
    bool is_active_track(const zvt_wptr<zvt_track>& track) const;
    // Hides the active track's layers and shows the new one's.
    void activate_track(const zvt_wptr<zvt_track>& track);
    // The index clamped as an unsigned number: a negative one is the last.
    void set_active_track(int index);
    // Exchanges the track with its successor (up) or predecessor, cyclically.
    void move_track(const zvt_wptr<zvt_track>& track, bool up);

    // ---- layers ----
    // On the active track; the slot as zvt_track::add_layer takes it.
    zvt_wptr<zvt_layer> add_layer_for_clip(const zvt_wptr<zvt_clip>& clip, int slot);
    zvt_wptr<zvt_layer> add_layer_to_track(int track, const zvt_wptr<zvt_clip>& clip, int slot);
    bool remove_layer(const zvt_wptr<zvt_track>& track, const zvt_wptr<zvt_layer>& layer);
    // The active track first, then every track in list order.
    bool remove_layer_anywhere(const zvt_wptr<zvt_layer>& layer);
    // On the active track, carried out at its next draw.
    bool queue_layer_removal(const zvt_wptr<zvt_layer>& layer);
    bool delete_layer(int slot);
    void clear_active_track();
    void select_layer(int slot);
    int active_layer_index() const;
    zvt_wptr<zvt_layer> get_layer(int slot) const;
    void swap_layers(int a, int b);
    int count_layers() const;
    int free_layer_slots() const { return max_layers() - count_layers(); }
    int max_layers() const;
    // The track rebuilds its shader before its next composition and the
    // OSC side sends its state; nothing while the program closes.
    void mark_track_changed(const zvt_wptr<zvt_track>& track);

    // ---- patches ----
    // The active track and the count - 1 tracks before it in the list
    // (wrapping round) each append their "Track" element to the patch and
    // draw their picture as the next strip from the left.
    void fill_patch(const zvt_wptr<zvt_patch>& patch, int count);
    // The patch's first "Track" element onto the track, the next ones onto
    // the tracks before it, wrapping round; the patch becomes the set's
    // current patch. A document of another name changes nothing. Throws
    // "Null pointer" for an empty patch.
    void load_patch(const zvt_wptr<zvt_patch>& patch, const zvt_wptr<zvt_track>& track);

    // ---- crossfade ----
    void crossfade_select(const zvt_wptr<zvt_track>& track);
    // The other track of a complete pair gets the fader 1 - value.
    void crossfade_follow(const zvt_wptr<zvt_track>& track, float value);
    const std::deque<zvt_wptr<zvt_track>>& get_crossfade_pair() const { return crossfade_pair; }

    // ---- blend modes ----
    // Read from the bundle's mode list at the first use; a list that cannot
    // be read is reported then and leaves the table empty.
    const zvt_layermodes& get_modes();
    std::size_t get_mode_count() { return get_modes().size(); }
    // The name at the index clamped to the table; empty without a table.
    wxString get_mode_name(int index);

    // Each track one row of the manager's box, the active one in front.
    void draw() override;

    // ---- addresses and remote values ----
    // A value of 1 or more is a track number, a value below 1 the fraction
    // of the three tracks; the track becomes the active one and the stored
    // value stays. NaN, infinite and values beyond the int range change
    // nothing.
    void set_value(float v) override;
    // prefix + "trackmanager": the active index / 3, which selects the same
    // track when sent back.
    void collect_values(const wxString& prefix, std::map<wxString, float>& values) override;
    // The active track's layers and their clips into a "Track" element, and
    // back: the loaded ones replace the active track's layers. Ids saved in
    // the element name widgets within this frame's load context.
    void save_active_track_layers(TiXmlElement& track) override;
    void load_active_track_xml(const TiXmlElement& track) override;
    // "/zvt/track/t/layer/l/" and the help text for a control of a layer,
    // "clip/" and the help text, or "clip/effect/e/param/k", for one of the
    // clip a layer plays; the first layer in track and slot order decides.
    // Empty for any other parent.
    wxString address_of(const zvt_wptr<zvt_widget>& parent,
                        const zvt_wptr<zvt_widget>& widget) const override;
    zvt_wptr<zvt_widget> get_active_track_widget() const override;
    zvt_wptr<zvt_widget> get_track_widget(int index) const override;
    // Only an empty clip or a clip makes a layer.
    zvt_wptr<zvt_widget> add_layer_widget(int track, const zvt_wptr<zvt_widget>& clip, int slot) override;

private:
    zvt_track* active() const { return get_track(active_track).get(); }

    std::vector<zvt_wptr<zvt_track>> tracks;
    zvt_layermodes modes;
    bool modes_read = false;
    int active_track = track_count - 1;
    std::deque<zvt_wptr<zvt_track>> crossfade_pair;
    // Declared last: the address "/zvt/trackmanager" names the track manager only while all its
    // members exist.
    zvt_providerlist<zvt_widget>::t_entry resolver_root{
        zvt_widgetresolver::roots(zvt_widgetresolver::t_root::trackmanager), *this};
};
