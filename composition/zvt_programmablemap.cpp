#include <GL/glew.h>

#include "composition/zvt_programmablemap.h"

#include "composition/zvt_editor.h"
#include "core/zvt_globals.h"

#include <wx/intl.h>

namespace {

// In front of the editor's page, behind nothing the editor draws nearer.
constexpr float map_depth = 0.35f;
constexpr float frame_step = 0.01f;

} // namespace

zvt_programmablemap::zvt_programmablemap() {
    set_helptext(_("programmable map. [tab] to hide"));
}

// The map sits below the trigger bank's places, one unit in from the
// editor's left, right and lower edges, up to half the editor's width
// (measured from the canvas bottom).
void zvt_programmablemap::place_over_editor() {
    const t_widget_extents& editor = global_editor->get_bbox();
    set_rect(editor.x1 + 1.0f, editor.y1 + 1.0f, editor.x2 - 1.0f, (editor.x2 - editor.x1) * 0.5f);
}

// Its own translucent colour, so neither the page below is hidden nor the
// colour whatever drew before left behind shows.
void zvt_programmablemap::draw() {
    if (global_editor)
        place_over_editor();
    const bool on_preload_page =
        global_editor && global_editor->get_current_tab_kind() == zvt_editor::preload_tab;
    if (!shown && !on_preload_page)
        return;
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, map_depth);
    glColor4f(0.3f, 0.3f, 0.3f, 0.3f);
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, frame_step);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_frame();
    glPopMatrix();
}
