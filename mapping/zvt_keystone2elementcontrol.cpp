/*
 * Builds the element page's children and moves their edits into the selected elements.
 * set_elements keeps the selection as weak pointers. For each whole-number control it keeps the
 * list of elements only when all share the first one's value, and records that value in
 * last_values. on_command sends command kind 2 to apply_int_controls, the slider and check to
 * apply_view_settings and the order buttons to the editor. apply_int_controls compares each
 * control with last_values, so only a real Grade or Pivots change rebuilds a lattice.
 */
#include <GL/glew.h>

#include "mapping/zvt_keystone2elementcontrol.h"

#include "composition/zvt_editor.h"
#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "mapping/zvt_keystone2element.h"

#include <wx/intl.h>

namespace {

// Panel size and spacing in the editor's units; page_depth_step moves each drawn layer a step
// along z from the one before.
constexpr float page_panel_width = 17.25f;
constexpr float page_panel_height = 7.0f;
constexpr float page_contents_margin = 0.5f;
constexpr float page_row_gap = 0.05f;
constexpr float page_depth_step = 0.01f;
constexpr float page_order_caption_width = 7.0f;
constexpr float page_order_button_width = 1.75f;
constexpr float page_check_side = 1.0f;
constexpr float page_slider_width = 6.5f;
constexpr float page_initial_opacity = 0.2f;

// One whole-number control's caption, range and starting value, indexed by t_property.
struct t_page_control_setup {
    const char* caption;
    int min, max, initial;
};
// Grade, Pivots, Rotation, Scale.
constexpr t_page_control_setup page_control_setups[] = {
    {"Grade ", 2, 50, 10}, {"Pivots ", 2, 8, 2}, {"Rotation ", 0, 360, 0}, {"Scale ", 50, 150, 100}};
// Index i sends command first_order_command + i, and the editor receives i itself.
const char* const page_order_captions[] = {"++", "+", "-", "--"};

using t_weak_elements = std::vector<zvt_wptr<zvt_keystone2element>>;

// A weak pointer lets an element destroyed later be skipped by the get() checks instead of being
// used.
t_weak_elements weak(const std::vector<zvt_keystone2element*>& selection) {
    t_weak_elements out;
    for (zvt_keystone2element* element : selection)
        out.emplace_back(element);
    return out;
}

} // namespace

zvt_keystone2elementcontrol::zvt_keystone2elementcontrol() {
    set_x2(page_panel_width);
    set_y2(page_panel_height);
    const zvt_wptr<zvt_widget> self(this);
    // Each control's command id is grade_command plus its index, so indices 0..3 send 1..4,
    // matching the four command enumerators.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const t_page_control_setup& setup = page_control_setups[i];
        controls[i].set_label(wxGetTranslation(setup.caption));
        controls[i].set_range(setup.min, setup.max, 1);
        controls[i].value = setup.initial;
        controls[i].set_command_target(self, grade_command + int(i));
    }
    opacity.set_rect(0.0f, 0.0f, page_slider_width, 1.0f);
    opacity.set_value(page_initial_opacity);
    opacity.store_state();
    opacity.set_helptext("Preview opacity");
    opacity.set_command_target(self, opacity_command);
    construction.set_rect(0.0f, 0.0f, page_check_side, 1.0f);
    // The check starts set and the slider at 0.2, matching the elements' defaults of
    // show_construction true and fopacity 0.2.
    construction.set_value(1.0f);
    construction.set_helptext("Hide element");
    construction.set_command_target(self, construction_command);
    order_caption.set_text(wxGetTranslation("Change draw order"));
    order_caption.set_x2(page_order_caption_width);
    for (std::size_t i = 0; i < order_buttons.size(); ++i) {
        order_buttons[i].set_text(page_order_captions[i]);
        order_buttons[i].set_rect(0.0f, 0.0f, page_order_button_width, 1.0f);
        order_buttons[i].set_helptext("Change element drawing order");
        order_buttons[i].set_command_target(self, first_order_command + int(i));
    }
}

// Returns a reference so apply_int_controls can write through the same switch it reads with;
// anything but grade, pivots and rotation falls to iscale.
int& zvt_keystone2elementcontrol::property_of(zvt_keystone2element& element, t_property property) {
    switch (property) {
    case grade:
        return element.iprecision;
    case pivots:
        return element.inumpivots;
    case rotation:
        return element.irotation;
    default:
        return element.iscale;
    }
}

void zvt_keystone2elementcontrol::set_elements(const std::vector<zvt_keystone2element*>& selection) {
    // Clearing first means an empty selection leaves every agreeing list empty, so later edits
    // reach no element.
    for (t_elements& list : agreeing)
        list.clear();
    elements = weak(selection);
    if (selection.empty())
        return;
    for (std::size_t p = 0; p < controls.size(); ++p) {
        const t_property property = t_property(p);
        // The first element's value is the reference: for pivots 3, 3, 4 the Pivots control is
        // disabled and its list stays empty, while last_values still takes 3.
        last_values[p] = property_of(*selection.front(), property);
        bool agree = true;
        for (zvt_keystone2element* element : selection)
            agree = agree && property_of(*element, property) == last_values[p];
        // An agreeing list holds the whole selection or nothing, never a part of it.
        if (agree)
            agreeing[p] = elements;
    }
    // With the flag clear, apply_int_controls returns at once, so loading the controls writes
    // nothing back into the elements.
    apply_allowed = false;
    for (std::size_t p = 0; p < controls.size(); ++p) {
        controls[p].set_enabled(!agreeing[p].empty());
        // A disabled control keeps whatever value it had.
        if (!agreeing[p].empty())
            controls[p].value = last_values[p];
        controls[p].refresh();
    }
    apply_allowed = true;
}

std::vector<zvt_keystone2element*> zvt_keystone2elementcontrol::selected_elements() const {
    std::vector<zvt_keystone2element*> live;
    for (const auto& element : elements)
        if (zvt_keystone2element* e = element.get())
            live.push_back(e);
    return live;
}

void zvt_keystone2elementcontrol::on_command(t_command command) {
    const int kind = int(command.kind);
    // Only kinds 0 to 2 are acted on; kind 2 goes to apply_int_controls whatever its id, since
    // that compares all four controls itself.
    if (kind < 0 || kind > 2)
        return;
    if (kind == 2) {
        apply_int_controls();
        return;
    }
    const int id = int(command.command_id);
    // Without an editor the order buttons do nothing; the index passed runs from 0 for "++" to 3
    // for "--".
    if (id == opacity_command || id == construction_command)
        apply_view_settings();
    else if (id >= first_order_command && id < first_order_command + order_button_count && global_editor)
        global_editor->change_keystone2_draw_order(id - first_order_command);
}

// Writes to the whole live selection rather than an agreeing list: the view settings are never
// compared, so differing elements all take the page's values.
void zvt_keystone2elementcontrol::apply_view_settings() {
    for (const auto& element : elements)
        if (zvt_keystone2element* e = element.get()) {
            e->show_construction = construction.get_value() > 0.5f;
            e->fopacity = opacity.get_value();
        }
}

// A rebuild puts the elements back to rotation 0 and scale 100; the
// rotation and scale shown are applied to the new lattice at once.
void zvt_keystone2elementcontrol::apply_int_controls() {
    if (!apply_allowed)
        return;
    // Only a change from last_values rebuilds, so a repeated command keeps points that were edited
    // by hand.
    for (t_property rebuilt : {grade, pivots}) {
        const int value = controls[rebuilt].value;
        if (value == last_values[rebuilt])
            continue;
        for (const auto& element : agreeing[rebuilt])
            if (zvt_keystone2element* e = element.get()) {
                property_of(*e, rebuilt) = value;
                e->rebuild_pivots();
            }
        // Recorded even when no element agreed, so the control's value is the reference for the
        // next comparison.
        last_values[rebuilt] = value;
    }
    // Runs on every call. An element applies only the change since its last apply, so an unchanged
    // value moves nothing. After a rebuild the full value is applied again: a rotation of 30 turns
    // the new lattice by 30.
    for (const auto& element : agreeing[rotation])
        if (zvt_keystone2element* e = element.get()) {
            e->irotation = controls[rotation].value;
            e->apply_rotation();
        }
    for (const auto& element : agreeing[scale])
        if (zvt_keystone2element* e = element.get()) {
            e->iscale = controls[scale].value;
            e->apply_scale();
        }
}

void zvt_keystone2elementcontrol::draw() {
    glPushMatrix();
    // The panel hangs below the current origin, its top edge at the caller's y.
    glTranslatef(0.0f, -bbox.y2, 0.0f);
    glTranslatef(0.0f, 0.0f, page_depth_step);
    glColor3f(0.3f, 0.3f, 0.3f);
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, page_depth_step);
    glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
    zvt_widget::draw_frame();
    // The origin moves to the top-left inner corner inside the margin; each row below steps down
    // by its own height.
    glTranslatef(page_contents_margin, (bbox.y2 - bbox.y1) - page_contents_margin, 0.0f);
    const zvt_intcontrol& pivot_control = controls[pivots];
    glPushMatrix();
    // The order caption and buttons sit 3 units right of the Pivots control and one row down; the
    // push keeps this move from shifting the control column.
    glTranslatef(pivot_control.get_bbox().x2 + 3.0f, -(pivot_control.get_bbox().y2 + page_row_gap), 0.0f);
    glColor3f(0.3f, 0.3f, 0.3f);
    order_caption.draw_with_frame();
    glTranslatef(0.0f, -order_caption.get_bbox().y2, 0.0f);
    for (zvt_textbutton& button : order_buttons) {
        glColor3f(0.3f, 0.3f, 0.3f);
        button.draw_with_frame();
        glTranslatef(button.get_bbox().x2, 0.0f, 0.0f);
    }
    glPopMatrix();
    // Drawn top to bottom as Pivots, Grade, Rotation, Scale, unlike the t_property order.
    for (t_property property : {pivots, grade, rotation, scale}) {
        zvt_intcontrol& control = controls[property];
        glTranslatef(0.0f, -(control.get_bbox().y2 + page_row_gap), page_depth_step);
        control.draw();
    }
    // The check and slider share one row below Scale, spaced by the margin.
    glTranslatef(0.0f, -(opacity.get_bbox().y2 + page_contents_margin), page_depth_step);
    glPushMatrix();
    glColor3f(0.4f, 0.4f, 0.4f);
    construction.draw();
    glTranslatef(construction.get_bbox().x2 + page_contents_margin, 0.0f, 0.0f);
    glColor3f(0.4f, 0.4f, 0.4f);
    opacity.draw();
    glPopMatrix();
    glPopMatrix();
}
