/*
 * A drop-down built from text buttons: row 0 shows the selection in the field and rows 1 and on
 * form the open list, each row reporting back to on_command with id 10 plus its index.
 * first_visible is the item shown in row 0, and update_labels maps every row to an item from it;
 * while open, each paint recomputes it from the scroll bar. handle_event toggles the list on
 * releases and remembers first_visible so closing without a choice restores it, while a row
 * release shifts the chosen item into row 0. The constructor and destructor keep a static set of
 * instances that refresh_all and scroll_open_lists walk.
 */
#include <GL/glew.h>

#include "widgets/zvt_choice2.h"

#include "gl/zvt_glhelpers.h"
#include "core/zvt_range.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr int default_rows = 8;
// Row i raises its commands with this id plus i; the scroll bar's 0 stays
// below it.
constexpr int first_row_id = 10;
constexpr float lift = 0.01f;
// The open list lies in front of the neighbouring widgets.
constexpr float open_list_lift = 2.0f;
// Items one wheel step scrolls.
constexpr float wheel_items = 2.0f;

std::set<zvt_choice2*>& instances() {
    // Raw pointers, kept in step by the constructor and destructor; copying is deleted, so no
    // untracked copy exists.
    static std::set<zvt_choice2*> living;
    return living;
}

void set_face_colour() {
    glColor4f(0.4f, 0.4f, 0.4f, 1.0f);
}

} // namespace

zvt_choice2::zvt_choice2() {
    keep_undo_history(*this);
    // Must come before build_item_buttons, which takes the rows' width from bbox.x2.
    set_bbox(bbox.x1, bbox.y1, 8.0f, 1.0f);
    // Scroll bar commands arrive with id 0, below the row ids, so on_command ignores them.
    scrollbar.set_command_target(zvt_wptr<zvt_widget>(this), 0);
    build_item_buttons(default_rows);
    instances().insert(this);
}

zvt_choice2::~zvt_choice2() {
    delete_rows();
    instances().erase(this);
}

void zvt_choice2::delete_rows() {
    while (!rows.empty()) {
        // Rows are created with new in build_item_buttons and deleted only here; the weak pointers
        // do not own them.
        delete rows.back().get();
        rows.pop_back();
    }
}

void zvt_choice2::build_item_buttons(int n) {
    delete_rows();
    const zvt_wptr<zvt_widget> self(this);
    for (int i = 0; i < n; ++i) {
        auto* row = new zvt_textbutton;
        rows.emplace_back(row);
        row->set_command_target(self, first_row_id + i);
        row->set_x2(bbox.x2 - 1.0f);
    }
    const float below = float(rows.size()) - 1.0f;
    // Eight rows put the bar from y1 - 7 to y1 in the one-unit arrow column, beside rows 1 to 7,
    // which draw_open_list draws one unit lower each.
    scrollbar.set_rect(bbox.x2 - 1.0f, bbox.y1 - below, bbox.x2, bbox.y1);
}

zvt_wptr<zvt_textbutton> zvt_choice2::get_row(unsigned index) const {
    return index < rows.size() ? rows[index] : zvt_wptr<zvt_textbutton>();
}

void zvt_choice2::set_items(const wxArrayString& list) {
    items = &list;
    // Runs once items is set, so the first item is selected; an empty list keeps the old selection
    // text.
    select(0);
    update_labels();
    // Value 1 makes draw_open_list compute first_visible 0.
    scrollbar.set_value(1.0f);
    if (list.empty() || rows.empty())
        return;
    const float count = float(list.GetCount());
    scrollbar.total = count;
    scrollbar.visible_count = float(rows.size());
    // Eight rows over 20 items give a knob of 0.4; over 5 items 1.6 is clamped to 1.
    scrollbar.knob_length = CLAMP(float(rows.size()) / count, 0.0f, 1.0f);
}

void zvt_choice2::select(int index) {
    // This also rejects wxNOT_FOUND (-1) from select_text.
    if (index < 0 || std::size_t(index) >= item_count())
        return;
    first_visible = float(index);
    update_labels();
    selection = (*items)[std::size_t(index)];
}

void zvt_choice2::select_text(const wxString& text) {
    if (items)
        select(items->Index(text, true));
}

void zvt_choice2::update_labels() {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // first_visible can be fractional while scrolling and is truncated: 2.7 puts item 3 in row
        // 1.
        const auto index = std::size_t(std::max(float(i) + first_visible, 0.0f));
        rows[i]->set_text(index < item_count() ? (*items)[index] : wxString());
    }
}

void zvt_choice2::handle_event(t_mouseevent* event) {
    zvt_widget::handle_event(event);
    // Presses, moves and drags get only the base handling.
    if (event->kind != zvt_mousekind::release)
        return;
    if (!open) {
        chosen = false;
        // Truncated to a whole item.
        saved_first = int(first_visible);
        open = true;
        return;
    }
    if (!chosen) {
        // Scrolling changed first_visible each frame, so the view from before opening is restored.
        first_visible = float(saved_first);
        update_labels();
    }
    open = false;
}

void zvt_choice2::on_command(t_command command) {
    const int id = int(command.command_id);
    // Ids outside the rows, the scroll bar's 0 among them, are ignored.
    if (id < first_row_id || id >= first_row_id + int(rows.size()))
        return;
    const int row = id - first_row_id;
    const wxString text = rows[std::size_t(row)]->get_text();
    // Rows past the list's end show nothing and neither select nor report.
    if (text.empty())
        return;
    switch (command.mouse_kind()) {
    case zvt_mousekind::release:
        selection = text;
        // Adding the row index brings the chosen item into row 0: first_visible 4 and row 3 give
        // 7.
        first_visible += float(row);
        update_labels();
        open = false;
        chosen = true;
        break;
    case zvt_mousekind::other_in_use:
        hover_text.clear();
        break;
    case zvt_mousekind::move:
        hover_text = text;
        break;
    default:
        break;
    }
    // Each row command with text reaches the owner with value 0 and the row's kind; the owner
    // reads get_selection or get_caption.
    send_command(0.0f, 0.0f, command.mouse_kind());
}

void zvt_choice2::set_value(float v) {
    if (!std::isfinite(v))
        return;
    // The product stays in float: 0.03 then makes exactly 3, the third item,
    // and 0.53 makes 52.999996, the 52nd; mappings are set up against this.
    const float number = v >= 1.0f ? v : v * 100.0f;
    // With an empty list select rejects whatever index results.
    const float last = float(item_count()) - 1.0f;
    // v of 5 selects index 4, the fifth item; v of 0.005 makes 0.5, truncated to 0, and is clamped
    // up to index 0.
    select(int(CLAMP(std::trunc(number) - 1.0f, 0.0f, last)));
    zvt_widget::set_value(v);
    // Reported as a release, like a row chosen by the mouse.
    send_command(0.0f, 0.0f, zvt_mousekind::release);
}

void zvt_choice2::set_state(const wxString& state) {
    // A text not in the list selects nothing, yet the release is still reported.
    select_text(state);
    send_command(0.0f, 0.0f, zvt_mousekind::release);
}

void zvt_choice2::draw() {
    // Three lifts of 0.01 stack face, arrow and row 0 front to back; the last translate removes
    // all three.
    glTranslatef(0.0f, 0.0f, lift);
    set_face_colour();
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, lift);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    draw_arrow();
    glTranslatef(0.0f, 0.0f, lift);
    if (!rows.empty()) {
        set_face_colour();
        rows[0]->draw();
    }
    // A one-row choice has no list to open.
    if (open && rows.size() > 1)
        draw_open_list();
    glTranslatef(0.0f, 0.0f, -3.0f * lift);
}

// Down while open, left while closed. Only the box's size counts, so the
// box is expected to start at the origin.
void zvt_choice2::draw_arrow() const {
    const float w = bbox.x2 - bbox.x1;
    const float h = bbox.y2 - bbox.y1;
    glEnable(GL_POLYGON_SMOOTH);
    glBegin(GL_TRIANGLES);
    if (open) {
        glVertex2f(0.89f * w, 0.7f * h);
        glVertex2f(0.99f * w, 0.7f * h);
        glVertex2f(0.94f * w, 0.2f * h);
    } else {
        glVertex2f(0.97f * w, 0.9f * h);
        glVertex2f(0.92f * w, 0.5f * h);
        glVertex2f(0.97f * w, 0.1f * h);
    }
    glEnd();
    glDisable(GL_POLYGON_SMOOTH);
}

// Every frame of an open list follows the scroll bar, so a drag on the bar
// or a wheel step moves the rows at the next paint.
void zvt_choice2::draw_open_list() {
    if (items) {
        // 20 items and a bar value of 0.75 put item 5 in row 0; value 0 scrolls every row past the
        // end.
        first_visible = (1.0f - scrollbar.get_value()) * float(item_count());
        update_labels();
    }
    glTranslatef(0.0f, 0.0f, open_list_lift);
    // The push keeps the per-row steps down and in z from moving the scroll bar.
    glPushMatrix();
    for (std::size_t k = 1; k < rows.size(); ++k) {
        glTranslatef(0.0f, -1.0f, 0.0f);
        set_face_colour();
        zvt_textbutton& row = *rows[k];
        row.draw();
        glTranslatef(0.0f, 0.0f, lift);
        glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
        const t_widget_extents& b = row.get_bbox();
        draw_line(b.x1 + 0.1f, b.y1, b.x2 - 0.1f, b.y1);
    }
    glPopMatrix();
    scrollbar.draw();
    glTranslatef(0.0f, 0.0f, lift);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const t_widget_extents& bar = scrollbar.get_bbox();
    // A white line along the bar's bottom edge.
    draw_line(bar.x1, bar.y1, bar.x2, bar.y1);
    // Removes the lift and the open list's lift.
    glTranslatef(0.0f, 0.0f, -lift - open_list_lift);
}

void zvt_choice2::refresh_all() {
    // Needed after owners change their lists, since items is read through a pointer.
    for (zvt_choice2* choice : instances())
        choice->update_labels();
}

void zvt_choice2::scroll_open_lists(bool up) {
    const float direction = up ? 1.0f : -1.0f;
    for (zvt_choice2* choice : instances()) {
        // Only choices whose hover text has more than one character scroll; a move over a row sets
        // it and another widget taking the mouse clears it.
        if (choice->hover_text.length() <= 1)
            continue;
        zvt_scrollbar& bar = choice->scrollbar;
        // Two items as a fraction of the bar: 20 items make 0.1, and up moves toward value 1, the
        // start of the list.
        const float step = direction * wheel_items / float(choice->item_count());
        bar.set_value(CLAMP(bar.get_value() + step, 0.0f, 1.0f));
    }
}
