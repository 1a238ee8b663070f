// A movie in "bounce" at the Speed its operator set runs back from its
// key-out point and forward again from its key-in point: the running back
// is play, not a setting. At every moment the bank place and the copy fired
// from it onto a layer keep that Speed on their sliders, in what the bank
// file and the set store of them, and the place's playlist title counts its
// time forward.
#include "zvt_playlisttest.h"

#include "clips/t_playstate.h"
#include "clips/zvt_preloadclip.h"
#include "composition/zvt_editor.h"
#include "composition/zvt_trackmanager.h"
#include "core/zvt_globals.h"
#include "zvt_testmovies.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>

namespace {

class bouncespeed_test : public zvt_playlisttest {};

// The Speed slider's value as the element written of the clip holds it.
float stored_speed(const TiXmlNode& holder) {
    const TiXmlElement* slider = TiXmlHandle(const_cast<TiXmlNode*>(&holder))
                                     .FirstChildElement("Clip")
                                     .FirstChildElement("slider_speed")
                                     .FirstChildElement("Slider")
                                     .ToElement();
    double value = -1.0;
    if (slider)
        slider->QueryDoubleAttribute("value", &value);
    return float(value);
}

TEST_F(bouncespeed_test, ABouncingMovieKeepsItsOperatorsSpeedAtEveryMoment) {
    ASSERT_NO_FATAL_FAILURE(fill_place(1, zvt_testmovies::silent()));
    zvt_preloadclip& place = services.live_editor->get_preload_bank().place(0).clip;
    place.set_mode_by_name("bounce");
    place.speed_slider.set_value((1.81f + 5.0f) / 10.0f);
    const float operator_value = place.speed_slider.get_value();
    zvt_playlistelement& title = add_title(column(), 1);
    const int title_ms = title.get_duration_ms();
    EXPECT_NEAR(title_ms, 2000 / 1.81, 60) << "the movie's 2 s at 1.81";
    ASSERT_TRUE(place.fire(zvt_preloadclip::FIRE_ADD));
    const zvt_track& track = *global_trackmanager->get_active_track();
    ASSERT_EQ(track.count_layers(), 1u);
    const zvt_wptr<zvt_clip> copy = track.get_layer(0)->get_clip();
    ASSERT_NE(copy.get(), nullptr);
    place.enter_full_view();

    // Each clip runs back once and forward again within the bound: a still
    // speed would have shown the fault at every moment after the first turn.
    int turns[2] = {0, 0};
    float last_speed[2] = {1.0f, 1.0f};
    for (int ms = 40; (turns[0] < 2 || turns[1] < 2) && ms < 8000; ms += 40) {
        paint(ms);
        place.advance();
        int i = 0;
        for (const zvt_clip* clip :
             {static_cast<const zvt_clip*>(&place), static_cast<const zvt_clip*>(copy.get())}) {
            SCOPED_TRACE(wxString::Format("%s at %d ms", i == 0 ? "the place" : "the copy", ms));
            if (clip->get_play_speed() * last_speed[i] < 0.0f)
                ++turns[i];
            last_speed[i] = clip->get_play_speed();
            EXPECT_TRUE(t_playstate::same_speed(clip->speed_slider.get_value(), operator_value))
                << "the slider and its field show " << clip->get_speed();
            EXPECT_NEAR(clip->get_speed(), 1.81f, 1e-5f) << "the slider's caption";
            ++i;
        }
        TiXmlElement bank("clipdescription");
        place.save_description(&bank);
        EXPECT_FLOAT_EQ(stored_speed(bank), operator_value) << "the bank file at " << ms << " ms";
        TiXmlElement set_track("Track");
        copy->save_xml(&set_track);
        EXPECT_FLOAT_EQ(stored_speed(set_track), operator_value) << "the set at " << ms << " ms";
        EXPECT_EQ(title.get_duration_ms(), title_ms) << "the title's clock at " << ms << " ms";
        // The first moment that shows the fault tells all of it.
        if (HasFailure())
            break;
    }
    EXPECT_EQ(turns[0], 2) << "the place ran back and on again";
    EXPECT_EQ(turns[1], 2) << "the copy ran back and on again";
    place.leave_full_view();
}

} // namespace
