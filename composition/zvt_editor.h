#pragma once
// The tabbed editor in the left half of the main canvas, which also draws
// the finished output picture for the output window. One instance, kept in
// global_editor and drawn as a top-level widget.
//
// Clips that no layer plays any more are handed to the editor, which
// deletes them at its next draw, outside the handling that let them go.

#include "media/zvt_compressionprogress.h"
#include "media/zvt_compressthread.h"
#include "widgets/zvt_widget.h"

#include <vector>

class zvt_cached_media;

class zvt_editor : public zvt_widget {
public:
    // Shows the media cache's compression tasks from now on.
    zvt_editor();
    // Takes itself off the compression thread before its view goes and
    // deletes the clips still waiting.
    ~zvt_editor() override;

    zvt_wtype get_type() const override { return WT_EDITOR; }

    // Deletes the released clips first.
    void draw() override;
    // Draws the output picture into the unit square of the current context.
    void draw_output();

    // The clip is deleted at the next draw; handing it over twice deletes it once.
    void release_clip(const zvt_wptr<zvt_widget>& clip);
    std::size_t get_released_count() const { return released.size(); }

    // The compression view: the thread's tasks whenever they change, its
    // progress per compressed frame, and the user's suspending of a media.
    void set_compression_tasks(const zvt_compressthread::task_map& tasks);
    void update_compression_progress(zvt_cached_media* media, int total, int done);
    void toggle_compression_task(zvt_cached_media* media);
    zvt_compressionprogress& get_compression_progress() { return compression_progress; }

private:
    void delete_released_clips();

    zvt_compressionprogress compression_progress;
    std::vector<zvt_wptr<zvt_widget>> released;
};
