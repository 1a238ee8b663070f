/*
 * Builds and draws the side panel a clip opens beside itself: a Media page with media lists, Open
 * and Reload buttons, file details and audio settings, and an Effects page with effect slots and
 * the selected effect's parameters. The constructor builds each control once and points it at the
 * owning clip with its own command id, so clicks reach the clip rather than this panel.
 * update_audio_controls copies the clip's audio channel and volume into the controls and clamps to
 * the range build_audio_controls sets, so it must run after it. draw() clips to the panel, scrolls
 * the content and draws the tabs and then only the current page.
 */
#include <GL/glew.h>

#include "clips/zvt_clippanel.h"

#include "clips/zvt_clip.h"
#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "core/zvt_singleton.h"
#include "effects/zvt_effectmanager.h"
#include "media/zvt_audiomanager.h"
#include "media/zvt_cached_media.h"
#include "media/zvt_globalmediacache.h"
#include "widgets/zvt_textcache.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

constexpr float panel_nearer = 0.01f;
// Text size given to draw_text for every label in this panel.
constexpr int label_size = 9;
constexpr float list_x2 = 8.0f;
// Visible rows for the video, Flash and picture lists.
constexpr int media_list_rows = 8;
constexpr int live_list_rows = 3;
constexpr int effect_list_rows = 12;

void panel_move_nearer() {
    glTranslatef(0.0f, 0.0f, panel_nearer);
}

// Writes at the origin of the current matrix, so callers place each label with glTranslatef first.
void label(const char* text) {
    glRasterPos2f(0.0f, 0.0f);
    draw_text(text, label_size);
}

} // namespace

zvt_clippanel::zvt_clippanel(zvt_clip& owner) : clip(owner) {
    panel.set_x2(2.0f);
    panel.set_y2(4.0f);
    build_media_controls();
    build_effect_slots();
    const zvt_wptr<zvt_widget> target(&clip);
    media_tab.set_rect(0.1f, 0.0f, 3.9f, 1.0f);
    media_tab.set_text(_("Media"));
    media_tab.set_command_target(target, PAGE_MEDIA);
    // Both tabs share one rect; draw_tabs moves the Effects tab 4 units right before drawing it.
    effects_tab.set_rect(0.1f, 0.0f, 3.9f, 1.0f);
    effects_tab.set_text(_("Effects"));
    effects_tab.set_command_target(target, PAGE_EFFECTS);
    page = PAGE_MEDIA;
    // The field's range must exist before update_audio_controls clamps the clip's channel into it.
    build_audio_controls();
    update_audio_controls();
}

void zvt_clippanel::build_media_controls() {
    static const wxArrayString no_names;
    const zvt_globalmediacache* cache = global_mediacache;
    struct t_list {
        zvt_choice2& list;
        int rows;
        const wxArrayString& names;
        int command;
    };
    // Without a global media cache each list gets the shared empty name array.
    const t_list lists[] = {
        {video_list, media_list_rows, cache ? cache->get_movie_names() : no_names, CONTROL_VIDEO_LIST},
        {live_list, live_list_rows, cache ? cache->get_live_names() : no_names, CONTROL_LIVE_LIST},
        {flash_list, media_list_rows, cache ? cache->get_swf_names() : no_names, CONTROL_FLASH_LIST},
        {picture_list, media_list_rows, cache ? cache->get_picture_names() : no_names, CONTROL_PICTURE_LIST},
    };
    for (const t_list& entry : lists) {
        entry.list.set_x2(list_x2);
        entry.list.build_item_buttons(entry.rows);
        entry.list.set_items(entry.names);
    }
    // Selection runs after set_items so the current medium's path can be found among the names.
    select_media(clip.get_media());
    const zvt_wptr<zvt_widget> target(&clip);
    for (const t_list& entry : lists)
        entry.list.set_command_target(target, entry.command);
    open_button.set_x2(6.0f);
    open_button.set_text(_("Open ") + "...");
    open_button.set_command_target(target, CONTROL_OPEN);
    const t_widget_extents& box = reload_button.get_bbox();
    // Keeps the button's left, bottom and top and widens it to x 7.5.
    reload_button.set_rect(box.x1, box.y1, 7.5f, box.y2);
    reload_button.set_text(_("Reload media"));
    reload_button.set_command_target(target, CONTROL_RELOAD);
}

void zvt_clippanel::build_effect_slots() {
    static const wxArrayString no_names;
    const wxArrayString& names = global_effectmanager ? global_effectmanager->get_names() : no_names;
    const zvt_wptr<zvt_widget> target(&clip);
    for (int i = 0; i < slot_count; ++i) {
        zvt_choice2& choice = effect_choices[std::size_t(i)];
        choice.set_x2(7.0f);
        choice.build_item_buttons(effect_list_rows);
        choice.set_items(names);
        // Slot i sends CONTROL_EFFECT_SLOT + i, so the clip tells slots apart by command id.
        choice.set_command_target(target, CONTROL_EFFECT_SLOT + i);
        effect_labels[std::size_t(i)].set_text(wxString::Format("%u", unsigned(i)));
    }
    // Only as many stored effect names as there are slots are restored; extra names are ignored.
    const std::size_t chain = std::min<std::size_t>(slot_count, clip.effect_names.size());
    for (std::size_t i = 0; i < chain; ++i)
        effect_choices[i].select(names.Index(clip.effect_names[i], true));
}

void zvt_clippanel::build_audio_controls() {
    Singleton<zvt_audiomanager>::scoped audio;
    index_channel_field.set_label(wxString());
    index_channel_field.set_text(wxString());
    index_channel_field.refresh();
    index_channel_field.set_x2(4.5f);
    // Without output channels the field still names channel 0, so the
    // channel a decoder is given is never negative.
    index_channel_field.set_range(1, std::max(1, audio->get_channel_count()), 1);
    index_channel_field.refresh();
    index_channel_field.set_command_target(zvt_wptr<zvt_widget>(&clip), CONTROL_INDEX_CHANNEL);
    volume_slider.set_horizontal(true);
    const t_widget_extents& box = volume_slider.get_bbox();
    // Keeps left and bottom, stretches the slider to x 6.5 and its top to 1.
    volume_slider.set_rect(box.x1, box.y1, 6.5f, 1.0f);
    volume_slider.set_command_target(zvt_wptr<zvt_widget>(&clip), CONTROL_VOLUME);
}

void zvt_clippanel::select_media(const zvt_cached_media* media) {
    if (!media)
        return;
    const wxString path = media->get_file_name().GetFullPath();
    // The full path goes to all four lists, so whichever list holds it shows the selection.
    for (zvt_choice2* list : {&video_list, &live_list, &flash_list, &picture_list})
        list->select_text(path);
}

void zvt_clippanel::update_audio_controls() {
    zvt_intcontrol& field = index_channel_field;
    // The field counts channels from 1 and the clip from 0: with 8 output channels the range is
    // 1..8, and a stored channel 12 becomes 13, is clamped to 8 and is written back as 7.
    field.value = clip.asio_index_channel.load() + 1;
    if (field.value > field.max)
        field.value = field.max;
    if (field.value < field.min)
        field.value = field.min;
    field.refresh();
    clip.asio_index_channel = std::max(0, field.value - 1);
    // The volume slider shows clip_audio_fade clamped to 0..1.
    volume_slider.set_value(float(CLAMP(clip.clip_audio_fade, 0.0, 1.0)));
}

zvt_wptr<zvt_choice2> zvt_clippanel::get_effect_choice(int slot) {
    // A slot outside 0..slot_count-1 gives an empty pointer instead of an element.
    if (slot < 0 || slot >= slot_count)
        return zvt_wptr<zvt_choice2>();
    return zvt_wptr<zvt_choice2>(&effect_choices[std::size_t(slot)]);
}

std::vector<wxString> zvt_clippanel::describe(zvt_cached_media& media) {
    wxFileName path = media.get_file_name();
    // Relative paths and dot parts are resolved before the path is shown.
    path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    std::vector<wxString> lines{path.GetFullPath(),
                                wxString::Format("Size:%ux%u", media.get_width(), media.get_height())};
    // A negative frame time counts as 0, which drops the Length line.
    const unsigned frame_ms = unsigned(std::max(0, media.get_frame_ms()));
    if (frame_ms != 0)
        lines.push_back(wxString::Format("Length:%u/%ufps", media.get_frame_count(), 1000 / frame_ms));
    return lines;
}

void zvt_clippanel::make_info_lines() {
    // Needs a clip with a medium, since get_media() is dereferenced; draw_media_page calls it only
    // then and only while info_lines is empty, so the lines are built once.
    for (const wxString& line : describe(*clip.get_media())) {
        info_lines.push_back(std::make_unique<zvt_textbutton>());
        info_lines.back()->set_x2(list_x2);
        info_lines.back()->set_text(line);
    }
}

// ---- drawing ----

void zvt_clippanel::draw() {
    glPushMatrix();
    // The panel is drawn 4.1 units right of the clip.
    glTranslatef(4.1f, 0.0f, 0.0f);
    glColor4f(0.2f, 0.2f, 0.2f, 0.7f);
    panel.draw();
    panel_move_nearer();
    // The scissor keeps scrolled content inside the panel until pop_scissor.
    panel.push_scissor();
    glPushMatrix();
    // Content starts at the panel's top and moves up three units per unit of scroll offset.
    glTranslatef(0.0f, panel.get_bbox().y2 + 3.0f * panel.get_scroll_offset(), 0.0f);
    glPushMatrix();
    glScalef(0.25f, 0.25f, 1.0f);
    glTranslatef(0.0f, -1.3f, 0.0f);
    panel_move_nearer();
    // The tabs get their own matrix so their sideways step does not shift the page.
    glPushMatrix();
    panel_move_nearer();
    draw_tabs();
    glPopMatrix();
    if (page == PAGE_EFFECTS)
        draw_effects_page();
    else if (page == PAGE_MEDIA)
        draw_media_page();
    glPopMatrix();
    glPopMatrix();
    panel.pop_scissor();
    glPopMatrix();
}

void zvt_clippanel::draw_tabs() {
    const float dark[3] = {0.3f, 0.0f, 0.0f};
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    // The current page's tab is dark red, the other one grey.
    glColor3fv(page == PAGE_MEDIA ? dark : grey);
    media_tab.draw_with_frame();
    glTranslatef(4.0f, 0.0f, 0.0f);
    glColor3fv(page == PAGE_EFFECTS ? dark : grey);
    effects_tab.draw_with_frame();
}

void zvt_clippanel::draw_effects_page() {
    // Labels are drawn in a pushed matrix so the choices start again from the top row.
    glPushMatrix();
    glTranslatef(0.0f, -1.5f, 0.0f);
    for (int i = 0; i < slot_count; ++i) {
        if (i == selected_slot)
            glColor3f(1.0f, 0.0f, 0.0f);
        else
            glColor3f(0.5f, 0.5f, 0.5f);
        effect_labels[std::size_t(i)].draw();
        glTranslatef(0.0f, -1.1f, 0.0f);
    }
    glPopMatrix();
    glTranslatef(1.1f, 0.0f, 0.0f);
    // The choices sit 1.1 right of their labels, in rows 1.1 apart.
    glTranslatef(0.0f, -1.5f, 0.0f);
    for (zvt_choice2& choice : effect_choices) {
        choice.draw();
        glTranslatef(0.0f, -1.1f, 0.0f);
        // The open list covers what would follow.
        if (choice.is_open())
            return;
    }
    // Back to the left edge and below the last slot, where the parameters begin.
    glTranslatef(-1.1f, -1.6f, 0.0f);
    draw_effect_parameters();
}

void zvt_clippanel::draw_effect_parameters() {
    if (selected_slot < 0 || selected_slot >= slot_count || !global_effectmanager)
        return;
    // Each parameter slider takes the first slot choice's left, bottom and top, stretched to x
    // 7.9.
    const t_widget_extents& box = effect_choices[0].get_bbox();
    const wxString effect = effect_choices[std::size_t(selected_slot)].get_selection();
    // An empty slot names no effect, so there is nothing to report either.
    const int count = effect.empty() ? 0 : global_effectmanager->get_parameter_count(effect);
    const zvt_wptr<zvt_widget> user(&clip);
    for (int i = 0; i < count; ++i) {
        const zvt_wptr<zvt_widget> parameter = global_effectmanager->get_parameter(effect, user, i);
        // A parameter of an unknown widget word has no control to show.
        if (!parameter.get()) {
            // A skipped parameter still takes a row, so later ones keep their place.
            glTranslatef(0.0f, -1.1f, 0.0f);
            continue;
        }
        zvt_slider* slider = dynamic_cast<zvt_slider*>(parameter.get());
        if (slider) {
            slider->set_horizontal(true);
            slider->set_rect(box.x1, box.y1, 7.9f, box.y2);
        }
        glColor4f(0.6f, 0.6f, 0.6f, 1.0f);
        parameter->draw();
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glRasterPos3f(0.2f, 0.2f, 1.0f);
        draw_text(parameter->get_helptext(), label_size);
        // The slider is set back to vertical once drawn, so the horizontal layout holds only for
        // this draw.
        if (slider)
            slider->set_horizontal(false);
        glTranslatef(0.0f, -1.1f, 0.0f);
    }
}

void zvt_clippanel::draw_media_page() {
    glColor3f(0.5f, 0.5f, 0.5f);
    glTranslatef(1.0f, -1.5f, 0.0f);
    open_button.draw_with_frame();
    glTranslatef(-1.0f, -1.5f, 0.0f);
    const std::pair<zvt_choice2*, const char*> lists[] = {
        {&video_list, "Video Media"},
        {&live_list, "Live Media"},
        {&flash_list, "Flash Media"},
        {&picture_list, "Pictures"},
    };
    for (const auto& [list, name] : lists) {
        // Each list sits 2.1 below the previous one, with its red name drawn above it at y 1.1.
        glTranslatef(0.0f, -2.1f, 0.0f);
        list->draw();
        glColor3f(1.0f, 0.0f, 0.0f);
        glRasterPos2f(0.2f, 1.1f);
        draw_text(name, label_size);
        // An open list covers the rest of the page, so nothing after it is drawn.
        if (list->is_open())
            return;
    }
    zvt_cached_media* media = clip.get_media();
    if (!media)
        return;
    if (info_lines.empty())
        make_info_lines();
    for (const std::unique_ptr<zvt_textbutton>& line : info_lines) {
        glColor3f(0.4f, 0.4f, 0.4f);
        glTranslatef(0.0f, -1.2f, 0.0f);
        line->draw();
    }
    // Reload shows only for media that allow it, and the audio settings only where plays_per_user
    // holds.
    if (media->can_reload()) {
        glTranslatef(0.0f, -1.5f, 0.0f);
        glColor3f(0.6f, 0.0f, 0.0f);
        reload_button.draw();
    }
    if (media->plays_per_user())
        draw_audio_section();
}

void zvt_clippanel::draw_audio_section() {
    const float light[3] = {0.7f, 0.7f, 0.7f};
    const float dark[3] = {0.3f, 0.3f, 0.3f};
    // Labels and controls stack 1.3 apart; the last label goes 1.2 right and 0.2 up, beside the
    // Cascading Fade control.
    glTranslatef(0.2f, -2.0f, 0.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    label("ASIO Audio Support");
    glTranslatef(0.0f, -1.3f, 0.0f);
    glColor3fv(light);
    label("Index Channel:");
    glTranslatef(0.0f, -1.3f, 0.0f);
    glColor3fv(dark);
    index_channel_field.draw();
    glTranslatef(0.0f, -1.3f, 0.0f);
    glColor3fv(light);
    label("Clip Audio Volume:");
    glTranslatef(0.0f, -1.3f, 0.0f);
    glColor3fv(dark);
    volume_slider.draw();
    glTranslatef(0.0f, -1.3f, 0.0f);
    glColor3fv(dark);
    clip.cascading_fade.draw();
    glTranslatef(1.2f, 0.2f, 0.0f);
    glColor3fv(light);
    label("Cascading Fade");
}

const zvt_choice2& zvt_clippanel::get_media_list(int command_id) const {
    // Any id other than the live, Flash and picture list ids, including CONTROL_VIDEO_LIST, gives
    // the video list.
    switch (command_id) {
    case CONTROL_LIVE_LIST:
        return live_list;
    case CONTROL_FLASH_LIST:
        return flash_list;
    case CONTROL_PICTURE_LIST:
        return picture_list;
    default:
        return video_list;
    }
}
