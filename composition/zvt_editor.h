#pragma once
// The tabbed editor in the left half of the main canvas, which also draws
// the finished output picture for the output window. One instance, kept in
// global_editor and drawn as a top-level widget.
//
// It owns the live clips: every clip outside the trigger bank is made here
// and kept in drawing order, the last one on top. Clips that no layer plays
// any more are handed back and deleted at the editor's next draw, outside
// the handling that let them go. Until the editor has tabs its whole page
// is the Live Editor: the "New Clip .." button and the live clips.
//
// GUI thread only, except clip_lock: a thread that hands media to waiting
// clips holds it, so no clip is deleted under its hands.

#include "media/zvt_compressionprogress.h"
#include "media/zvt_compressthread.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_widget.h"

#include <mutex>
#include <utility>
#include <vector>

class zvt_cached_media;
class zvt_clip;
class zvt_layer;
class zvt_track;

class zvt_editor : public zvt_widget {
public:
    // Command id of the "New Clip .." button.
    static constexpr int new_clip_command = 0;

    // Shows the media cache's compression tasks from now on.
    zvt_editor();
    // Takes itself off the compression thread before its view goes,
    // deletes every live clip, the last one first, and stops being the
    // program's editor.
    ~zvt_editor() override;

    zvt_wtype get_type() const override { return WT_EDITOR; }

    // Deletes the released clips first, then fills the box and draws the
    // Live Editor page.
    void draw() override;
    // Draws the output picture into the unit square of the current context.
    void draw_output();
    // A release of "New Clip .." opens the "Open Media" dialog; each chosen
    // file becomes a new live clip.
    void on_command(t_command command) override;

    // ---- live clips ----
    // A new clip on top of the others at (0.7, 1.5), showing the media when
    // one is given.
    zvt_wptr<zvt_clip> create_clip(zvt_cached_media* media);
    // A new clip on top with the source's media, key points, position,
    // speed, mode and effects, in its own box at (0.7, 1.5). Throws "Null
    // pointer" for an empty source.
    zvt_wptr<zvt_clip> duplicate_clip(const zvt_wptr<zvt_clip>& source);
    // Takes the clip off the live list; it is deleted at the next draw. A
    // preload clip is never released (true, nothing changes); a clip not in
    // the list answers false. Throws "Null pointer" for an empty one.
    bool release_clip(const zvt_wptr<zvt_clip>& clip);
    void delete_released_clips();
    std::size_t get_released_count() const { return released_clips.size(); }
    // Drawn last and hit first from now on; a clip not in the list stays out.
    void raise_clip(const zvt_wptr<zvt_clip>& clip);
    const std::vector<zvt_wptr<zvt_clip>>& get_live_clips() const { return live_clips; }
    // Where a minimized clip parks: beside its layer's row in the track
    // manager when both are given, else the next cell of a staggered grid
    // of three rows of five near the editor's top left.
    std::pair<double, double> place_clip_beside_layer(const zvt_wptr<zvt_layer>& layer,
                                                      const zvt_wptr<zvt_track>& track);
    // The "New Clip .." button, then every live clip: body, picture (made
    // here for clips no layer plays), controls and window buttons.
    void draw_live_editor_page();
    // Bottom of the pages: above the strip the bottom-left panel's height
    // takes.
    float get_client_bottom() const;

    // The compression view: the thread's tasks whenever they change, its
    // progress per compressed frame, and the user's suspending of a media.
    void set_compression_tasks(const zvt_compressthread::task_map& tasks);
    void update_compression_progress(zvt_cached_media* media, int total, int done);
    void toggle_compression_task(zvt_cached_media* media);
    zvt_compressionprogress& get_compression_progress() { return compression_progress; }

    zvt_textbutton new_clip_button;

private:
    // Registered, on top, at the new clips' place.
    zvt_wptr<zvt_clip> add_live_clip(zvt_clip* clip);
    void draw_live_clip(zvt_clip& clip);

    zvt_compressionprogress compression_progress;
    std::vector<zvt_wptr<zvt_clip>> live_clips;
    std::vector<zvt_wptr<zvt_clip>> released_clips;
    std::recursive_mutex clip_lock;
    int placement_counter = 0;
};
