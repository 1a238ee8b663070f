/*
 * The keystone2 editor's "Pivot" panel, built from a spin field, "Hor" and "Ver" buttons and a
 * colour picker whose commands all come back here by id. set_pivots splits the selection into
 * three weak-pointer lists, one each for u, v and colour, enables each child only when its list is
 * filled, and loads the children's values. While it loads them, applying is cleared so that the
 * commands those loads raise write nothing back. Later commands either bind the spin field to an
 * axis or write the edited value into the live points of the matching list.
 */
#include <GL/glew.h>

#include "mapping/zvt_keystone2pivotcontrol.h"

#include "mapping/zvt_keystone2pivot.h"

#include <wx/intl.h>

#include <functional>

namespace {

// Panel and child sizes in the editor's units; the children sit inset by margin.
constexpr float panel_width = 17.25f;
constexpr float panel_height = 7.0f;
constexpr float spin_width = 5.0f;
constexpr float axis_button_width = 1.5f;
constexpr float margin = 0.25f;
// The spin row sits this far below the picker's top.
constexpr float spin_row_drop = 1.25f;
// Each layer is drawn this much nearer, so the frame and the children lie over the panel's face.
constexpr float depth_step = 0.01f;
const char* const disagreeing_caption = "--";

using t_pivots = std::vector<zvt_wptr<zvt_keystone2pivot>>;
using t_agree = std::function<bool(const zvt_keystone2pivot&, const zvt_keystone2pivot&)>;

// Every point when each further one agrees with the first (exact
// comparison, so that a NaN never agrees), else none.
t_pivots agreeing(const std::vector<zvt_keystone2pivot*>& pivots, const t_agree& same) {
    // The loop starts at the second point, so a single point always agrees with itself and lands
    // in every list.
    for (std::size_t i = 1; i < pivots.size(); ++i)
        if (!same(*pivots.front(), *pivots[i]))
            return {};
    t_pivots out;
    for (zvt_keystone2pivot* pivot : pivots)
        out.emplace_back(pivot);
    return out;
}

// Axis 0 reads u and axis 1 reads v, matching the t_axis values.
double coordinate(const zvt_keystone2pivot& pivot, int axis) {
    return pivot.get_texcoord()[std::size_t(axis)];
}

// The live points of the list, the last one last.
std::vector<zvt_keystone2pivot*> live(const t_pivots& pivots) {
    std::vector<zvt_keystone2pivot*> out;
    for (const auto& pivot : pivots)
        if (zvt_keystone2pivot* p = pivot.get())
            out.push_back(p);
    return out;
}

} // namespace

zvt_keystone2pivotcontrol::zvt_keystone2pivotcontrol() {
    set_x2(panel_width);
    set_y2(panel_height);
    const zvt_wptr<zvt_widget> self(this);
    spin.set_command_target(self, spin_command);
    spin.set_x2(spin_width);
    hor_button.set_command_target(self, hor_command);
    hor_button.set_x2(axis_button_width);
    hor_button.set_text(wxGetTranslation("Hor"));
    ver_button.set_command_target(self, ver_command);
    ver_button.set_x2(axis_button_width);
    ver_button.set_text(wxGetTranslation("Ver"));
    picker.set_command_target(self, picker_command);
}

// The lists are cleared first, so an empty selection leaves nothing for later edits to write to.
void zvt_keystone2pivotcontrol::set_pivots(const std::vector<zvt_keystone2pivot*>& pivots) {
    u_pivots.clear();
    v_pivots.clear();
    colour_pivots.clear();
    if (pivots.empty())
        return;
    u_pivots =
        agreeing(pivots, [](const auto& a, const auto& b) { return coordinate(a, 0) == coordinate(b, 0); });
    v_pivots =
        agreeing(pivots, [](const auto& a, const auto& b) { return coordinate(a, 1) == coordinate(b, 1); });
    colour_pivots =
        agreeing(pivots, [](const auto& a, const auto& b) { return a.get_colour() == b.get_colour(); });
    hor_button.set_enabled(!u_pivots.empty());
    ver_button.set_enabled(!v_pivots.empty());
    picker.set_enabled(!colour_pivots.empty());
    spin.bind(zvt_wptr<zvt_widget>());
    // The set_value and set_color calls below raise commands; with applying cleared, write_axis
    // and write_colour return before touching any point.
    applying = false;
    show_axis(u_axis);
    show_axis(v_axis);
    if (!colour_pivots.empty()) {
        // Every point in the list holds the same colour, so the last one stands for all of them.
        colour_value = colour_pivots.back()->get_colour();
        picker.set_color(colour_value[0], colour_value[1], colour_value[2], colour_value[3]);
    }
    applying = true;
}

// Setting the button's value raises its command, which binds the spin
// field to it: the field ends on "Ver" when v agrees, else on "Hor" when u
// does.
void zvt_keystone2pivotcontrol::show_axis(t_axis axis) {
    const t_pivots& pivots = axis == u_axis ? u_pivots : v_pivots;
    zvt_textbutton& button = button_of(axis);
    if (pivots.empty()) {
        button.set_text(disagreeing_caption);
        return;
    }
    double& value = axis == u_axis ? u_value : v_value;
    value = coordinate(*pivots.back(), axis);
    button.set_text(wxGetTranslation(axis == u_axis ? "Hor" : "Ver"));
    button.set_value(float(value));
}

void zvt_keystone2pivotcontrol::on_command(t_command command) {
    // Only drags, presses and releases go on to the handlers; every other mouse kind is dropped.
    const zvt_mousekind kind = command.mouse_kind();
    if (kind != zvt_mousekind::drag && kind != zvt_mousekind::press && kind != zvt_mousekind::release)
        return;
    switch (int(command.command_id)) {
    case hor_command:
        choose_axis(u_axis);
        break;
    case ver_command:
        choose_axis(v_axis);
        break;
    case spin_command:
        write_axis();
        break;
    case picker_command:
        write_colour();
        break;
    default:
        break;
    }
}

void zvt_keystone2pivotcontrol::choose_axis(t_axis axis) {
    zvt_textbutton& button = button_of(axis);
    if (!button.is_enabled())
        return;
    spin.bind(zvt_wptr<zvt_widget>(&button));
    active_axis = axis;
    (axis == u_axis ? u_value : v_value) = button.get_value();
}

void zvt_keystone2pivotcontrol::write_axis() {
    if (!applying)
        return;
    const double value = active_axis == u_axis ? u_value : v_value;
    // Points destroyed since set_pivots are skipped. Only the chosen axis changes, and the other
    // coordinate is kept from each point's own value.
    for (zvt_keystone2pivot* pivot : live(active_axis == u_axis ? u_pivots : v_pivots)) {
        std::array<double, 2> texcoord = pivot->get_texcoord();
        texcoord[std::size_t(active_axis)] = value;
        pivot->set_texcoord(texcoord[0], texcoord[1]);
    }
}

void zvt_keystone2pivotcontrol::write_colour() {
    // This is taken before the applying check, so colour_value follows the picker even while
    // set_pivots fills it.
    colour_value = picker.get_color();
    if (!applying)
        return;
    for (zvt_keystone2pivot* pivot : live(colour_pivots))
        pivot->set_colour(colour_value[0], colour_value[1], colour_value[2], pivot->get_colour()[3]);
}

void zvt_keystone2pivotcontrol::child_colour(int index) const {
    // Indices 2 and 3 never equal an axis value, so the picker and the spin field always draw
    // grey.
    if (index == int(active_axis))
        glColor3f(0.4f, 0.05f, 0.05f);
    else
        glColor3f(0.4f, 0.4f, 0.4f);
}

void zvt_keystone2pivotcontrol::draw() {
    glPushMatrix();
    // The panel hangs below the current position by its height, 7 units.
    glTranslatef(0.0f, -bbox.y2, 0.0f);
    glTranslatef(0.0f, 0.0f, depth_step);
    glColor3f(0.3f, 0.3f, 0.3f);
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, depth_step);
    glColor4f(0.8f, 0.8f, 0.8f, 0.8f);
    zvt_widget::draw_frame();
    glTranslatef(margin, margin, depth_step);
    child_colour(2);
    picker.draw();
    glTranslatef(0.0f, picker.get_bbox().y2 - spin_row_drop - margin, depth_step);
    child_colour(3);
    spin.draw();
    // With the widths set in the constructor, Hor starts 5 units to the right of the spin field's
    // left edge and Ver 6.5.
    glTranslatef(spin.get_bbox().x2, 0.0f, 0.0f);
    child_colour(u_axis);
    hor_button.draw();
    glTranslatef(hor_button.get_bbox().x2, 0.0f, 0.0f);
    child_colour(v_axis);
    ver_button.draw();
    // Popping the matrix undoes every translation above, including the depth steps.
    glPopMatrix();
}
