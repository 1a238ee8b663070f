#pragma once
// A rectangular container whose content scrolls vertically inside it. It
// draws its face, a scroll bar along its right edge, an outline and a resize
// handle at its lower right corner; the owner draws the content between
// push_scissor and pop_scissor, shifted up by content height × scroll offset.
// The operator widens the panel to the right and lengthens it downwards with
// the handle; a double click returns to the size the owner last gave it.

#include "gl/glscissorfence.h"
#include "widgets/zvt_panelresizerpivot.h"
#include "widgets/zvt_scrollbar.h"

#include <optional>

class zvt_panel : public zvt_widget {
public:
    zvt_panel();

    zvt_wtype get_type() const override { return WT_PANEL; }
    // Both set the edge and then relayout.
    void set_x2(float x2) override;
    void set_y2(float y2) override;
    // A double click restores the size of the last relayout.
    void handle_event(t_mouseevent* event) override;
    void draw() override;
    // Drags of the resize handle resize the panel.
    void on_command(t_command command) override;

    // Anchors the handle at (x2, y1) and takes the current size as the
    // narrowest the handle allows and as the size a double click restores.
    zvt_panel& relayout();

    // Clips to the interior as last drawn, without its left and bottom pixel
    // rows. Calls do not nest: a second push_scissor first gives back the
    // state the first one saved.
    bool push_scissor();
    void pop_scissor();
    // 0 when scrolled to the top, 1 at the bottom.
    float get_scroll_offset() const;
    // The part of the content that is to lie above the top edge, reached
    // linearly within one second.
    void scroll_to(float fraction);
    // After the owner moved the panel: the scissor box of the next
    // push_scissor follows the box under the current matrices.
    void update_clip_extents();

    zvt_scrollbar& get_scrollbar() { return scrollbar; }
    zvt_panelresizerpivot& get_resize_handle() { return handle; }

    // Set by the owner: the handle is then neither drawn nor hit.
    bool fixed_width = false;
    bool fixed_height = false;

private:
    // The width of the strip beyond the right edge that holds the scroll bar.
    float scrollbar_strip() const;
    void draw_outline(const float colour[4]);
    void draw_resize_handle(float size);
    void resize_to_handle();

    zvt_scrollbar scrollbar;
    // Holds the scissor state from push_scissor to pop_scissor.
    std::optional<glscissorfence> scissor;
    zvt_panelresizerpivot handle;
    double restore_x2 = -1.0;
    double restore_y1 = -1.0;
    double min_x2 = -1.0;
};
