#pragma once
// The tabbed editor in the left half of the main canvas, which also draws
// the finished output picture for the output window. One instance, kept in
// global_editor and drawn as a top-level widget.
//
// Clips that no layer plays any more are handed to the editor, which
// deletes them at its next draw, outside the handling that let them go.

#include "widgets/zvt_widget.h"

#include <vector>

class zvt_editor : public zvt_widget {
public:
    zvt_editor() = default;
    // Deletes the clips still waiting.
    ~zvt_editor() override;

    zvt_wtype get_type() const override { return WT_EDITOR; }

    // Deletes the released clips first.
    void draw() override;
    // Draws the output picture into the unit square of the current context.
    void draw_output();

    // The clip is deleted at the next draw; handing it over twice deletes it once.
    void release_clip(const zvt_wptr<zvt_widget>& clip);
    std::size_t get_released_count() const { return released.size(); }

private:
    void delete_released_clips();

    std::vector<zvt_wptr<zvt_widget>> released;
};
