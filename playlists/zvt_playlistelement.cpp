/*
 * One title of a column: a box of settings (track, fade times, preload place, play mode, keystone
 * file and three options in a radio group) that it writes as attributes of a "playlistelement"
 * element and reads back. Its 1-based preload number picks a place in the global editor's preload
 * bank, which supplies the media, duration, preview texture and shown file name. Its number is its
 * place in the column, and its buttons and drag-and-drop pass that number to the column's remove,
 * swap and select calls. It draws collapsed as one title line, or expanded as ten scaled rows.
 */
#include <GL/glew.h>

#include "playlists/zvt_playlistelement.h"

#include "clips/zvt_preloadbank.h"
#include "clips/zvt_preloadclip.h"
#include "composition/zvt_editor.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "gl/glmatrixfence.h"
#include "media/zvt_cached_media.h"
#include "playlists/zvt_playlistcontainer.h"
#include "widgets/zvt_widgetregistry.h"

#include <tinyxml.h>
#include <wx/intl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

const char* const zvt_playlistelement::no_keystone_change = "No keystone change";

namespace {

int preload_place_count() {
    return global_editor ? int(global_editor->get_preload_bank().place_count()) : 0;
}

// Without a bank (a playlist on its own) place 1 stays the only choice, so
// that the range is never empty.
int highest_preload_number() {
    return std::max(1, preload_place_count());
}

// The leading number of the text; 0 for a missing attribute or none.
int leading_int(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    if (!text)
        return 0;
    // strtol reads an optional sign and digits and stops at the first other character, so "250ms"
    // gives 250 and "abc" gives 0. The result is clamped to ±2147483647 before it narrows to int.
    const long number = std::strtol(text, nullptr, 10);
    return int(number < -2147483647L ? -2147483647L : number > 2147483647L ? 2147483647L : number);
}

// The title's box is 24 x 9; the rows and buttons stand this far inside it.
constexpr float title_width = 24.0f;
constexpr float title_height = 9.0f;
constexpr float edge = 0.05f;
constexpr float row_step = 1.05f;
constexpr float expanded_scale = 0.75f;
constexpr int expanded_font = 9;
constexpr int collapsed_font = 18;

float width_of(const zvt_widget& widget) {
    return widget.get_bbox().x2 - widget.get_bbox().x1;
}

float height_of(const zvt_widget& widget) {
    return widget.get_bbox().y2 - widget.get_bbox().y1;
}

void grey(float g) {
    glColor3f(g, g, g);
}

} // namespace

zvt_playlistelement::zvt_playlistelement(zvt_playlistcontainer* owner)
    : keystonefile(wxString()), container(owner) {
    set_rect(0.0f, 0.0f, 24.0f, 9.0f);
    numberlabel.set_font_size(20);
    numberlabel.set_rect(0.0f, 0.0f, 3.0f, 1.0f);
    const zvt_wptr<zvt_widget> self(this);
    deletebutton.set_command_target(self, CONTROL_DELETE);
    upbutton.set_command_target(self, CONTROL_UP);
    downbutton.set_command_target(self, CONTROL_DOWN);
    playontrack.set_label(_("On track"));
    fadeintime.set_label(_("FadeIn "));
    fadeouttime.set_label(_("FadeOut "));
    preloadnumber.set_label(_("Play preload"));
    // Fades run from 0 to 30000 in steps of 250. The preload place and the track are 1-based, so 1
    // is the lowest choice.
    fadeintime.set_range(0, 30000, 250);
    fadeouttime.set_range(0, 30000, 250);
    preloadnumber.set_range(1, highest_preload_number(), 1);
    playontrack.set_range(1, zvt_trackmanager::track_count, 1);
    for (zvt_intcontrol* control : {&playontrack, &fadeintime, &fadeouttime, &preloadnumber})
        control->set_x2(7.0f);
    preloadnumber.set_command_target(self, CONTROL_PRELOAD);
    crossfade_manual_label.set_x2(8.0f);
    crossfade_manual_label.set_text(_("Crossfade Manual"));
    cleartrack_label.set_x2(8.0f);
    cleartrack_label.set_text(_("Clear track"));
    crossfade_label.set_x2(8.0f);
    crossfade_label.set_text(_("Crossfade Auto"));
    zvt_choice::make_radio_group({&crossfade_manual, &crossfade, &cleartrack});
    playmodes.Add("oneshot");
    playmodes.Add("loop");
    // Rows keep the width the field had when they were built, and show the
    // items given after them.
    playmode.set_x2(9.0f);
    playmode.build_item_buttons(int(playmodes.GetCount()));
    playmode.set_items(playmodes);
    playtitle.set_x2(21.0f);
    playtitle.set_command_target(self, CONTROL_TITLE);
    // With no clip for the preload number, this shows "(no title yet)".
    update_title();
    preview.set_rect(0.0f, 0.0f, 9.0f, 5.0f);
    // The text starts as the no-change marker, which preload() skips just as it skips an empty
    // name.
    keystonefile.set_text(no_keystone_change);
    keystonefile.set_x2(9.0f);
    keystonefile.set_file_type(keystone_file_type());
}

wxString zvt_playlistelement::keystone_file_type() {
    // Builds a wildcard in the "description|*.ext" form that file dialogs take, for example "ZVT
    // Keystone files ( zvtkeystone )|*.zvtkeystone" when the editor does not use keystone2 or when
    // there is no editor.
    const wxString ext = global_editor && global_editor->uses_keystone2() ? "zvtkeystone2" : "zvtkeystone";
    return _("ZVT Keystone files ( ") + ext + " )|*." + ext;
}

void zvt_playlistelement::on_command(t_command command) {
    const int kind = int(command.kind);
    switch (int(command.command_id)) {
    case CONTROL_DELETE:
        // The column only moves this title to its removals, so the title survives the rest of this
        // call.
        if (kind == 1)
            container->remove_title(number);
        break;
    // On the first title Up asks for -1, and on the last title Down asks past the end; in both
    // cases swap_titles changes nothing.
    case CONTROL_UP:
        if (kind == 1)
            container->swap_titles(number, number - 1);
        break;
    case CONTROL_DOWN:
        if (kind == 1)
            container->swap_titles(number, number + 1);
        break;
    case CONTROL_PRELOAD:
        // Kind 2 from the preload field shows the new clip's file name and selects this title.
        // Kind 0 only renumbers, which makes the playlist refresh its labels.
        if (kind == 2) {
            update_title();
            container->select(number);
            container->renumber();
        } else if (kind == 0) {
            container->renumber();
        }
        break;
    case CONTROL_TITLE:
        if (kind == 0)
            container->renumber();
        break;
    default:
        break;
    }
}

void zvt_playlistelement::save_xml(TiXmlNode* parent) const {
    TiXmlElement element("playlistelement");
    // "number" is written but load_attributes does not read it back; the column's renumber sets it
    // from the title's place.
    element.SetAttribute("number", number);
    element.SetAttribute("playtitle", playtitle.get_text().utf8_str());
    element.SetAttribute("playmode", playmode.get_selection().utf8_str());
    element.SetAttribute("keystonefile", keystonefile.get_text().utf8_str());
    element.SetAttribute("playontrack", playontrack.value);
    element.SetAttribute("fadeintime", fadeintime.value);
    element.SetAttribute("fadeouttime", fadeouttime.value);
    element.SetAttribute("preloadnumber", preloadnumber.value);
    element.SetAttribute("crossfade", is_on(crossfade) ? 1 : 0);
    element.SetAttribute("cleartrack", is_on(cleartrack) ? 1 : 0);
    element.SetAttribute("crossfade_manual", is_on(crossfade_manual) ? 1 : 0);
    parent->InsertEndChild(element);
}

void zvt_playlistelement::load_xml(const TiXmlElement* element, int) {
    try {
        load_attributes(*element);
    } catch (...) {
        report_error("cannot load playlist element");
    }
}

void zvt_playlistelement::load_attributes(const TiXmlElement& element) {
    const std::vector<playlistelementloader> loaders = {{"playontrack", &playontrack},
                                                        {"fadeintime", &fadeintime},
                                                        {"fadeouttime", &fadeouttime},
                                                        {"preloadnumber", &preloadnumber}};
    // A missing attribute sets 0 in each of these four controls.
    for (const playlistelementloader& loader : loaders)
        loader.control->set_int_value(leading_int(element, loader.name.utf8_str()));
    crossfade.set_value(float(leading_int(element, "crossfade")));
    cleartrack.set_value(float(leading_int(element, "cleartrack")));
    crossfade_manual.set_value(float(leading_int(element, "crossfade_manual")));
    const char* title = element.Attribute("playtitle");
    playtitle.set_text(title ? wxString::FromUTF8(title) : wxString());
    // A missing keystonefile becomes empty text rather than the no-change marker, and preload()
    // treats both alike. A missing playmode keeps the current selection.
    const char* keystone = element.Attribute("keystonefile");
    keystonefile.set_text(keystone ? wxString::FromUTF8(keystone) : wxString());
    if (const char* mode = element.Attribute("playmode"))
        playmode.select_text(wxString::FromUTF8(mode));
}

// A column renumbers all its titles after every change, and after every
// title it loads: most titles keep their number, and their label its text.
void zvt_playlistelement::set_number(int n) {
    if (n == number)
        return;
    number = n;
    numberlabel.set_text(wxString::Format("%d", n + 1));
}

zvt_wptr<zvt_preloadclip> zvt_playlistelement::get_preloadclip() const {
    // Place 3 maps to index 2 and needs a bank of at least 3 places; 0, or a number past the bank,
    // gives an empty pointer. With no editor the count is 0, so global_editor is dereferenced only
    // when it exists.
    const int index = preloadnumber.value - 1;
    if (index < 0 || index >= preload_place_count())
        return zvt_wptr<zvt_preloadclip>();
    return zvt_wptr<zvt_preloadclip>(&global_editor->get_preload_bank().place(std::size_t(index)).clip);
}

zvt_cached_media* zvt_playlistelement::get_media() const {
    const zvt_wptr<zvt_preloadclip> clip = get_preloadclip();
    return clip.get() ? clip->get_media() : nullptr;
}

int zvt_playlistelement::get_duration_ms() const {
    const zvt_wptr<zvt_preloadclip> clip = get_preloadclip();
    return clip.get() ? int(clip->get_key_range_ms()) : 0;
}

bool zvt_playlistelement::is_last() const {
    // Relies on number matching the title's place, which the column's renumber keeps.
    return container->title_at(number + 1).get() == nullptr;
}

void zvt_playlistelement::update_title() {
    const zvt_cached_media* media = get_media();
    // GetFullName gives the file's name with its extension and without the directory.
    playtitle.set_text(media ? media->get_file_name().GetFullName() : _("(no title yet)"));
}

void zvt_playlistelement::preload() {
    if (zvt_cached_media* media = get_media())
        media->preload();
    const wxString& file = keystonefile.get_text();
    // The keystone file is preloaded only when its name is set to something other than the
    // no-change marker, and only when there is an editor.
    if (!file.empty() && file != no_keystone_change && global_editor)
        global_editor->preload_correction_file(file);
}

bool zvt_playlistelement::is_held() const {
    return playmode.get_selection() == "loop" || is_on(crossfade_manual);
}

// ---- drawing and mouse ----

void zvt_playlistelement::draw() {
    const glmatrixfence title;
    zvt_widget::draw();
    glTranslatef(0.0f, 0.0f, 0.01f);
    grey(0.6f);
    draw_frame();
    glTranslatef(0.0f, 0.0f, 0.01f);
    {
        const glmatrixfence toggle;
        glTranslatef(0.01f, title_height - height_of(openpanel) - edge, 0.0f);
        glScalef(1.0f, expanded_scale, 1.0f);
        openpanel.draw_with_frame();
    }
    draw_preview();
    draw_settings();
    {
        const glmatrixfence number_place;
        // The 3 x 1 label's top-right corner sits edge inside the box's corner: 24 - 0.05 - 3 =
        // 20.95 across and 9 - 0.05 - 1 = 7.95 up.
        glTranslatef(title_width - edge - width_of(numberlabel), title_height - edge - height_of(numberlabel),
                     0.0f);
        grey(0.3f);
        numberlabel.draw_with_frame();
    }
    draw_small_buttons();
    glTranslatef(0.0f, 0.0f, -0.02f);
}

void zvt_playlistelement::draw_preview() {
    const zvt_wptr<zvt_preloadclip> clip = get_preloadclip();
    if (!clip.get() || !clip->has_preview_texture())
        return;
    const glmatrixfence place;
    // Right-aligns the preview with the title field. The settings start at the toggle's width plus
    // 0.15, the 21-wide field ends 21 further on, and the 9-wide preview starts 9 before that end.
    glTranslatef(width_of(playtitle) + width_of(openpanel) + 0.15f - width_of(preview), 2.0f, 0.0f);
    const zvt_cached_media* media = clip->get_media();
    preview.draw_texture(clip->get_preview_texture(), media ? media->get_tex_s() : 0.0,
                         media ? media->get_tex_t() : 0.0);
}

void zvt_playlistelement::draw_settings() {
    const glmatrixfence settings;
    glTranslatef(width_of(openpanel) + 0.15f, 0.45f, 0.0f);
    if (is_expanded()) {
        draw_expanded_settings();
        return;
    }
    grey(0.6f);
    // Both modes share playtitle, so each one sets its font size before drawing.
    playtitle.set_font_size(collapsed_font);
    playtitle.draw_with_frame();
}

// Ten rows from the bottom up, the title text first.
void zvt_playlistelement::draw_expanded_settings() {
    // Rows step 1.05 in the scaled space, which is 0.7875 on screen; the tenth row starts 9 steps,
    // 9.45 scaled, above the first.
    glScalef(1.0f, expanded_scale, 1.0f);
    grey(0.5f);
    playtitle.set_font_size(expanded_font);
    playtitle.draw_with_frame();
    const auto next_row = [] {
        glTranslatef(0.0f, row_step, 0.0f);
        grey(0.3f);
    };
    next_row();
    playmode.draw();
    next_row();
    keystonefile.draw_with_frame();
    next_row();
    draw_option_row(cleartrack_label, cleartrack);
    next_row();
    draw_option_row(crossfade_manual_label, crossfade_manual);
    next_row();
    draw_option_row(crossfade_label, crossfade);
    for (zvt_intcontrol* control : {&playontrack, &fadeouttime, &fadeintime, &preloadnumber}) {
        next_row();
        control->draw();
    }
}

void zvt_playlistelement::draw_option_row(zvt_textbutton& label, zvt_choice& option) {
    label.draw_with_frame();
    // The option stands right of its label by the manual label's width plus edge. All three labels
    // are 8 wide, so the options line up in one column; the shift is undone for the next row.
    const float d = width_of(crossfade_manual_label) + edge;
    glTranslatef(d, 0.0f, 0.0f);
    grey(0.3f);
    option.draw_with_frame();
    glTranslatef(-d, 0.0f, 0.0f);
}

// Up, down and delete at half size in a column under the number.
void zvt_playlistelement::draw_small_buttons() {
    const glmatrixfence column;
    glTranslatef(title_width - edge, title_height - edge - height_of(numberlabel), 0.0f);
    glScalef(0.5f, 0.5f, 1.0f);
    // Units are halved from here: the -1.1 offset is 0.55 on screen and each row_step is 0.525.
    glTranslatef(-1.1f, -1.1f, 0.0f);
    grey(0.3f);
    upbutton.draw_with_frame();
    glTranslatef(0.0f, -row_step, 0.0f);
    grey(0.3f);
    downbutton.draw_with_frame();
    glTranslatef(0.0f, -row_step, 0.0f);
    grey(0.3f);
    deletebutton.draw_with_frame();
}

void zvt_playlistelement::handle_event(t_mouseevent* event) {
    zvt_button::handle_event(event);
    if (event->kind != zvt_mousekind::release)
        return;
    const zvt_wptr<zvt_widget> target = global_widgetreg->get_drop_target();
    // A release with no drop target, or over this title itself, is a click and selects this title.
    if (!target.get() || target.get() == this)
        container->select(number);
    else
        drop_on(*target);
}

void zvt_playlistelement::drop_on(zvt_widget& target) {
    // Dropped on the editor or on WT_LINKSUNTEN, the title leaves its column. Dropped on another
    // title of the same column, the two swap. Anything else, including a title in another column,
    // does nothing.
    switch (target.get_type()) {
    case WT_EDITOR:
    case WT_LINKSUNTEN:
        container->remove_title(number);
        break;
    case WT_PLAYLISTELEMENT: {
        const auto& other = dynamic_cast<const zvt_playlistelement&>(target);
        if (other.container == container)
            container->swap_titles(number, other.number);
        break;
    }
    default:
        break;
    }
}
