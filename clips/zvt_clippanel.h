#pragma once
// The side panel a clip opens to the right of its controls: a "Media" page
// to choose or reload the clip's medium, with lines about the medium and the
// sound settings of movies decoded per clip, and an "Effects" page with the
// three effect slots of the chain and the parameters of the selected one.
//
// The clip builds it on first use and owns it for the rest of its life;
// every control with a command id reports to the clip. GUI thread only.

#include "core/zvt_wptr.h"
#include "widgets/zvt_choice2.h"
#include "widgets/zvt_intcontrol.h"
#include "widgets/zvt_panel.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_textbutton.h"

#include <array>
#include <memory>
#include <vector>

class zvt_cached_media;
class zvt_clip;

class zvt_clippanel {
public:
    // Command ids of the panel's controls; the effect slots send
    // CONTROL_EFFECT_SLOT + slot.
    enum t_control {
        CONTROL_EFFECT_SLOT = 10,
        PAGE_MEDIA = 21,
        PAGE_EFFECTS = 22,
        CONTROL_VIDEO_LIST = 23,
        CONTROL_LIVE_LIST = 24,
        CONTROL_FLASH_LIST = 25,
        CONTROL_PICTURE_LIST = 26,
        CONTROL_OPEN = 27,
        CONTROL_RELOAD = 31,
        CONTROL_INDEX_CHANNEL = 34,
        CONTROL_VOLUME = 35,
    };
    static constexpr int slot_count = 3;

    // Every control made and aimed at the clip, the slots showing the
    // clip's chain, the audio controls showing its sound settings.
    explicit zvt_clippanel(zvt_clip& clip);
    zvt_clippanel(const zvt_clippanel&) = delete;
    zvt_clippanel& operator=(const zvt_clippanel&) = delete;

    // The panel at the clip's right edge, in the clip's units, clipped to
    // its interior.
    void draw();
    // The sound controls from the clip's channel and volume; the clip's
    // channel then follows the field, which holds the channel + 1.
    void update_audio_controls();
    // The lines describe a medium; the next Media page draw describes the
    // clip's medium again.
    void clear_info_lines() { info_lines.clear(); }
    // Selects the medium's full path in the list that names it.
    void select_media(const zvt_cached_media* media);
    // Path, "Size:" and, with timing, "Length:" of the medium.
    static std::vector<wxString> describe(zvt_cached_media& media);

    zvt_wptr<zvt_choice2> get_effect_choice(int slot);
    // The media list that sends the command id (video, live, flash, picture).
    const zvt_choice2& get_media_list(int command_id) const;
    int get_page() const { return page; }
    void set_page(int next) { page = next; }
    int get_selected_slot() const { return selected_slot; }
    void set_selected_slot(int slot) { selected_slot = slot; }
    const std::vector<std::unique_ptr<zvt_textbutton>>& get_info_lines() const { return info_lines; }
    zvt_intcontrol& get_index_channel_field() { return index_channel_field; }
    zvt_slider& get_volume_slider() { return volume_slider; }
    zvt_panel& get_panel() { return panel; }

private:
    void build_media_controls();
    void build_effect_slots();
    void build_audio_controls();
    void draw_tabs();
    void draw_media_page();
    void draw_effects_page();
    void draw_effect_parameters();
    void draw_audio_section();
    void make_info_lines();

    zvt_clip& clip;
    zvt_panel panel;
    zvt_textbutton media_tab;
    zvt_textbutton effects_tab;
    zvt_textbutton open_button;
    zvt_choice2 video_list;
    zvt_choice2 live_list;
    zvt_choice2 flash_list;
    zvt_choice2 picture_list;
    zvt_textbutton reload_button;
    std::array<zvt_choice2, slot_count> effect_choices;
    std::array<zvt_textbutton, slot_count> effect_labels;
    std::vector<std::unique_ptr<zvt_textbutton>> info_lines;
    zvt_intcontrol index_channel_field;
    zvt_slider volume_slider;
    int page = PAGE_MEDIA;
    int selected_slot = 0;
};
