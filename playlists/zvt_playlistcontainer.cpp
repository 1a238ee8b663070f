/*
 * Keeps one column's titles in playing order, with a current index that is -1 when nothing is
 * selected, and deletes the titles it holds when it is destroyed. Swapping, removing, loading and
 * the button commands all end in renumber, which writes each title's place into it, rechecks the
 * selection and, when a command target is set, sends it the renumbered kind. A removed title moves
 * to a second list, and draw empties that list before painting. Drawing scrolls the titles inside
 * a clipped panel, skips rows out of view and colours the selected and the playing title.
 */
#include "playlists/zvt_playlistcontainer.h"

#include "core/zvt_globals.h"
#include "gl/glmatrixfence.h"
#include "playlists/zvt_playlist.h"
#include "playlists/zvt_playlistelement.h"

#include <GL/gl.h>
#include <tinyxml.h>
#include <wx/intl.h>

#include <algorithm>
#include <utility>

// The column is 28 x 20.5 with a fixed 25 x 19 panel inside it. Its buttons send their ids to the
// column itself, and with no titles yet validate_selection leaves current at -1.
zvt_playlistcontainer::zvt_playlistcontainer(zvt_playlist* owner) : owner(owner) {
    set_rect(0.0f, 0.0f, 28.0f, 20.5f);
    panel.set_x2(25.0f);
    panel.relayout();
    panel.set_y2(19.0f);
    panel.relayout();
    panel.fixed_width = true;
    panel.fixed_height = true;
    step_next_button.set_x2(2.0f);
    step_back_button.set_x2(2.0f);
    step_first_button.set_x2(2.0f);
    add_button.set_x2(10.0f);
    const zvt_wptr<zvt_widget> self(this);
    step_next_button.set_command_target(self, CONTROL_STEP_NEXT);
    step_back_button.set_command_target(self, CONTROL_STEP_BACK);
    step_first_button.set_command_target(self, CONTROL_STEP_FIRST);
    add_button.set_command_target(self, CONTROL_ADD_TITLE);
    add_button.set_text(_("Add Title ..."));
    validate_selection();
}

zvt_playlistcontainer::~zvt_playlistcontainer() {
    destroy(titles);
    destroy(removals);
}

void zvt_playlistcontainer::destroy(std::vector<zvt_wptr<zvt_playlistelement>>& list) {
    // Last first; a title destroyed elsewhere left an empty entry.
    while (!list.empty()) {
        delete list.back().get();
        list.pop_back();
    }
}

void zvt_playlistcontainer::destroy_removed_titles() {
    destroy(removals);
}

zvt_playlistelement& zvt_playlistcontainer::append_title() {
    auto* title = new zvt_playlistelement(this);
    titles.emplace_back(title);
    return *title;
}

void zvt_playlistcontainer::clear() {
    destroy(titles);
}

bool zvt_playlistcontainer::select(int index) {
    bool result = true;
    if (in_range(index)) {
        current = index;
    } else {
        // An index below the range, such as -1, returns true; one at or past count returns false.
        // Either way nothing is selected.
        current = -1;
        result = index < 0;
    }
    // Scrolls to the selection's share of the list: with 4 titles, current 2 gives 0.25 x 2 = 0.5,
    // and current -1 gives -0.25, which is clamped to 0. An empty column gives step 0 and scroll
    // 0.
    const float step = count() > 0 ? float(1.0 / count()) : 0.0f;
    panel.scroll_to(std::clamp(step * float(current), 0.0f, 1.0f));
    if (owner)
        owner->refresh_labels();
    return result;
}

void zvt_playlistcontainer::validate_selection() {
    if (!in_range(current))
        current = titles.empty() ? -1 : 0;
}

zvt_wptr<zvt_playlistelement> zvt_playlistcontainer::title_at(int index) const {
    return in_range(index) ? titles[std::size_t(index)] : zvt_wptr<zvt_playlistelement>();
}

wxString zvt_playlistcontainer::title_name(int index) const {
    const zvt_wptr<zvt_playlistelement> title = title_at(index);
    return title.get() ? title->playtitle.get_text() : wxString();
}

void zvt_playlistcontainer::preload_titles() {
    for (const zvt_wptr<zvt_playlistelement>& title : titles)
        title->preload();
}

void zvt_playlistcontainer::renumber() {
    for (int i = 0; i < count(); ++i)
        titles[std::size_t(i)]->set_number(i);
    validate_selection();
    if (get_command_target().get())
        send_command(0.0f, 0.0f, float(renumbered_kind));
}

// An out-of-range index, such as -1 from the first title's up button, leaves the list as it is and
// sends no renumbering.
void zvt_playlistcontainer::swap_titles(int a, int b) {
    if (!in_range(a) || !in_range(b))
        return;
    std::swap(titles[std::size_t(a)], titles[std::size_t(b)]);
    renumber();
}

void zvt_playlistcontainer::remove_title(int index) {
    // at() throws std::out_of_range for a bad index before anything moves. The title goes to
    // removals and is not deleted, so it outlives the current call until the next draw.
    removals.push_back(titles.at(std::size_t(index)));
    titles.erase(titles.begin() + index);
    renumber();
}

void zvt_playlistcontainer::on_command(t_command command) {
    if (int(command.kind) != 1)
        return;
    switch (int(command.command_id)) {
    case CONTROL_STEP_NEXT:
        select(current + 1);
        renumber();
        break;
    case CONTROL_STEP_BACK:
        select(current - 1);
        renumber();
        break;
    case CONTROL_STEP_FIRST:
        validate_selection();
        renumber();
        break;
    case CONTROL_ADD_TITLE:
        append_title();
        renumber();
        break;
    default:
        break;
    }
}

void zvt_playlistcontainer::save_xml(TiXmlNode* parent) const {
    TiXmlElement element("playlistcontainer");
    for (const zvt_wptr<zvt_playlistelement>& title : titles)
        title->save_xml(&element);
    parent->InsertEndChild(element);
}

void zvt_playlistcontainer::load_xml(const TiXmlElement* element, int) {
    // Appends after the titles already there; numbers are set once, by the renumber after the
    // loop.
    for (const TiXmlElement* child = element->FirstChildElement("playlistelement"); child;
         child = child->NextSiblingElement())
        append_title().load_xml(child, frame_time_ms.load());
    renumber();
}

void zvt_playlistcontainer::draw() {
    const glmatrixfence container;
    zvt_widget::draw();
    draw_frame();
    destroy_removed_titles();
    glTranslatef(0.0f, 0.0f, 0.01f);
    glTranslatef(0.5f, 0.5f, 0.0f);
    {
        const glmatrixfence area;
        glColor3f(0.6f, 0.6f, 0.6f);
        panel.draw();
        glTranslatef(0.0f, 0.0f, 0.01f);
        panel.push_scissor();
        draw_titles();
        panel.pop_scissor();
    }
    glTranslatef(0.0f, 0.0f, -0.02f);
}

// Titles scrolled wholly out of the panel are clipped away and catch no
// mouse, so they are not drawn at all: a long column costs a paint no more
// than the few titles it shows.
void zvt_playlistcontainer::draw_titles() {
    const glmatrixfence scrolled;
    // The list's height, 9 per title, times the scroll offset lifts the first row: with a panel
    // top of 19, 4 titles and offset 0.5, top is 19 + 18 = 37.
    const float top = panel.get_bbox().y2 + float(count()) * 9.0f * panel.get_scroll_offset();
    glTranslatef(0.5f, top, 0.0f);
    const glmatrixfence rows;
    const zvt_playlistelement* playing = owner ? owner->get_playing_title().get() : nullptr;
    float y = top;
    for (int i = 0; i < count(); ++i) {
        glTranslatef(0.0f, -9.05f, 0.0f);
        y -= 9.05f;
        zvt_playlistelement& title = *titles[std::size_t(i)];
        // The translation above runs before this skip, so later rows keep their place. A row is
        // skipped when its box lies wholly below or wholly above the panel.
        if (y + title.get_bbox().y2 < panel.get_bbox().y1 || y + title.get_bbox().y1 > panel.get_bbox().y2)
            continue;
        // With nothing selected, the first title is highlighted. A highlighted title is green when
        // it is the playing one and red otherwise; the rest are dark grey. An inactive column
        // highlights none.
        const bool highlighted = active && (i == current || (current < 0 && i == 0));
        if (!highlighted)
            glColor3f(0.2f, 0.2f, 0.2f);
        else if (&title == playing)
            glColor3f(0.0f, 0.4f, 0.0f);
        else
            glColor3f(0.4f, 0.0f, 0.0f);
        title.draw();
    }
    glTranslatef(0.02f, -1.02f, 0.0f);
    glColor3f(0.3f, 0.3f, 0.3f);
    add_button.draw_with_frame();
}
