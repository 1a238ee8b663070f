// The controls view and the side panel of a clip, drawn on the test canvas.

#include "zvt_cliptest.h"

#include "clips/zvt_clipeditorview.h"
#include "clips/zvt_clippanel.h"
#include "media/zvt_cachedmediaframe.h"
#include "widgets/zvt_mouseinput.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/app.h>
#include <wx/glcanvas.h>

#include <string>
#include <vector>

namespace {

// Paints a clip's controls on the test canvas and reads pixels back to check what was drawn.
class clippanel_test : public zvt_cliptest {
protected:
    void SetUp() override {
        zvt_cliptest::SetUp();
        if (HasFatalFailure())
            return;
        // No sound device: the audio manager reports no output channels.
        store->set_bool("/audiomanager/out/", "open_audio", false);
        set_canvas_size_globals();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // 17 units across and the height scaled by the canvas aspect, so one unit spans
        // canvas_width / 17 pixels both ways.
        glOrtho(0.0, 17.0, 0.0, 17.0 * canvas_height / canvas_width, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // No window holds the pointer at the start, so hover state from an earlier test cannot
        // leak into this one.
        set_mouse_window(nullptr);
    }
    void TearDown() override {
        set_mouse_window(nullptr);
        clear_hit_extents();
        zvt_cliptest::TearDown();
    }

    // One paint of the clip's controls, recording where its widgets land.
    void paint(zvt_clip& clip) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Extents are cleared first, so those read later come from this paint only.
        clear_hit_extents();
        draw_widget_layer();
        clip.draw_editor_view();
    }
    static int lit_pixels() {
        std::vector<unsigned char> pixels(std::size_t(zvt_gltestcontext::width) * zvt_gltestcontext::height *
                                          4);
        glReadPixels(0, 0, zvt_gltestcontext::width, zvt_gltestcontext::height, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        int lit = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] || pixels[i + 1] || pixels[i + 2];
        return lit;
    }
    // Pixels of the Position slider's column (the third of the clip's five
    // quarter-unit slider columns, half a unit high) leaning to blue.
    static int blue_pixels() {
        const double per_unit = double(canvas_width) / 17.0;
        // 2.5 columns of 0.25 units is 0.625 units, the middle of the third column; a canvas 680
        // wide gives 40 per unit, x = 25 and a height of 20.
        const int x = int(2.5 * 0.25 * per_unit);
        const int height = int(0.5 * per_unit);
        std::vector<unsigned char> pixels(std::size_t(height) * 4);
        glReadPixels(x, 0, 1, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int blue = 0;
        for (int i = 0; i < height; ++i)
            blue += pixels[std::size_t(i) * 4 + 2] > pixels[std::size_t(i) * 4] + 10;
        return blue;
    }
    // Rests the system's pointer on the middle of the widget as last drawn.
    void rest_pointer_on(const zvt_widget& widget) {
        t_widget_extents box;
        ASSERT_TRUE(widget.get_window_extents(box));
        set_mouse_window(gl().canvas());
        // Window y grows downward while the drawn extents grow upward, so y is flipped against
        // canvas_height.
        gl().canvas()->WarpPointer(int((box.x1 + box.x2) / 2), canvas_height - int((box.y1 + box.y2) / 2));
        // Lets the pointer move be handled before the next paint reads it.
        wxTheApp->Yield(true);
    }
    static std::vector<std::string> info_texts(zvt_clip& clip) {
        std::vector<std::string> texts;
        for (const auto& line : clip.get_panel().get_info_lines())
            texts.push_back(line->get_text().ToStdString());
        return texts;
    }
};

TEST_F(clippanel_test, a_clip_drawn_below_scale_0_7_shows_no_controls_even_with_its_panel_open) {
    zvt_clip& clip = make_clip();
    // With the panel choice open, the scale alone decides whether anything is drawn: 0.69 draws
    // nothing and 0.7 draws.
    clip.panel_choice.zvt_button::set_value(1.0f);
    clip.scale = 0.69f;
    paint(clip);
    EXPECT_EQ(lit_pixels(), 0);
    clip.scale = 0.7f;
    paint(clip);
    EXPECT_GT(lit_pixels(), 0);
    EXPECT_TRUE(clip.has_panel()) << "the open panel choice draws the panel";
}

TEST_F(clippanel_test, the_media_page_describes_the_medium_once_and_again_after_a_change) {
    struct t_case {
        unsigned frames;
        int frame_ms;
        std::vector<std::string> lines;
    };
    const t_case cases[] = {
        {250, 40, {"Size:720x576", "Length:250/25fps"}},
        {250, 0, {"Size:720x576"}},
        {7, 1500, {"Size:720x576", "Length:7/0fps"}},
    };
    zvt_clip& clip = make_clip();
    clip.panel_choice.zvt_button::set_value(1.0f);
    for (const t_case& c : cases) {
        zvt_fakemedium medium(c.frames, c.frame_ms, zvt_mediakind::ffmpeg, zvt_mediakind::quicktime, 720,
                              576);
        clip.set_media(&medium);
        paint(clip);
        std::vector<std::string> lines = info_texts(clip);
        ASSERT_EQ(lines.size(), c.lines.size() + 1) << c.frame_ms;
        // The first info line is left out of the comparison.
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.lines);
        clip.set_media(nullptr);
        // Removing the medium empties the info lines, so the next medium builds them anew.
        EXPECT_TRUE(clip.get_panel().get_info_lines().empty());
    }
    zvt_cached_media* still = picture(10, 20, 30, 16, 8);
    ASSERT_TRUE(still);
    clip.set_media(still);
    paint(clip);
    const std::vector<std::string> lines = info_texts(clip);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], still->get_file_name().GetFullPath().ToStdString());
    EXPECT_EQ(lines[1], "Size:16x8");
    EXPECT_EQ(lines[2], wxString::Format("Length:1/%dfps", 1000 / still->get_frame_ms()).ToStdString());
    EXPECT_TRUE(still->can_reload()) << "a still picture offers Reload media";
    // A second paint with the same medium adds no lines.
    paint(clip);
    EXPECT_EQ(clip.get_panel().get_info_lines().size(), 3u) << "made once per medium";
}

TEST_F(clippanel_test, effect_slots_are_reached_by_number_and_build_the_panel_first) {
    zvt_clip& clip = make_clip();
    // Slots 3 and −1 are out of range and give empty pointers.
    EXPECT_FALSE(clip.get_effect_choice(3).get());
    EXPECT_FALSE(clip.get_effect_choice(-1).get());
    zvt_clip& other = make_clip();
    EXPECT_FALSE(other.has_panel());
    // Asking for a slot builds the panel when the clip has none yet.
    const zvt_wptr<zvt_widget> slot = other.get_effect_choice(0);
    ASSERT_TRUE(slot.get());
    EXPECT_TRUE(other.has_panel());
    EXPECT_EQ(other.get_menu_choice(0).get(), slot.get()) << "the resolver's way in";
    auto* choice = dynamic_cast<zvt_choice2*>(slot.get());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->get_selection(), "0-No-Effect");
    EXPECT_EQ(choice->get_command_target().get(), &other);
    EXPECT_EQ(choice->get_command_id(), zvt_clippanel::CONTROL_EFFECT_SLOT);
    // Each slot's command id is CONTROL_EFFECT_SLOT plus its number.
    EXPECT_EQ(other.get_effect_choice(2)->get_command_id(), zvt_clippanel::CONTROL_EFFECT_SLOT + 2);
    EXPECT_EQ(other.get_panel().get_page(), zvt_clippanel::PAGE_MEDIA);

    // The Effects page shows the slots and the selected slot's parameters.
    other.panel_choice.zvt_button::set_value(1.0f);
    other.get_panel().set_page(zvt_clippanel::PAGE_EFFECTS);
    paint(other);
    EXPECT_GT(lit_pixels(), 0);
}

// A blue mark crosses the Position slider for each sampled frame the memory
// cache holds.
TEST_F(clippanel_test, cache_marks_show_the_frames_held_in_memory) {
    struct t_case {
        zvt_mediakind type;
        bool marked;
    };
    // Picture folders and quicktime media show marks; ffmpeg media do not.
    for (const t_case c : {t_case{zvt_mediakind::picture_folder, true},
                           t_case{zvt_mediakind::quicktime, true}, t_case{zvt_mediakind::ffmpeg, false}}) {
        zvt_fakemedium medium(41, 40, c.type);
        zvt_clip& clip = make_clip();
        clip.set_media(&medium);
        // Mark 20 of 40 samples frame 20 of 41, halfway up the slider.
        ASSERT_EQ(zvt_clipeditorview::cache_mark_frame(20, 41), 20u);
        paint(clip);
        const int before = blue_pixels();
        std::vector<unsigned char> bytes(16 * 16 * 4, 255);
        // Gives frame 20 pixel data, then repaints so the blue count can be compared with the
        // earlier paint.
        medium.get_frame(20)->setData(bytes.data(), int(bytes.size()), GL_BGRA);
        paint(clip);
        EXPECT_EQ(blue_pixels() > before, c.marked) << "type " << int(c.type);
        clip.set_media(nullptr);
    }
}

TEST_F(clippanel_test, without_output_channels_the_sound_stays_on_channel_0) {
    zvt_clip& clip = make_clip();
    clip.asio_index_channel = 4;
    clip.clip_audio_fade = 1.5;
    clip.build_panel();
    zvt_intcontrol& field = clip.get_panel().get_index_channel_field();
    // With no output channels the channel field's range narrows to 1..1, while the sound's start
    // channel reads 0.
    EXPECT_EQ(field.min, 1);
    EXPECT_EQ(field.max, 1);
    EXPECT_EQ(field.value, 1);
    EXPECT_EQ(clip.getAudioStartChannel(), 0);
    // The fade of 1.5 shows as 1 on the volume slider.
    EXPECT_FLOAT_EQ(clip.get_panel().get_volume_slider().get_value(), 1.0f) << "clamped to 0..1";

    clip.asio_index_channel = -3;
    clip.clip_audio_fade = 0.25;
    // A negative channel also ends up at 0, and a fade within 0..1 is shown unchanged.
    clip.update_audio_controls();
    EXPECT_EQ(clip.getAudioStartChannel(), 0);
    EXPECT_FLOAT_EQ(clip.get_panel().get_volume_slider().get_value(), 0.25f);
}

TEST_F(clippanel_test, the_caption_tells_what_the_pointer_rests_on) {
    zvt_clip& clip = make_clip();
    TiXmlElement saved("Clip");
    saved.SetAttribute("currentFrame", "37");
    // The saved current frame of 37 becomes the position shown once the medium is set.
    clip.load_xml(&saved, 0);
    zvt_fakemedium medium(250, 40, zvt_mediakind::ffmpeg);
    clip.set_media(&medium);
    paint(clip);

    rest_pointer_on(clip.speed_slider);
    paint(clip);
    // The default speed slider of 0.6 reads as speed 1.00.
    EXPECT_EQ(clip.caption.get_text(), "Speed 1.00");
    rest_pointer_on(clip.position_slider);
    paint(clip);
    // Frame 37 at 25 fps is 1 second and 12 frames, so the timecode reads 00:00:01:12.
    EXPECT_EQ(clip.caption.get_text(), "00:00:01:12     |     Frame 37");
    rest_pointer_on(clip.mode_slider);
    paint(clip);
    EXPECT_EQ(clip.caption.get_text(), "Play Mode:loop");
    clip.set_media(nullptr);
}

} // namespace
