// A layer keeps the opacity it was given while a fade passes: a patch, a set
// file and a bank place's template (with "layer_affect_preload" on) taken
// while it fades in or out hold that opacity, not the fade's, and bring the
// layer back whole once their own fade-in is over.
#include "zvt_settest.h"

#include "clips/zvt_preloadclip.h"
#include "core/zvt_globals.h"
#include "media/zvt_globalmediacache.h"

#include <functional>
#include <memory>

namespace {

constexpr float fadingkeep_given = 0.8f;

class fadingkeep_test : public zvt_settest {
protected:
    void SetUp() override {
        zvt_settest::SetUp();
        if (HasFatalFailure())
            return;
        store->set_bool("/windows/misc/", "layer_affect_preload", true);
        manager->set_active_track(0);
        show_colour(0, 255, 0, 0);
        place = std::make_unique<zvt_preloadclip>(1);
        place->set_media(global_mediacache->open_media(picture_file(0, 0, 255, 0, 0, 255)));
        place->template_layer.opacity_slider.set_value(fadingkeep_given);
    }
    void TearDown() override {
        place.reset();
        zvt_settest::TearDown();
    }

    // Blue fired above red; its default fade-in starts now.
    zvt_layer& fire_blue() {
        EXPECT_TRUE(place->fire(zvt_preloadclip::FIRE_ADD));
        return *track(0).get_layer(1).get();
    }
    // The clock moved on by that much and the layer's opacity ticked there.
    static float after(zvt_layer& layer, int ms) {
        frame_time_ms = frame_time_ms.load() + ms;
        layer.opacity_slider.tick();
        return layer.get_opacity();
    }
    // A patch of the active track, loaded back after the track was emptied.
    zvt_layer& patch_brought_back(bool through_file) {
        set->add_patch(1);
        track(0).clear_layers();
        if (through_file) {
            EXPECT_TRUE(set->write_copy(file("fading.zvs")));
            set->clear_patches();
            EXPECT_TRUE(set->load_file(file("fading.zvs")));
        }
        manager->load_patch(set->get_patch(0), manager->get_active_track());
        return *track(0).get_layer(1).get();
    }
    // The place fired again from its template, above red.
    zvt_layer& fired_again() {
        track(0).clear_layers();
        show_colour(0, 255, 0, 0);
        return fire_blue();
    }

    std::unique_ptr<zvt_preloadclip> place;
};

TEST_F(fadingkeep_test, WhatKeepsAFadingLayerKeepsTheOpacityItWasGiven) {
    struct row {
        const char* what;
        // Keeps the fading layer (and may fade it on); gives the layer
        // brought back.
        std::function<zvt_layer&(zvt_layer&)> keep_and_bring_back;
    };
    const row rows[] = {
        {"a patch made while it fades in",
         [this](zvt_layer&) -> zvt_layer& { return patch_brought_back(false); }},
        {"a set file of such a patch", [this](zvt_layer&) -> zvt_layer& { return patch_brought_back(true); }},
        {"the template, changed while it fades in",
         [this](zvt_layer& fading) -> zvt_layer& {
             fading.place_pivots(true, true);
             return fired_again();
         }},
        {"the template, left by a layer removed while it fades out",
         [this](zvt_layer& fading) -> zvt_layer& {
             after(fading, 2000);
             fading.fade_out(1000);
             after(fading, 700);
             manager->remove_layer_anywhere(zvt_wptr<zvt_layer>(&fading));
             return fired_again();
         }},
        {"the template, left by a layer removed after it faded out",
         [this](zvt_layer& fading) -> zvt_layer& {
             after(fading, 2000);
             fading.fade_out(1000);
             EXPECT_FLOAT_EQ(after(fading, 1500), 0.0f);
             manager->remove_layer_anywhere(zvt_wptr<zvt_layer>(&fading));
             return fired_again();
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        track(0).clear_layers();
        show_colour(0, 255, 0, 0);
        place->template_layer.opacity_slider.set_value(fadingkeep_given);
        zvt_layer& fading = fire_blue();
        ASSERT_NEAR(after(fading, 300), 0.3f * fadingkeep_given, 0.02f) << "fading in";
        zvt_layer& back = r.keep_and_bring_back(fading);
        EXPECT_FLOAT_EQ(place->template_layer.given_opacity(), fadingkeep_given);
        EXPECT_LT(back.get_opacity(), 0.1f) << "brought back, it fades in again";
        EXPECT_NEAR(after(back, 2000), fadingkeep_given, 1e-5f) << "and ends whole";
    }
}

} // namespace
