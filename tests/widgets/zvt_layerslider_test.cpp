/*
 * Tests that a slider on a layer in its track's transform set copies each new value to the same
 * slider on every other member, however the value arrives. The fixture gives all four layers one
 * track and puts three of them in the set; the fourth, loose, keeps default values to compare
 * against. Values set by set_value, by a mouse press and by an undo state are checked, as are the
 * slider's links to its layer and track and the set's handling of destroyed layers.
 */
#include "zvt_registryscope.h"
#include "zvt_tempresources.h"
#include "zvt_widgetprobe.h"

#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "composition/zvt_layerslider.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A track with three chained layers and one that is not chained.
class zvt_layerslider_test : public testing::Test {
protected:
    zvt_layerslider_test() {
        for (zvt_layer* layer : {&a, &b, &c, &loose})
            layer->set_track(zvt_wptr<zvt_track>(&track));
        for (zvt_layer* layer : {&a, &b, &c})
            track.set_transform_set_member(zvt_wptr<zvt_layer>(layer), true);
    }

    // Layers read their mode defaults from the settings.
    zvt_tempresources resources{"layerslider"};
    // Members are built in declaration order and destroyed in reverse, so the settings and
    // registry exist before the track and layers are built and after they are destroyed.
    Singleton<zvt_config>::scoped store;
    zvt_registryscope registry;
    zvt_track track;
    zvt_layer a, b, c, loose;
};

TEST_F(zvt_layerslider_test, AValueReachesTheSameSliderOfEveryChainedLayerOnly) {
    a.opacity_slider.set_value(0.3f);
    b.rotation_slider.set_value(0.9f);
    for (zvt_layer* layer : {&a, &b, &c}) {
        EXPECT_FLOAT_EQ(layer->opacity_slider.get_value(), 0.3f);
        EXPECT_FLOAT_EQ(layer->rotation_slider.get_value(), 0.9f);
        // The scale slider was never set, so each chained layer still matches the loose layer's
        // value.
        EXPECT_FLOAT_EQ(layer->scale_slider.get_value(), loose.scale_slider.get_value());
    }
    EXPECT_FLOAT_EQ(loose.opacity_slider.get_value(), 1.0f);

    // A loose layer's value stays its own, and so does a layer that left.
    loose.opacity_slider.set_value(0.1f);
    // c leaves the set before its value changes, so 0.7 stays on c, and a later value from a skips
    // it.
    track.set_transform_set_member(zvt_wptr<zvt_layer>(&c), false);
    c.opacity_slider.set_value(0.7f);
    EXPECT_FLOAT_EQ(a.opacity_slider.get_value(), 0.3f);
    a.opacity_slider.set_value(0.2f);
    EXPECT_FLOAT_EQ(b.opacity_slider.get_value(), 0.2f);
    EXPECT_FLOAT_EQ(c.opacity_slider.get_value(), 0.7f);
}

TEST_F(zvt_layerslider_test, MouseAndUndoneValuesTravelToo) {
    a.translationx_slider.set_rect(0, 0, 1, 1);
    // The press at x 75 of a 100-pixel-wide extent sets 0.75, which reaches c.
    zvt_send_mouse(a.translationx_slider, zvt_mousekind::press, 75, 5, {0, 0, 100, 10});
    EXPECT_FLOAT_EQ(c.translationx_slider.get_value(), 0.75f);

    // Undo states are scaled values; the translation's range is -1..1.
    a.translationx_slider.set_state(0.0);
    // State 0.0 lies halfway between -1 and 1, so each chained slider shows 0.5.
    EXPECT_FLOAT_EQ(b.translationx_slider.get_value(), 0.5f);
}

TEST_F(zvt_layerslider_test, LinksFollowTheTargetAndTheTrack) {
    EXPECT_EQ(a.scale_slider.get_layer().get(), &a);
    EXPECT_EQ(a.scale_slider.get_track().get(), &track);

    zvt_widgetprobe not_a_layer;
    zvt_layerslider slider;
    slider.set_command_target(zvt_wptr<zvt_widget>(&a), zvt_layer::SLIDER_OPACITY);
    // Retargeting to a widget that is not a layer clears the layer link but keeps the new command
    // target.
    slider.set_command_target(zvt_wptr<zvt_widget>(&not_a_layer), zvt_layer::SLIDER_OPACITY);
    EXPECT_EQ(slider.get_layer().get(), nullptr);
    EXPECT_EQ(slider.get_command_target().get(), &not_a_layer);

    // Without a track the value is only stored; an id that names no
    // transform slider copies nothing.
    slider.set_value(1.5f);
    // 1.5 is stored as 1.0, the top of the value range.
    EXPECT_FLOAT_EQ(slider.get_value(), 1.0f);
    slider.set_command_target(zvt_wptr<zvt_widget>(&a), 3);
    slider.set_track(zvt_wptr<zvt_track>(&track));
    slider.set_value(0.0f);
    // Ids 4 to 8 and 11 each name a transform slider; none of them on b or c took the 0.0 set
    // through id 3, so each still matches loose.
    for (zvt_layer* layer : {&b, &c})
        for (int id : {4, 5, 6, 7, 8, 11})
            EXPECT_FLOAT_EQ(layer->transform_slider(id)->get_value(),
                            loose.transform_slider(id)->get_value());
    EXPECT_EQ(a.transform_slider(3), nullptr);
}

TEST_F(zvt_layerslider_test, AChainedLayerThatDiedIsSkipped) {
    auto gone = std::make_unique<zvt_layer>();
    zvt_wptr<zvt_layer> link(gone.get());
    // The set keeps the link after the layer dies; copying skips it, and b still gets 0.25.
    track.set_transform_set_member(link, true);
    // Without its track the dying layer cannot take itself out of the set.
    gone.reset();
    a.scale_slider.set_value(0.25f);
    EXPECT_FLOAT_EQ(b.scale_slider.get_value(), 0.25f);
    EXPECT_TRUE(track.is_transform_set_member(link));
}

TEST_F(zvt_layerslider_test, ADyingLayerLeavesItsTracksTransformSet) {
    auto gone = std::make_unique<zvt_layer>();
    gone->set_track(zvt_wptr<zvt_track>(&track));
    zvt_wptr<zvt_layer> link(gone.get());
    track.set_transform_set_member(link, true);
    // With its track set, the layer's destruction removes the link from the set.
    gone.reset();
    EXPECT_FALSE(track.is_transform_set_member(link));
}

} // namespace
