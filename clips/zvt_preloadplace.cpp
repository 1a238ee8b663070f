/*
 * Wires the place's drop button, clip and the clip's close button to the place's own commands, and
 * draws one of the place's three looks. A release on the drop button or the clip sets the open
 * flag and lets the clip enter its full view. A release on the close button clears the flag and
 * lets the clip leave its full view.
 */
#include "clips/zvt_preloadplace.h"

#include <wx/intl.h>

zvt_preloadplace::zvt_preloadplace(int place) : clip(place) {
    const zvt_wptr<zvt_widget> self(this);
    drop_button.set_helptext(_("Preload place - drop file here"));
    drop_button.set_command_target(self, CONTROL_DROP);
    // Files dropped on the empty place are handed to the clip.
    drop_button.set_drop_delegate(zvt_wptr<zvt_widget>(&clip));
    clip.set_command_target(self, CONTROL_CLIP);
    clip.close_button.set_command_target(self, CONTROL_CLOSE);
}

float zvt_preloadplace::get_width() const {
    return drop_button.get_bbox().x2 - drop_button.get_bbox().x1;
}

float zvt_preloadplace::get_height() const {
    return drop_button.get_bbox().y2 - drop_button.get_bbox().y1;
}

void zvt_preloadplace::draw() {
    // Open comes first: an open place shows the full view even without a medium.
    if (open)
        clip.draw_full_view();
    else if (clip.get_media())
        clip.draw_in_place();
    else
        drop_button.draw_with_frame();
}

void zvt_preloadplace::on_command(t_command command) {
    // Presses and drags do nothing, so opening and closing wait for the release.
    if (command.mouse_kind() != zvt_mousekind::release)
        return;
    switch (int(command.command_id)) {
    case CONTROL_DROP:
    case CONTROL_CLIP:
        open_place();
        break;
    case CONTROL_CLOSE:
        close_place();
        break;
    default:
        break;
    }
}

void zvt_preloadplace::open_place() {
    open = true;
    clip.enter_full_view();
}

void zvt_preloadplace::close_place() {
    open = false;
    clip.leave_full_view();
}
