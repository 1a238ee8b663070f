/*
 * Draws the map only while it is shown, first fitting it to the editor's box when an editor
 * exists.
 */
#include "control/zvt_programmablemap.h"

#include "composition/zvt_editor.h"
#include "core/zvt_globals.h"

void zvt_programmablemap::draw() {
    if (!shown)
        return;
    if (global_editor) {
        const t_widget_extents& editor = global_editor->get_bbox();
        set_rect(editor.x1, editor.y1, editor.x2, editor.y2);
    }
    zvt_widget::draw();
}
