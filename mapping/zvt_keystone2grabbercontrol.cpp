/*
 * Builds the "Grabber" page's controls and routes a release of "Define Fixture " to the one
 * selected grabber. The draw method lays the page out as a panel hanging below the current origin,
 * with its controls in a column.
 */
#include <GL/glew.h>

#include "mapping/zvt_keystone2grabbercontrol.h"

#include "mapping/zvt_keystone2grabber.h"

#include <wx/intl.h>

namespace {

constexpr float grabber_panel_width = 17.25f;
constexpr float grabber_panel_height = 7.0f;
constexpr float grabber_panel_margin = 0.5f;
constexpr float grabber_row_gap = 0.05f;
constexpr float grabber_panel_depth_step = 0.01f;
constexpr float define_button_width = 8.0f;

} // namespace

zvt_keystone2grabbercontrol::zvt_keystone2grabbercontrol() {
    set_x2(grabber_panel_width);
    set_y2(grabber_panel_height);
    const zvt_wptr<zvt_widget> self(this);
    up_damp.set_label(wxGetTranslation("Up Damp "));
    down_damp.set_label(wxGetTranslation("Down Damp "));
    for (zvt_intcontrol* damp : {&up_damp, &down_damp}) {
        damp->value = 0;
        damp->set_command_target(self, damp_command);
    }
    define_button.set_text(wxGetTranslation("Define Fixture "));
    define_button.set_x2(define_button_width);
    define_button.set_command_target(self, define_command);
}

void zvt_keystone2grabbercontrol::on_command(t_command command) {
    // Only the define button's release acts, so a press alone opens nothing.
    if (int(command.command_id) != define_command || command.mouse_kind() != zvt_mousekind::release)
        return;
    const std::vector<zvt_keystone2element*> selection = selected_elements();
    if (selection.size() != 1)
        return;
    // A single selected element that is not a grabber is left alone.
    if (auto* grabber = dynamic_cast<zvt_keystone2grabber*>(selection.front()))
        grabber->define_fixture();
}

void zvt_keystone2grabbercontrol::draw() {
    glPushMatrix();
    // Shifting down by the panel's top makes it hang below the origin, and each depth step lifts
    // the next part over the one before.
    glTranslatef(0.0f, -bbox.y2, 0.0f);
    glTranslatef(0.0f, 0.0f, grabber_panel_depth_step);
    glColor3f(0.3f, 0.3f, 0.3f);
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, grabber_panel_depth_step);
    glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
    zvt_widget::draw_frame();
    glTranslatef(grabber_panel_margin, (bbox.y2 - bbox.y1) - grabber_panel_margin, 0.0f);
    for (zvt_intcontrol* damp : {&up_damp, &down_damp}) {
        // Each row steps down by its own height plus the gap, so a taller control pushes the rest
        // lower.
        glTranslatef(0.0f, -(damp->get_bbox().y2 + grabber_row_gap), grabber_panel_depth_step);
        damp->draw();
    }
    glTranslatef(0.0f, -(define_button.get_bbox().y2 + grabber_row_gap), grabber_panel_depth_step);
    glColor3f(0.2f, 0.2f, 0.2f);
    define_button.draw_with_frame();
    glPopMatrix();
}
