#pragma once
// The tabbed editor in the left half of the main canvas, which also draws
// the finished output picture for the output window. One instance, kept in
// global_editor and drawn as a top-level widget.
//
// It owns the live clips: every clip outside the trigger bank is made here
// and kept in drawing order, the last one on top. Clips that no layer plays
// any more are handed back and deleted at the editor's next draw, outside
// the handling that let them go. Its pages sit behind a strip of tabs:
// Preload, Playlist, Keystone or Keystone 2, Live Editor and Capture; the
// Live Editor page holds the "New Clip .." button and the live clips.
// It owns the playlist of the Playlist page, made by the playlist maker of
// the layer above (none without one).
// It is also the trigger bank's document for the main frame's Preload menu,
// "Save All" and show files: its files are the bank's "*.zvtpreload" files.
//
// GUI thread only, except clip_lock: a thread that hands media to waiting
// clips holds it, so no clip is deleted under its hands.

#include "clips/zvt_preloadbank.h"
#include "composition/zvt_cliphost.h"
#include "core/zvt_filesaveable.h"
#include "media/zvt_clipmaker.h"
#include "media/zvt_compressionprogress.h"
#include "media/zvt_compressthread.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_commandreceiver_delayed.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetresolver.h"

#include <array>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class zvt_cached_media;
class zvt_clip;
class zvt_layer;
class zvt_track;
class zvt_outputmapping;
class zvt_playlistpanel;
class zvt_keystone2editing;
class wxKeyEvent;

class zvt_editor : public zvt_widget,
                   public zvt_filesaveable,
                   public zvt_widgetresolver::t_editor_parts,
                   public zvt_compressionview,
                   public zvt_clipmaker,
                   public zvt_cliphost {
public:
    // Command id of the "New Clip .." button.
    static constexpr int new_clip_command = 0;
    // Command ids of the "add", "swap" and "flipflop" receivers, which
    // trigger the same-named control of a preload place's clip.
    static constexpr int add_command = 1;
    static constexpr int swap_command = 2;
    static constexpr int flipflop_command = 3;
    // Tab button i commands with this id plus i.
    static constexpr int first_tab_command = 100;
    // How long a receiver waits for a newer value before it triggers.
    static constexpr int receiver_delay_ms = 500;
    // The Keystone 2 page spans this many units.
    static constexpr float keystone2_page_width = 30.0f;
    static constexpr float keystone2_page_height = 32.0f;

    enum tabtype {
        live_editor_tab = 0,
        capture_tab = 1,
        preload_tab = 2,
        keystone_tab = 3,
        keystone2_tab = 4,
        playlist_tab = 5,
    };

    // Shows the media cache's compression tasks from now on.
    zvt_editor();
    // Takes itself off the compression thread before its view goes,
    // deletes every live clip, the last one first, and stops being the
    // program's editor.
    ~zvt_editor() override;

    zvt_wtype get_type() const override { return WT_EDITOR; }

    // Deletes the released clips first, then fills the box and draws the
    // current page and the tab strip.
    void draw() override;
    // The selection rectangle follows press and drag, and a release on the
    // Keystone page picks the correction's pivots inside it; a double click
    // on the Live Editor page asks the main frame to open media.
    void handle_event(t_mouseevent* event) override;
    // "loadkeystone" path loads a correction file; anything else sets the
    // value as for any widget.
    bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) override;
    // Picks the tab at v (0 first, 1 last) and nothing else of a tab switch.
    void set_value(float v) override;
    // Draws the output picture into the unit square of the current context:
    // through keystone2 (blending and depth test on) while it is in use,
    // else through the output correction.
    void draw_output();
    // A release of "New Clip .." opens the "Open Media" dialog; each chosen
    // file becomes a new live clip.
    // A tab button's release switches to its tab; a receiver's value
    // triggers a preload place.
    void on_command(t_command command) override;

    // ---- tabs ----
    const std::vector<tabtype>& get_tabs() const { return tabs; }
    int get_current_tab() const { return current_tab; }
    tabtype get_current_tab_kind() const { return tabs[std::size_t(current_tab)]; }
    bool uses_keystone2() const { return use_keystone2; }
    // Makes the Live Editor page current, as a press on its tab does.
    void show_live_editor_tab();
    // The full switch: help text, programmable map and clip visibility
    // follow the new page. An index outside the tabs is ignored.
    void switch_to_tab(int index);

    // ---- selection rectangle ----
    // Corners as fractions of the editor's window extents: start x, start y,
    // end x, end y; -1 while unset.
    bool has_selection_rect() const;
    std::array<float, 4> get_selection_rect() const { return selection_rect; }
    // The same corners in editor units above the tab strip.
    std::array<float, 4> selection_rect_in_units() const;

    // ---- correction documents ----
    // The keystone2 file while keystone2 is in use, else the output
    // correction's; null while neither exists. A command that replaces it
    // without its open dialog (a show file, a drop) asks it first
    // (may_discard_work).
    zvt_filesaveable* correction_document() const;
    // Each acts on that document; false (or nothing) while there is none.
    // The path's file when it exists, else the open dialog.
    bool load_correction_file(const wxString& path);
    bool open_correction_file();
    bool save_correction_file();
    bool save_correction_file_as();
    // Switches to a preloaded correction (true), else opens the file.
    bool load_correction_cached(const wxString& path);
    // Reads the file into the correction's cache; the output stays.
    void preload_correction_file(const wxString& path);
    // A key went down on the canvas: on the Keystone page it nudges the
    // picked pivots.
    void on_key_down(const wxKeyEvent& key);

    // ---- keystone2 ----
    // What the keystone2 elements and control points ask of the keystone2
    // editor; each does nothing while keystone2 is not in use.
    // The "Pivot" page shows the selected control points.
    void show_keystone2_pivot_page();
    // The element page shows the selected elements.
    void show_keystone2_element_page();
    // The "Grabber" page shows the selected grabber.
    void show_keystone2_grabber_page();
    void add_keystone2_element(const wxString& kind);
    // Takes the element out of the keystone2 editor's list at its next draw.
    void queue_keystone2_element_removal(zvt_widget& element);
    // Modes 0 to 3: to the end, one later, one earlier, to the start.
    void change_keystone2_draw_order(int mode);

    // ---- parts reached by address ----
    // The playlist of the "Playlist" page; none while no maker was entered
    // when the editor was made.
    zvt_wptr<zvt_widget> get_playlist() const override;
    zvt_filesaveable* get_playlist_document() const;
    // The clip of the place at that index (from 0); none past the last.
    zvt_wptr<zvt_widget> get_preload_clip(int place) const override;
    // The trigger bank of the Preload page: 15 rows of 5 places.
    zvt_preloadbank& get_preload_bank() { return *preload_bank; }
    // The bank's "Open Media" dialog filling consecutive places.
    void open_media_for_preload();
    // Every place loses its media, once the operator agreed to lose what
    // no file keeps of the bank (may_discard_work); fired copies keep
    // playing.
    void clear_preload_places();
    // The document the Preload menu, Save All and show files know is the
    // bank's: its unsaved work is the bank's.
    bool holds_unsaved_work() const override;
    // The exit's copy of the bank for the next start (the default file),
    // with the note whether it holds the saved work of the bank's file.
    void keep_default_bank();
    wxString work_name() const override;
    zvt_wptr<zvt_widget> find_element_by_kind(const wxString& kind, int index) const override;

    // ---- live clips ----
    // A new clip on top of the others at (0.7, 1.5), showing the media when
    // one is given.
    zvt_wptr<zvt_clip> create_clip(zvt_cached_media* media);
    void make_clip_of(zvt_cached_media* media) override { create_clip(media); }
    // A new clip on top with the source's media, key points, position,
    // speed, mode and effects, in its own box at (0.7, 1.5). Throws "Null
    // pointer" for an empty source.
    zvt_wptr<zvt_clip> duplicate_clip(const zvt_wptr<zvt_clip>& source);
    // Takes the clip off the live list; it is deleted at the next draw. A
    // preload clip is never released (true, nothing changes); a clip not in
    // the list answers false. Throws "Null pointer" for an empty one.
    bool release_clip(const zvt_wptr<zvt_clip>& clip) override;
    void delete_released_clips();
    // A released clip that a layer plays again is live once more, on top;
    // any other clip is left as it is.
    void reclaim_clip(const zvt_wptr<zvt_clip>& clip) override;
    std::size_t get_released_count() const { return released_clips.size(); }
    // Drawn last and hit first from now on; a clip not in the list stays out.
    void raise_clip(const zvt_wptr<zvt_clip>& clip) override;
    const std::vector<zvt_wptr<zvt_clip>>& get_live_clips() const { return live_clips; }
    // Where a minimized clip parks: beside its layer's row in the track
    // manager when both are given, else the next cell of a staggered grid
    // of three rows of five near the editor's top left.
    std::pair<double, double> place_clip_beside_layer(const zvt_wptr<zvt_layer>& layer,
                                                      const zvt_wptr<zvt_track>& track) override;
    // Through the track manager, on its active track.
    zvt_wptr<zvt_layer> add_layer_for_clip(const zvt_wptr<zvt_clip>& clip) override;
    double output_gain_cap() const override;
    // The "New Clip .." button, then every live clip: body, picture (made
    // here for clips no layer plays), controls and window buttons.
    void draw_live_editor_page();
    // Bottom of the pages: above the strip the bottom-left panel's height
    // takes.
    float get_client_bottom() const;

    // The compression view: the thread's tasks whenever they change and its
    // progress per compressed frame. Progress comes from the compression
    // thread; the view takes its row lock for it, as its drawing does.
    void set_compression_tasks(const zvt_compressthread::task_map& tasks) override;
    void update_compression_progress(zvt_cached_media* media, int total, int done) override;
    zvt_compressionprogress& get_compression_progress() { return compression_progress; }

    zvt_textbutton new_clip_button;

protected:
    // The bank reads and writes the file and reports its own failures.
    bool save_to_file(wxFileName file) override;
    bool load_from_file(wxFileName file) override;
    void read_kept_copy() override;
    bool holds_file(const wxString& path) override;
    bool copy_holds_saved_work() const override;

private:
    // Registered, on top, at the new clips' place.
    zvt_wptr<zvt_clip> add_live_clip(zvt_clip* clip);
    void draw_live_clip(zvt_clip& clip);
    void build_tabs();
    void draw_current_page();
    void draw_keystone_page();
    void draw_keystone2_page();
    void draw_playlist_page();
    // Adds the keystone2 editor to the keyboard's listeners, or takes it off.
    void listen_to_keyboard(bool listening);
    // The output correction while keystone2 is not in use; null otherwise.
    zvt_outputmapping* correction() const;
    // The keystone2 editor while keystone2 is in use; null otherwise.
    zvt_keystone2editing* keystone2_editing() const;
    // Scales the page so that it spans width by height units.
    void apply_page_transform(float width, float height);
    void draw_tab_strip();
    void draw_tab_labels();
    void follow_selection(const t_mouseevent& event);
    // Sets the named control of the place's preload clip to 0, as a click
    // on it would.
    void trigger_place(float place_number, const wxString& control);
    void show_programmable_map(bool shown);

    zvt_compressionprogress compression_progress;
    std::vector<zvt_wptr<zvt_clip>> live_clips;
    std::vector<zvt_wptr<zvt_clip>> released_clips;
    std::recursive_mutex clip_lock;
    int placement_counter = 0;
    zvt_commandreceiver_delayed add_receiver{receiver_delay_ms};
    zvt_commandreceiver_delayed swap_receiver{receiver_delay_ms};
    zvt_commandreceiver_delayed flipflop_receiver{receiver_delay_ms};
    int current_tab = 0;
    std::vector<tabtype> tabs;
    std::vector<std::unique_ptr<zvt_button>> tab_buttons;
    bool use_keystone2 = false;
    std::array<float, 4> selection_rect{-1.0f, -1.0f, -1.0f, -1.0f};
    std::unique_ptr<zvt_preloadbank> preload_bank;
    // Its titles name the bank's places, so it goes before the bank.
    std::unique_ptr<zvt_playlistpanel> playlist;
    // Declared last: the address "/zvt/editor" names the editor only while all its
    // members exist.
    zvt_providerlist<zvt_widget>::t_entry resolver_root{
        zvt_widgetresolver::roots(zvt_widgetresolver::t_root::editor), *this};
    zvt_providerlist<zvt_clipmaker>::t_entry clip_maker{zvt_clipmaker::makers(), *this};
    zvt_providerlist<zvt_cliphost>::t_entry clip_host{zvt_cliphost::hosts(), *this};
};
