#include <GL/glew.h>

#include "composition/zvt_programmablemap.h"

#include "composition/zvt_editor.h"
#include "control/zvt_mapfacet.h"
#include "control/zvt_programmablemapface.h"
#include "core/zvt_globals.h"

#include <wx/arrstr.h>
#include <wx/intl.h>

namespace {

// In front of the editor's page, behind nothing the editor draws nearer.
constexpr float map_depth = 0.35f;
constexpr float frame_step = 0.01f;
constexpr int chooser_command = 0;
const char* const face_names[] = {"keyboardmap", "midimap", "dmxmap"};

bool editor_on(zvt_editor::tabtype tab) {
    return global_editor && global_editor->get_current_tab_kind() == tab;
}

} // namespace

zvt_programmablemap::zvt_programmablemap() : chooser(3, 1) {
    set_helptext(_("programmable map. [tab] to hide"));
    for (const char* name : face_names)
        faces.push_back(std::make_unique<zvt_programmablemapface>(name));
    wxArrayString options;
    options.Add("keyboard");
    options.Add("midi");
    options.Add("dmx");
    chooser.set_texts(options);
    chooser.set_command_target(zvt_wptr<zvt_widget>(this), chooser_command);
}

zvt_programmablemap::~zvt_programmablemap() = default;

std::size_t zvt_programmablemap::chosen_face() const {
    const auto index = std::size_t(chooser.get_value() * 0.9999f * float(faces.size()));
    return std::min(index, faces.size() - 1);
}

void zvt_programmablemap::on_command(t_command command) {
    if (int(command.command_id) == chooser_command && int(command.kind) == int(zvt_mousekind::double_click))
        toggle_shown();
}

// The horizontal scale serves both axes.
void zvt_programmablemap::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    send_command(get_value(), 0.0f, event->kind);
    if (event->kind == zvt_mousekind::press) {
        press_x = float(event->x);
        press_y = float(event->y);
        press_offset_x = offset_x;
        press_offset_y = offset_y;
    } else if (event->kind == zvt_mousekind::drag && editor_on(zvt_editor::live_editor_tab)) {
        const float box_width = bbox.x2 - bbox.x1;
        const float pixels = box_width != 0.0f ? (event->extents.x2 - event->extents.x1) / box_width : 0.0f;
        if (pixels == 0.0f)
            return;
        offset_x = (float(event->x) - press_x) / pixels + press_offset_x;
        offset_y = (float(event->y) - press_y) / pixels + press_offset_y;
    }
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
    glPushMatrix();
    glTranslatef(offset_x, offset_y, map_depth);
    if (editor_on(zvt_editor::live_editor_tab) || editor_on(zvt_editor::preload_tab))
        draw_chooser();
    if (shown || editor_on(zvt_editor::preload_tab))
        draw_face(*faces[chosen_face()]);
    glPopMatrix();
}

void zvt_programmablemap::draw_chooser() {
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, frame_step);
    glColor4f(0.5f, 0.0f, 0.0f, 0.6f);
    const float right = bbox.x1 - 0.02f;
    chooser.set_rect(right - 0.25f, bbox.y1, right, bbox.y2);
    chooser.draw();
    glPopMatrix();
}

// The picture covers only the lower-left part of its texture when its
// sides are not powers of two; the facets are placed by the picture's size.
void zvt_programmablemap::draw_face(const zvt_programmablemapface& face) {
    glPushMatrix();
    glColor4f(0.3f, 0.3f, 0.3f, 0.3f);
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, frame_step);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_frame();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, face.get_texture());
    const float s = face.get_tex_s(), t = face.get_tex_t();
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(bbox.x1, bbox.y1);
    glTexCoord2f(s, 0.0f);
    glVertex2f(bbox.x2, bbox.y1);
    glTexCoord2f(s, t);
    glVertex2f(bbox.x2, bbox.y2);
    glTexCoord2f(0.0f, t);
    glVertex2f(bbox.x1, bbox.y2);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glTranslatef(0.0f, 0.0f, frame_step);
    glTranslatef(bbox.x1, bbox.y1, 0.0f);
    glScalef(bbox.x2 - bbox.x1, bbox.y2 - bbox.y1, 1.0f);
    for (const std::unique_ptr<zvt_mapfacet>& facet : face.get_facets()) {
        glColor4f(0.6f, 0.6f, 0.6f, 0.1f);
        facet->draw();
    }
    glPopMatrix();
}
