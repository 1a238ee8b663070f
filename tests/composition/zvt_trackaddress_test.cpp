/*
 * Tests the addresses the widget resolver gives controls inside layers and their clips, and the
 * manager value that picks the active track. SetUp writes a pack holding one shader with two float
 * sliders and rescans, so a clip can carry an effect with two parameter widgets. Addresses use
 * one-based track and slot numbers taken from list position, and resolving an address gives back
 * the same widget.
 */
#include "zvt_tracktest.h"

#include "core/zvt_singleton.h"
#include "widgets/zvt_widgetresolver.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// An effect with two parameter controls, beside the system packs.
const char* const two_parameters = "uniform sampler2D zvt_tex_plus_0_zvt;\n"
                                   "uniform float zvt_vertslider_Amount_0_1_0x5_zvt;\n"
                                   "uniform float zvt_vertslider_Level_0_1_0x5_zvt;\n"
                                   "void main() {\n"
                                   "    gl_FragColor = texture2D(zvt_tex_plus_0_zvt, gl_TexCoord[0].st) *\n"
                                   "                   zvt_vertslider_Amount_0_1_0x5_zvt * "
                                   "zvt_vertslider_Level_0_1_0x5_zvt;\n"
                                   "}\n";

class trackaddress_test : public zvt_tracktest {
protected:
    void SetUp() override {
        zvt_tracktest::SetUp();
        // After a fatal failure in the base SetUp there is nothing to write into.
        if (HasFatalFailure())
            return;
        wxFFileOutputStream file(resources.path() + "effects/Twin.fxpack");
        ASSERT_TRUE(file.IsOk());
        wxZipOutputStream zip(file);
        zip.PutNextEntry("effects/shader.zvf");
        zip.Write(two_parameters, std::strlen(two_parameters));
        // Closing the zip writes the archive's closing records, so it must come before the file is
        // closed and before the scan reads it.
        ASSERT_TRUE(zip.Close());
        file.Close();
        effects->scan_effects();
    }
    wxString address(zvt_widget& widget) const {
        return resolver->get_address(zvt_wptr<zvt_widget>(&widget));
    }

    Singleton<zvt_widgetresolver>::scoped resolver;
};

TEST_F(trackaddress_test, ControlsInsideLayersAndTheirClipsHaveTrackAddresses) {
    zvt_clip& shared = make_clip();
    shared.effect_names.Clear();
    shared.effect_names.Add("Twin");
    // Track index 1, slot 0 is addressed as /zvt/track/2/layer/1, and track index 2, slot 4 as
    // /zvt/track/3/layer/5; both layers play the one clip.
    const zvt_wptr<zvt_layer> second = manager->add_layer_to_track(1, zvt_wptr<zvt_clip>(&shared), 0);
    const zvt_wptr<zvt_layer> later = manager->add_layer_to_track(2, zvt_wptr<zvt_clip>(&shared), 4);
    ASSERT_TRUE(second.get() && later.get());
    // Parameters 0 and 1 of effect 0 appear as param/1 and param/2 under effect/1.
    zvt_widget* amount = shared.get_effect_param_widget(0, 0).get();
    zvt_widget* level = shared.get_effect_param_widget(0, 1).get();
    ASSERT_TRUE(amount && level);
    zvt_clip& idle = make_clip();

    struct address_case {
        zvt_widget* widget;
        wxString expected;
    };
    const wxString opacity = second->opacity_slider.get_helptext();
    const wxString speed = shared.speed_slider.get_helptext();
    ASSERT_FALSE(opacity.empty());
    // The shared clip's controls are addressed through the layer on track index 1, not through the
    // later one.
    for (const address_case& c : {address_case{&second->opacity_slider, "/zvt/track/2/layer/1/" + opacity},
                                  address_case{&later->opacity_slider, "/zvt/track/3/layer/5/" + opacity},
                                  address_case{&shared.speed_slider, "/zvt/track/2/layer/1/clip/" + speed},
                                  address_case{level, "/zvt/track/2/layer/1/clip/effect/1/param/2"},
                                  address_case{amount, "/zvt/track/2/layer/1/clip/effect/1/param/1"}}) {
        EXPECT_EQ(address(*c.widget), c.expected) << c.expected;
        // Each address resolves back to the very widget it was made from.
        EXPECT_EQ(resolver->resolve(c.expected).get(), c.widget) << c.expected;
    }
    // No number names the active track and its active layer.
    EXPECT_EQ(resolver->resolve("/zvt/track/active/layer/0/" + opacity).get(), &later->opacity_slider);

    // A clip that no layer plays: the resolver's own form, which needs a named parent.
    EXPECT_EQ(manager->address_of(zvt_wptr<zvt_widget>(&idle), zvt_wptr<zvt_widget>(&idle.speed_slider)), "");

    // The list position counts, not the name a track was made with.
    manager->move_track(manager->get_track(1), false);
    // Moving track index 1 forward puts it at index 0, so second's slider now reads track/1 while
    // the track keeps the name /zvt/track/2.
    EXPECT_EQ(address(second->opacity_slider), "/zvt/track/1/layer/1/" + opacity);
    EXPECT_EQ(manager->get_track(0)->get_name(), "/zvt/track/2");
}

TEST_F(trackaddress_test, AValueSelectsATrackAndTheCollectedValueSelectsItAgain) {
    struct value_case {
        float value;
        int track;
    };
    // From 1 up, a value names a one-based track: 2.5 gives index 1, and 3.0 and 7.0 the last.
    // Below 1 it is a fraction of three tracks: 0.34 × 3 = 1.02 gives index 1 and 0.999 gives 2.
    // Negatives give 0.
    for (const value_case& c :
         {value_case{1.0f, 0}, value_case{0.999f, 2}, value_case{2.5f, 1}, value_case{7.0f, 2},
          value_case{-0.5f, 0}, value_case{0.0f, 0}, value_case{0.34f, 1}, value_case{3.0f, 2}}) {
        // The active track is first set away from the expected one, so a value that changed
        // nothing would fail.
        manager->set_active_track(c.track == 0 ? 2 : 0);
        manager->set_value(c.value);
        EXPECT_EQ(manager->get_active_track_index(), c.track) << c.value;
    }
    const float stored = manager->get_value();
    // Values that are not finite or lie beyond int range leave index 2, picked by the last row,
    // and the stored value.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 3e9f, -3e9f, 2147483648.0f}) {
        manager->set_value(bad);
        EXPECT_EQ(manager->get_active_track_index(), 2) << bad;
    }
    EXPECT_FLOAT_EQ(manager->get_value(), stored) << "the stored value stays";

    manager->set_active_track(1);
    std::map<wxString, float> values;
    // With index 1 active out of three, the collected value is exactly 1 / 3, which is 0.33333334
    // as a float.
    manager->collect_values("/zvt/", values);
    ASSERT_EQ(values.count("/zvt/trackmanager"), 1u);
    EXPECT_EQ(values["/zvt/trackmanager"], 1.0f / 3.0f);
    EXPECT_EQ(values["/zvt/trackmanager"], 0.33333334f);
    for (const char* track : {"/zvt/track/1/", "/zvt/track/2/", "/zvt/track/3/"})
        EXPECT_EQ(values.count(track), 1u) << "each track's fader under its list number";
    manager->set_active_track(2);
    // Feeding the collected value back while track 2 is active selects index 1 again.
    manager->set_value(values["/zvt/trackmanager"]);
    EXPECT_EQ(manager->get_active_track_index(), 1);
    // The layers of the track that was active are hidden, the chosen one's shown.
    const zvt_wptr<zvt_layer> hidden = manager->add_layer_to_track(1, zvt_wptr<zvt_clip>(), 0);
    manager->set_value(0.0f);
    EXPECT_FALSE(hidden->is_visible());
}

} // namespace
