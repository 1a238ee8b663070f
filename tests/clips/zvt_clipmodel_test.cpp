/*
 * Checks what a freshly made clip holds: its slider defaults, the order and lookup of its six
 * child widgets, its command wiring, and a cascading-fade setting that is read from the store when
 * the clip is made and written back to it. Also checks the mode slider's named positions and the
 * byte conversion argb_to_rgb.
 */
#include "zvt_cliptest.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to zvt_cliptest; each test makes its clips through make_clip.
class clipmodel_test : public zvt_cliptest {};

TEST_F(clipmodel_test, a_new_clip_plays_the_whole_media_forward_in_loop_with_the_plain_chain) {
    zvt_clip& clip = make_clip();
    EXPECT_EQ(clip.get_type(), WT_CLIP);
    EXPECT_FLOAT_EQ(clip.keyin_slider.get_value(), 0.0f);
    EXPECT_FLOAT_EQ(clip.keyout_slider.get_value(), 1.0f);
    EXPECT_FLOAT_EQ(clip.position_slider.get_value(), 0.0f);
    // A speed slider at 0.6 gives a playing speed of 1.0.
    EXPECT_FLOAT_EQ(clip.speed_slider.get_value(), 0.6f);
    EXPECT_FLOAT_EQ(clip.get_speed(), 1.0f);
    // At 0.2, not exactly loop's 1/6 ≈ 0.167, the mode still reads as loop.
    EXPECT_FLOAT_EQ(clip.mode_slider.get_value(), 0.2f);
    EXPECT_EQ(clip.mode_slider.get_helptext(), "Mode:loop");
    EXPECT_EQ(clip.get_helptext(), "clip - drag to layermanager to create layer");
    ASSERT_EQ(clip.effect_names.size(), 1u);
    EXPECT_EQ(clip.effect_names[0], "0-No-Effect");
    EXPECT_DOUBLE_EQ(clip.get_stored_value(), 0.0);
    EXPECT_FLOAT_EQ(float(clip.speed_slider.get_stored_value()), 0.6f);
    EXPECT_FALSE(clip.get_media());
    EXPECT_EQ(clip.getAudioStartChannel(), 0);
    EXPECT_DOUBLE_EQ(clip.get_audio_gain(), 0.0) << "nothing plays it";

    // The children answer by their help texts, in the order they were added.
    const char* children[] = {"KeyIn", "KeyOut", "Position", "Speed", "Mode", "Reset"};
    ASSERT_EQ(clip.get_child_count(), 6u);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(clip.get_child(i).get(), clip.find_child(children[i]).get()) << children[i];
    // The mode slider's help text is "Mode:loop", so "mode" finds it.
    EXPECT_EQ(clip.find_child("mode").get(), &clip.mode_slider) << "up to the colon, any case";
    EXPECT_EQ(clip.speed_field.get_bound(), &clip.speed_slider);
    EXPECT_EQ(clip.speed_slider.get_command_id(), zvt_clip::CONTROL_SPEED);
    EXPECT_EQ(clip.speed_slider.get_command_target().get(), &clip);
    EXPECT_EQ(clip.add_button.get_command_id(), zvt_clip::CONTROL_ADD);

    EXPECT_FLOAT_EQ(clip.cascading_fade.get_value(), 1.0f);
    EXPECT_EQ(store->get_int("/audiomanager/clips/", "use_cascading_fade", -1), 1)
        << "the default is written back";
    // A clip made after the store is set to 0 starts with its fade off, so the setting is read
    // when the clip is built.
    store->set_int("/audiomanager/clips/", "use_cascading_fade", 0);
    EXPECT_FLOAT_EQ(make_clip().cascading_fade.get_value(), 0.0f);
}

TEST_F(clipmodel_test, modes_are_chosen_and_named_by_the_seven_names) {
    zvt_clip& clip = make_clip();
    struct named {
        const char* name;
        float slider;
    };
    // Positions fall on sixths of the slider: stop 0, loop 1/6, oneshot 2/6, bounce 3/6, jitter
    // 4/6, random 5/6.
    for (const named& mode :
         {named{"jitter", 4.0f / 6.0f}, named{"random", 5.0f / 6.0f}, named{"stop", 0.0f},
          named{"bounce", 0.5f}, named{"oneshot", 2.0f / 6.0f}, named{"loop", 1.0f / 6.0f}}) {
        clip.set_mode_by_name(mode.name);
        EXPECT_FLOAT_EQ(clip.mode_slider.get_value(), mode.slider) << mode.name;
        EXPECT_EQ(clip.get_mode_name(), mode.name);
    }
    // After the loop iteration the mode is "loop", and both calls leave it there.
    clip.set_mode_by_name("Loop");
    clip.set_mode_by_name("pingpong");
    EXPECT_EQ(clip.get_mode_name(), "loop") << "unknown and differently written names change nothing";
    clip.mode_slider.set_value(1.0f);
    // 1.0, the slider's top, also reads as stop.
    EXPECT_EQ(clip.get_mode_name(), "stop") << "the rest position";
}

TEST_F(clipmodel_test, bytes_a_r_g_b_become_r_g_b) {
    const unsigned char argb[] = {10, 20, 30, 40, 50, 60, 70, 80};
    unsigned char rgb[6] = {};
    // Two ARGB pixels: the first byte of each four is dropped, so {10,20,30,40,50,60,70,80} gives
    // {20,30,40,60,70,80}.
    zvt_clip::argb_to_rgb(argb, rgb, 2, 1);
    EXPECT_EQ(std::vector<unsigned char>(rgb, rgb + 6), (std::vector<unsigned char>{20, 30, 40, 60, 70, 80}));
    unsigned char untouched[3] = {1, 2, 3};
    // A width of 0 or −1 writes nothing into the destination.
    zvt_clip::argb_to_rgb(argb, untouched, 0, 5);
    zvt_clip::argb_to_rgb(argb, untouched, -1, 1);
    EXPECT_EQ(untouched[0], 1);
}

} // namespace
