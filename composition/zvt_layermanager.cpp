/*
 * Builds, drives and draws the layer manager panel, which keeps no layers of its own and reads or
 * acts on the global track manager's active track and the global set on every call. The
 * constructor aims every preview button and every "+n" button at the panel itself, so their
 * releases come back through on_command as ids. The press/release handling sets brightness, which
 * draw uses as the panel colour. draw runs four helpers that share one running depth: each step_up
 * moves the modelview nearer, and draw undoes the whole sum at the end. The preview buttons get
 * their boxes only in draw_brackets, on each draw.
 */
#include <GL/glew.h>

#include "composition/zvt_layermanager.h"

#include "clips/zvt_clip.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_framecontext.h"
#include "composition/zvt_set.h"
#include "composition/zvt_track.h"
#include "composition/zvt_trackmanager.h"
#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "widgets/zvt_widgetregistry.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

// Equals brightness's initial value in the header, so a release returns the panel to its first
// look.
constexpr float resting_brightness = 0.4f;
constexpr float pressed_brightness = 0.55f;
// The depth one step_up adds. draw sums these steps so that it can undo them with a single
// translate.
constexpr float depth_step = 0.01f;
constexpr float row_grey = 0.3f;

// Each part of the panel lies a little nearer than the one drawn before it.
void step_up(float& depth) {
    // Translating the modelview and adding to depth together keeps depth equal to the total offset
    // still applied.
    glTranslatef(0.0f, 0.0f, depth_step);
    depth += depth_step;
}

zvt_track* active_track() {
    // Null when there is no track manager or it has no active track. Every draw helper then skips
    // its track-dependent parts.
    return global_trackmanager ? global_trackmanager->get_active_track().get() : nullptr;
}

} // namespace

zvt_layermanager::zvt_layermanager() {
    set_helptext("layermanager - drop Live Editor clips here to create layer");
    const zvt_wptr<zvt_widget> self(this);
    // Slot i sends id first_preview_command + i, so slot 5 sends 8.
    for (int i = 0; i < slot_count; ++i) {
        zvt_layerpreviewbutton& button = preview_button(i);
        button.set_command_target(self, first_preview_command + i);
        button.set_helptext(_("layer preview button - click to view layer"));
    }
    create_patch_label.set_text(_("create patch:"));
    create_patch_label.set_rect(0.0f, 0.0f, 6.0f, 1.0f);
    // Shares id 0 with "+1", so a release on the label takes a one-track patch.
    create_patch_label.set_command_target(self, 0);
    for (std::size_t i = 0; i < plus_buttons.size(); ++i) {
        plus_buttons[i].set_text(wxString::Format("+%d", int(i) + 1));
        plus_buttons[i].set_rect(0.0f, 0.0f, 1.5f, 1.0f);
        // Id i becomes add_patch(i + 1) in on_command.
        plus_buttons[i].set_command_target(self, int(i));
    }
}

void zvt_layermanager::set_value(float v) {
    if (!fits_int(v))
        return;
    zvt_widget::set_value(v);
    if (!global_trackmanager)
        return;
    // For example, v = 3 selects slot 2. With max_layers() at 8, v = 0.5 gives int(4.0) and
    // selects slot 4.
    const int slot = v >= 1.0f ? int(v) - 1 : int(float(global_trackmanager->max_layers()) * get_value());
    global_trackmanager->select_layer(slot);
}

// A drag from the panel onto the set or one of its patches takes a patch;
// the modifier keys held choose how many tracks it holds.
void zvt_layermanager::handle_event(t_mouseevent* event) {
    // The base handling runs before the brightness change and the drop check.
    zvt_widget::handle_event(event);
    if (event->kind == zvt_mousekind::press) {
        brightness = pressed_brightness;
    } else if (event->kind == zvt_mousekind::release) {
        brightness = resting_brightness;
        const zvt_widget* target = global_widgetreg ? global_widgetreg->get_drop_target().get() : nullptr;
        // The panel itself is not a drop target. A patch is added only if a set exists.
        if (target && target != this && (target->get_type() == WT_PATCH || target->get_type() == WT_SET) &&
            global_set)
            global_set->add_patch_by_modifiers(event->shift, event->control);
    }
}

// Matches by address, not position, so a null or foreign widget gives -1.
int zvt_layermanager::slot_of(const zvt_widget* widget) const {
    for (int i = 0; i < slot_count; ++i)
        if (widget == &preview_buttons[std::size_t(i)])
            return i;
    return -1;
}

// A click leaves no drop target (the registry clears it when it is the
// pressed button itself), so it only selects.
void zvt_layermanager::on_command(t_command command) {
    // Presses and drags of the buttons change nothing.
    if (command.mouse_kind() != zvt_mousekind::release)
        return;
    const int id = int(command.command_id);
    // Ids 0 to 2 come from "+1" to "+3" and the label.
    if (id >= 0 && id < first_preview_command) {
        if (global_set)
            global_set->add_patch(id + 1);
        return;
    }
    const int slot = id - first_preview_command;
    // Ids past the last preview button are ignored: id 11 gives slot 8, which is out of range.
    if (slot < 0 || slot >= slot_count || !global_trackmanager)
        return;
    // The slot is selected before the drop is examined, so a deleted or swapped slot has first
    // become active.
    global_trackmanager->select_layer(slot);
    const zvt_widget* target = global_widgetreg ? global_widgetreg->get_drop_target().get() : nullptr;
    if (!target)
        return;
    if (target->get_type() == WT_LINKSUNTEN) {
        global_trackmanager->delete_layer(slot);
        return;
    }
    const int other = slot_of(target);
    if (other >= 0)
        global_trackmanager->swap_layers(slot, other);
}

void zvt_layermanager::draw() {
    float depth = 0.0f;
    // With no shader and no texturing, the panel's own box draws flat in the brightness grey.
    glUseProgram(0);
    glDisable(GL_TEXTURE_2D);
    glColor4f(brightness, brightness, brightness, brightness);
    zvt_widget::draw();
    step_up(depth);
    // Must run before draw_layer_pictures, which reads the button boxes set here.
    draw_brackets(depth);
    draw_layer_pictures(depth);
    draw_active_layer(depth);
    draw_create_patch_row(depth);
    glTranslatef(0.0f, 0.0f, -depth);
}

// The buttons' boxes are laid out here too; their y values count from the
// canvas origin, where the panel's lower edge lies.
void zvt_layermanager::draw_brackets(float& depth) {
    const float w = (bbox.x2 - bbox.x1) / float(slot_count);
    const float h = (bbox.y2 - bbox.y1) / float(slot_count);
    // Eight buttons at this pitch fill 6.5 of the eight rows, starting one row up. With a panel 8
    // high, h = 1 and pitch = 0.8125, so slot 7 spans y 6.6875 to 7.3375.
    const float pitch = h * 6.5f / 8.0f;
    const float grey = brightness + 0.1f;
    zvt_track* track = active_track();
    for (int i = 0; i < slot_count; ++i) {
        zvt_layerpreviewbutton& button = preview_button(i);
        const float y = h + float(i) * pitch;
        button.set_rect(bbox.x2 - 1.5f * w, y, bbox.x2 - 0.5f * w, y + 0.8f * pitch);
        const t_widget_extents& box = button.get_bbox();
        const float m = 0.05f * (box.x2 - box.x1);
        const float n = 0.1f * pitch;
        step_up(depth);
        glColor4f(grey, grey, grey, 1.0f);
        // Three lines form a bracket under the box: two short uprights joined below it.
        draw_line(box.x1 - m, box.y1 + n, box.x1 - m, box.y1 - n);
        draw_line(box.x1 - m, box.y1 - n, box.x2 + m, box.y1 - n);
        draw_line(box.x2 + m, box.y1 - n, box.x2 + m, box.y1 + n);
        step_up(depth);
        zvt_layer* layer = track ? track->get_layer(i).get() : nullptr;
        if (!layer)
            continue;
        glPushMatrix();
        // The layer's Chain box is drawn at a quarter of its size, just right of the bracket.
        glTranslatef(box.x2 + 2.0f * m, box.y1 - n, 0.0f);
        glScalef(0.25f, 0.25f, 1.0f);
        layer->chain_choice.draw();
        glPopMatrix();
    }
}

void zvt_layermanager::draw_layer_pictures(float& depth) {
    zvt_track* track = active_track();
    if (!track)
        return;
    const float w = (bbox.x2 - bbox.x1) / float(slot_count);
    const zvt_framecontext frame = zvt_framecontext::last_paint();
    const double u = frame.s;
    const double v = frame.t;
    for (int j = 0; j < slot_count; ++j) {
        zvt_layer* layer = track->get_layer(j).get();
        if (!layer || !layer->get_clip().get())
            continue;
        zvt_layerpreviewbutton& button = preview_button(j);
        const t_widget_extents& box = button.get_bbox();
        // The active slot's button is tinted red, the others grey.
        const float c = j == track->get_active_layer_index() ? 0.0f : 0.4f;
        glColor4f(0.4f, c, c, 1.0f);
        step_up(depth);
        button.draw();
        step_up(depth);
        glEnable(GL_TEXTURE_2D);
        if (layer->bind_transformed_texture(frame)) {
            // The picture is a square as high as the button, centred at bbox.x2 - w, which is also
            // the button's centre.
            const float half = (box.y2 - box.y1) / 2.0f;
            const float centre = bbox.x2 - w;
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glBegin(GL_QUADS);
            glTexCoord2d(0.0, 0.0);
            glVertex2f(centre - half, box.y1);
            glTexCoord2d(0.0, v);
            glVertex2f(centre - half, box.y2);
            glTexCoord2d(u, v);
            glVertex2f(centre + half, box.y2);
            glTexCoord2d(u, 0.0);
            glVertex2f(centre + half, box.y1);
            glEnd();
            // bind_transformed_texture leaves the layer's texture matrix and the modelview
            // selected. The identity is restored so that later texturing is not transformed.
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
        }
        step_up(depth);
        // With the depth test off, the frame draws over the picture whatever its depth.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        button.draw_frame();
        glEnable(GL_DEPTH_TEST);
    }
}

void zvt_layermanager::draw_active_layer(float& depth) {
    zvt_track* track = active_track();
    if (!track)
        return;
    const float w = (bbox.x2 - bbox.x1) / float(slot_count);
    const float h = (bbox.y2 - bbox.y1) / float(slot_count);
    glPushMatrix();
    glTranslatef(bbox.x1 + w, bbox.y1 + 2.0f * h, 0.0f);
    // The vertical scale is capped at 1. A panel 3 high scales the controls to 0.667.
    glScalef(1.0f, std::min((bbox.y2 - bbox.y1) / 4.5f, 1.0f), 1.0f);
    step_up(depth);
    track->draw_active_layer();
    glPopMatrix();
}

// Drawn from the right: "+3", "+2", "+1", then the label.
void zvt_layermanager::draw_create_patch_row(float& depth) {
    glPushMatrix();
    step_up(depth);
    glTranslatef(bbox.x2 - 0.2f, bbox.y2 - 0.5f, 0.0f);
    glScalef(0.3f, 0.35f, 1.0f);
    const std::array<zvt_textbutton*, 4> row = {&plus_buttons[2], &plus_buttons[1], &plus_buttons[0],
                                                &create_patch_label};
    for (zvt_textbutton* button : row) {
        const t_widget_extents& box = button->get_bbox();
        // Each shift left accumulates inside the pushed matrix, so the row builds leftward from
        // the right edge, with a 0.05 gap between buttons.
        glTranslatef(-(box.x2 - box.x1 + 0.05f), 0.0f, 0.0f);
        glColor4f(row_grey, row_grey, row_grey, 1.0f);
        button->draw_with_frame();
    }
    glPopMatrix();
}
