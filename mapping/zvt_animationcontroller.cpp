/*
 * Builds the animation panel's children, then each frame turns the slider's value into one curve
 * position for every member, but only when that value changed since the last frame. Button
 * releases record or clear member states, take the keystone2 selection or show the members. Saving
 * writes the title, the file name, the raw slider value, the curve and member ids. Loading reads
 * them back and holds the members still. Drawing places every child by stacked OpenGL translations
 * from the panel's top left.
 */
#include <GL/glew.h>

#include "mapping/zvt_animationcontroller.h"

#include "core/zvt_globals.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_questions.h"
#include "mapping/zvt_animateablebase.h"
#include "mapping/zvt_keystone2pivot.h"
#include "widgets/zvt_widgetregistry.h"

#include <tinyxml.h>
#include <wx/intl.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Sizes are in the units the children's rects use; draw picks the open or closed heights each
// frame from the open/close arrow.
constexpr float animator_width = 16.0f;
constexpr float animator_open_height = 6.0f;
constexpr float animator_closed_height = 1.2f;
constexpr float animator_curve_open_height = 6.0f;
constexpr float animator_curve_closed_height = 1.0f;
constexpr float animator_gap = 0.1f;
constexpr float animator_row_step = 1.1f;
constexpr float animator_depth_step = 0.01f;
constexpr float animator_curve_offset = 0.9f;
constexpr float animator_slider_height = 0.5f;

// One button's caption, command id and width, so the constructor sets up all four buttons in one
// loop.
struct t_animator_button_setup {
    const char* caption;
    int command;
    float width;
};

// A missing attribute reads as empty text, so a document without a title or file name leaves both
// empty.
const char* attribute_or_empty(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text ? text : "";
}

} // namespace

zvt_animationcontroller::zvt_animationcontroller() {
    set_x2(animator_width);
    set_y2(2.0f);
    set_name("/zvt/animator");
    // The weak pointer to the controller lets each child send its command id back to on_command.
    const zvt_wptr<zvt_widget> self(this);
    title.set_rect(0.0f, 0.0f, 7.0f, 1.0f);
    title.set_text(wxGetTranslation("(title)"));
    file_name.set_rect(0.0f, 0.0f, 8.0f, 1.0f);
    const t_animator_button_setup setups[] = {{"Set Selection", selection_command, 5.0f},
                                              {"Show", show_command, 3.0f},
                                              {"State 1", state1_command, 4.0f},
                                              {"State 2", state2_command, 4.0f}};
    zvt_textbutton* buttons[] = {&selection_button, &show_button, &state1_button, &state2_button};
    // setups and buttons line up by index: button i takes caption, command and width i.
    for (std::size_t i = 0; i < 4; ++i) {
        buttons[i]->set_rect(0.0f, 0.0f, setups[i].width, 1.0f);
        buttons[i]->set_text(wxGetTranslation(setups[i].caption));
        buttons[i]->set_command_target(self, setups[i].command);
    }
    slider.set_rect(0.0f, 0.0f, 8.0f, animator_slider_height);
    slider.set_horizontal(true);
    slider.set_value(0.0f);
    slider.set_command_target(self, slider_command);
    spin.set_x2(8.0f);
    spin.bind(zvt_wptr<zvt_widget>(&slider));
    curve.set_x2(7.0f);
}

void zvt_animationcontroller::tick() {
    zvt_widget::tick();
    evaluate();
}

void zvt_animationcontroller::evaluate() {
    // The check is on the slider's value p, not on the curve's output, so editing the curve alone
    // moves no member.
    const float p = position();
    const float c = curve.evaluate(p);
    // last_position starts at -1, which no slider value in 0..1 equals, so the first evaluate
    // applies. When p stays 0.5 for two frames, the second returns here.
    if (double(p) == last_position)
        return;
    last_position = p;
    // All members get the same c. With two states, c = 0.25 puts each a quarter of the way from
    // State 1 to State 2.
    for (zvt_animateablebase* member : members.get_members())
        member->set_position(c);
}

void zvt_animationcontroller::set_value(float v) {
    if (!std::isfinite(v))
        return;
    zvt_widget::set_value(v);
    // The slider is set too, because position and evaluate read the slider rather than the
    // controller's own value.
    slider.set_value(v);
}

void zvt_animationcontroller::add_member(zvt_animateablebase& member) {
    members.add(member);
}

void zvt_animationcontroller::clear_member_states() {
    for (zvt_animateablebase* member : members.get_members())
        member->clear_states();
}

void zvt_animationcontroller::record_member_states(unsigned index) {
    // A member holding fewer states fills the gap with its current values.
    for (zvt_animateablebase* member : members.get_members())
        member->record_state(index);
}

// The selection of keystone2 points drops a point when it is destroyed, so
// what it hands out lives.
void zvt_animationcontroller::take_selection() {
    // Only a set that already has members needs the question. Any answer but Yes leaves both the
    // members and their states as they were.
    if (!members.get_members().empty()) {
        zvt_questions::message_request question;
        question.message = wxGetTranslation("Animation set not empty, do you want to change?");
        question.caption = wxGetTranslation("Change animation set");
        question.style = wxYES_NO | wxCANCEL | wxICON_QUESTION;
        if (zvt_questions::message_box(question) != wxYES)
            return;
        clear_member_states();
    }
    // A point already in the set is left as it is, so selecting a member again adds no second
    // copy.
    for (zvt_keystone2pivot* point : zvt_keystone2pivot::get_selection())
        add_member(*point);
}

void zvt_animationcontroller::show_members() {
    std::vector<zvt_pivot*> pivots;
    // Members that are not pivots are skipped, since only pivots go into the drag selection.
    for (zvt_animateablebase* member : members.get_members())
        if (auto* pivot = dynamic_cast<zvt_pivot*>(member))
            pivots.push_back(pivot);
    zvt_pivot::set_drag_selection(pivots);
}

void zvt_animationcontroller::on_command(t_command command) {
    const int id = int(command.command_id);
    switch (command.mouse_kind()) {
    case zvt_mousekind::drag:
        // The base set_value is used because the slider already holds the dragged value.
        if (id == slider_command)
            zvt_widget::set_value(slider.get_value());
        break;
    // Buttons act on release only; other mouse kinds fall through to default and do nothing.
    case zvt_mousekind::release:
        if (id == state1_command)
            record_member_states(0);
        else if (id == state2_command)
            record_member_states(1);
        else if (id == selection_command)
            take_selection();
        else if (id == show_command)
            show_members();
        break;
    default:
        break;
    }
}

// ---- XML ----

void zvt_animationcontroller::save_xml(TiXmlNode* parent) const {
    // The element is built on the stack and copied into the parent at the end.
    TiXmlElement element("AnimationController");
    element.SetAttribute("animationtitle", title.get_text().utf8_string());
    element.SetAttribute("filename", file_name.get_text().utf8_string());
    // The raw slider value is saved, before the curve, so a load restores the slider rather than
    // the curve's output.
    element.SetAttribute("position", zvt_numbertext::from_double(position()));
    curve.save_xml(&element);
    for (zvt_animateablebase* member : members.get_members()) {
        const zvt_wptr<zvt_widget> widget(dynamic_cast<zvt_widget*>(member));
        TiXmlElement reference("AnimateableRef");
        reference.SetAttribute("id", widget->get_idstring().utf8_string());
        element.InsertEndChild(reference);
    }
    parent->InsertEndChild(element);
}

void zvt_animationcontroller::load_xml(const TiXmlElement* parent, int context) {
    const TiXmlElement* element = parent ? parent->FirstChildElement("AnimationController") : nullptr;
    if (!element)
        return;
    // States are cleared before anything is read, so the current members bring none into the
    // loaded set.
    clear_member_states();
    file_name.set_text(wxString::FromUTF8(attribute_or_empty(*element, "filename")));
    title.set_text(wxString::FromUTF8(attribute_or_empty(*element, "animationtitle")));
    curve.load_xml(element, context);
    load_members(*element, context);
    // A missing or unreadable position gives an empty optional, which leaves the slider where it
    // is.
    hold_members_at(zvt_numbertext::to_double(element->Attribute("position")));
}

// The document put the members where the show left them, which is where
// the position it names put them, unless they were moved since: the
// position is shown again without moving anyone. The next change of it
// moves them.
void zvt_animationcontroller::hold_members_at(std::optional<double> kept) {
    // With a kept 0.4 the slider goes to 0.4. Reading position() back, rather than using kept,
    // also matches any clamping, so the next evaluate sees no change.
    if (kept)
        set_value(float(*kept));
    last_position = position();
}

// Ids are widget ids as numbers; a member saved under its name is not
// found again, as before.
void zvt_animationcontroller::load_members(const TiXmlElement& element, int context) {
    // Every element after the first AnimateableRef is visited, whatever its name; one without a
    // numeric id is skipped.
    for (const TiXmlElement* reference = element.FirstChildElement("AnimateableRef"); reference;
         reference = reference->NextSiblingElement()) {
        const auto id = zvt_numbertext::to_int(reference->Attribute("id"));
        if (!id || !global_widgetreg)
            continue;
        // The lookup is limited to widgets loaded in the same context as this document.
        const zvt_wptr<zvt_widget> widget = global_widgetreg->find_loaded(*id, context);
        // A widget that was not found, or that is not animateable, gives null and is skipped.
        if (auto* member = dynamic_cast<zvt_animateablebase*>(widget.get()))
            add_member(*member);
    }
}

// ---- drawing ----

void zvt_animationcontroller::draw() {
    const bool open = is_open();
    // Heights follow the open/close arrow on every draw, so opening or closing resizes the panel
    // at the next frame.
    set_y2(open ? animator_open_height : animator_closed_height);
    curve.set_y2(open ? animator_curve_open_height : animator_curve_closed_height);
    const float height = bbox.y2 - bbox.y1;
    glPushMatrix();
    // The panel hangs below the current origin: it is moved down by its own height before anything
    // is drawn.
    glTranslatef(0.0f, -height, 0.0f);
    glColor3f(0.6f, 0.6f, 0.6f);
    zvt_widget::draw();
    zvt_widget::draw_frame();
    // Children are drawn one small step further along z than the panel's background.
    glTranslatef(0.0f, 0.0f, animator_depth_step);
    glPushMatrix();
    glTranslatef(animator_gap, height - (open_choice.get_bbox().y2 + animator_gap), 0.0f);
    glColor3f(0.3f, 0.3f, 0.3f);
    open_choice.draw();
    glPushMatrix();
    glTranslatef(open_choice.get_bbox().x2 + animator_gap, 0.0f, 0.0f);
    glColor3f(0.3f, 0.3f, 0.3f);
    title.draw_with_frame();
    // This pop returns to the arrow's row, which is where draw_open_children starts.
    glPopMatrix();
    if (open)
        draw_open_children();
    glPopMatrix();
    glPushMatrix();
    // The curve sits right of the file name's width plus an offset and is top-aligned by its own
    // height, whether the panel is open or closed.
    glTranslatef(file_name.get_bbox().x2 + animator_curve_offset,
                 height - animator_gap - (curve.get_bbox().y2 - curve.get_bbox().y1), 0.0f);
    glColor3f(0.3f, 0.3f, 0.3f);
    curve.draw_curve(open);
    glPopMatrix();
    glPopMatrix();
}

// From the row of the open/close arrow down.
void zvt_animationcontroller::draw_open_children() {
    // These translations add up without a push, so every row is drawn below the one before.
    glTranslatef(animator_gap, -(file_name.get_bbox().y2 + animator_gap), 0.0f);
    glColor3f(0.3f, 0.3f, 0.3f);
    file_name.draw_with_frame();
    const std::pair<zvt_textbutton*, zvt_textbutton*> rows[] = {{&selection_button, &show_button},
                                                                {&state1_button, &state2_button}};
    for (const auto& row : rows) {
        // animator_row_step is 1.1: a 1.0-high button plus the 0.1 gap.
        glTranslatef(0.0f, -animator_row_step, 0.0f);
        glColor3f(0.3f, 0.3f, 0.3f);
        row.first->draw_with_frame();
        // The second button is shifted right by the first's width inside a push, so the next row
        // starts again from the left edge.
        glPushMatrix();
        glTranslatef(row.first->get_bbox().x2, 0.0f, 0.0f);
        glColor3f(0.3f, 0.3f, 0.3f);
        row.second->draw_with_frame();
        glPopMatrix();
    }
    // The slider and then the spin field each step down by their own height plus the gap.
    glTranslatef(0.0f, -(slider.get_bbox().y2 + animator_gap), 0.0f);
    glColor3f(0.3f, 0.3f, 0.3f);
    slider.draw();
    glTranslatef(0.0f, -(spin.get_bbox().y2 + animator_gap), 0.0f);
    glColor3f(0.3f, 0.3f, 0.3f);
    spin.draw();
}
