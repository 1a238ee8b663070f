// The sound gain a decoder thread reads, the one-shot timing conditions and
// the export of a clip's control values.

#include "zvt_cliptest.h"

#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "composition/zvt_render.h"
#include "widgets/zvt_slider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Records the commands it receives.
class zvt_commandsink : public zvt_widget {
public:
    zvt_wtype get_type() const override { return WT_BUTTON; }
    void on_command(t_command command) override { ids.push_back(int(command.command_id)); }
    std::vector<int> ids;
};

// With an editor: the output's cap on a clip's sound comes through the
// clip's host, the editor, as in the program.
class clipgain_test : public zvt_cliptest {
protected:
    clipgain_test() : zvt_cliptest(zvt_testservices::editor) {}

    void TearDown() override {
        layers.clear();
        tracks.clear();
        global_render = nullptr;
        zvt_cliptest::TearDown();
    }

    // A clip with a medium, playing on no layer yet.
    zvt_clip& sounding_clip(double volume, bool cascading) {
        zvt_clip& clip = make_clip();
        clip.set_media(&medium);
        clip.clip_audio_fade = volume;
        clip.cascading_fade.zvt_button::set_value(cascading ? 1.0f : 0.0f);
        return clip;
    }
    zvt_track& track(float fader) {
        tracks.push_back(std::make_unique<zvt_track>());
        tracks.back()->set_value(fader);
        return *tracks.back();
    }
    // A layer at that opacity playing the clip, on the track when one is given.
    zvt_layer& layer(zvt_clip& clip, float opacity, zvt_track* on) {
        layers.push_back(std::make_unique<zvt_layer>());
        zvt_layer& l = *layers.back();
        if (on)
            l.set_track(zvt_wptr<zvt_track>(on));
        l.opacity_slider.set_value(opacity);
        l.set_clip(zvt_wptr<zvt_clip>(&clip));
        return l;
    }
    // An output render whose Opacity control stands at the value.
    void output_opacity(float opacity) {
        if (!render)
            render = std::make_unique<zvt_render>();
        render->set_value(opacity);
        global_render = render.get();
    }
    // One paint of the clip, then the gain as its decoder thread reads it.
    double decoder_gain(zvt_clip& clip) {
        next_frame();
        clip.render_frame();
        return std::async(std::launch::async, [&clip] { return clip.get_audio_gain(); }).get();
    }

    zvt_fakemedium medium{250, 40, zvt_mediakind::ffmpeg};
    std::vector<std::unique_ptr<zvt_track>> tracks;
    std::vector<std::unique_ptr<zvt_layer>> layers;
    std::unique_ptr<zvt_render> render;
};

TEST_F(clipgain_test, the_quietest_of_volume_layers_faders_and_output_decides_with_cascading_fade) {
    {
        zvt_clip& clip = sounding_clip(0.8, false);
        zvt_track& t = track(1.0f);
        layer(clip, 0.3f, &t);
        layer(clip, 0.3f, &t);
        EXPECT_DOUBLE_EQ(decoder_gain(clip), 0.8);
        clip.cascading_fade.zvt_button::set_value(1.0f);
        EXPECT_NEAR(decoder_gain(clip), 0.3, 1e-6);
    }
    {
        output_opacity(0.7f);
        zvt_clip& clip = sounding_clip(1.0, true);
        layer(clip, 1.0f, &track(0.5f));
        EXPECT_NEAR(decoder_gain(clip), 0.5, 1e-6);
        output_opacity(0.2f);
        EXPECT_NEAR(decoder_gain(clip), 0.2, 1e-6) << "the output's opacity follows at the next paint";
    }
    {
        zvt_clip& clip = sounding_clip(1.0, true);
        layer(clip, 1.0f, nullptr);
        EXPECT_DOUBLE_EQ(decoder_gain(clip), 0.0) << "a layer on no track";
    }
}

TEST_F(clipgain_test, a_clip_no_layer_plays_is_silent_unless_the_setting_says_otherwise) {
    zvt_clip& clip = sounding_clip(1.0, true);
    EXPECT_DOUBLE_EQ(decoder_gain(clip), 0.0);
    EXPECT_TRUE(store->get_bool("/audiomanager/clips/", "silent_if_no_layer", false))
        << "written with its default";
    store->set_bool("/audiomanager/clips/", "silent_if_no_layer", false);
    EXPECT_DOUBLE_EQ(decoder_gain(clip), 1.0);
    output_opacity(0.4f);
    EXPECT_NEAR(decoder_gain(clip), 0.4, 1e-6) << "the output still caps it";

    // Linking and unlinking publish at once, before the next paint.
    store->set_bool("/audiomanager/clips/", "silent_if_no_layer", true);
    zvt_layer& l = layer(clip, 1.0f, &track(1.0f));
    EXPECT_NEAR(clip.get_audio_gain(), 0.4, 1e-6);
    l.set_clip(zvt_wptr<zvt_clip>());
    EXPECT_DOUBLE_EQ(clip.get_audio_gain(), 0.0);
}

// The decoder asks all the time while the GUI thread links, unlinks, fades
// and paints; it only ever sees gains the GUI thread published.
TEST_F(clipgain_test, a_decoder_reads_the_gain_while_layers_link_and_unlink) {
    zvt_clip& clip = sounding_clip(0.9, true);
    zvt_track& t = track(1.0f);
    std::atomic<bool> done{false};
    std::atomic<long> reads{0}, bad{0};
    std::thread decoder([&] {
        while (!done) {
            const double gain = clip.get_audio_gain();
            if (gain != 0.0 && gain != 0.5 && std::abs(gain - 0.9) > 1e-6)
                ++bad;
            ++reads;
        }
    });
    for (int i = 0; i < 300; ++i) {
        zvt_layer& l = layer(clip, i % 2 ? 0.5f : 1.0f, &t);
        next_frame();
        clip.render_frame();
        l.set_clip(zvt_wptr<zvt_clip>());
        layers.pop_back();
    }
    zvt_testenv::wait_until([&] { return reads.load() > 100; }, 5000);
    done = true;
    decoder.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(clipgain_test, a_timing_condition_fires_once_when_it_first_holds) {
    zvt_clip& clip = sounding_clip(1.0, false);
    zvt_commandsink sink;
    clip.attach_timing_expression("progress_as_ms > 5000", zvt_wptr<zvt_widget>(&sink), 7);
    EXPECT_EQ(clip.get_cond_callback_count(), 1u);
    // A paint ticks the widgets, then draws, where the clip renders: the
    // condition holds in the paint whose clock takes the clip past 5000 ms,
    // not in the one after, whose tick comes before the render.
    double seen_before_tick = 0.0;
    int fired_at = -1;
    for (int ms = 0; ms <= 8000; ms += 40) {
        set_clock(ms);
        next_frame();
        seen_before_tick = clip.progress_as_ms;
        clip.tick();
        const bool fired = !sink.ids.empty() && fired_at < 0;
        clip.render_frame();
        if (fired) {
            fired_at = ms;
            EXPECT_LE(seen_before_tick, 5000.0) << "the paint before had not passed it";
            EXPECT_GT(clip.progress_as_ms, 5000.0) << "this paint passed it";
        }
    }
    EXPECT_EQ(sink.ids, std::vector<int>{7}) << "fired at " << fired_at;
    EXPECT_EQ(clip.get_cond_callback_count(), 0u);

    clip.attach_timing_expression("position_as_ms >= 0", zvt_wptr<zvt_widget>(&sink), 8);
    clip.tick();
    clip.tick();
    EXPECT_EQ(sink.ids, (std::vector<int>{7, 8})) << "registered again, fires again once";
}

TEST_F(clipgain_test, a_new_clip_exports_its_controls_under_the_layer_prefix) {
    zvt_clip& clip = make_clip();
    std::map<std::string, float> values;
    const std::string prefix = "/zvt/track/1/layer/2/clip/";
    clip.export_control_values(prefix, values);
    const std::map<std::string, float> expected{
        {prefix + "keyin", 0.0f}, {prefix + "keyout", 1.0f}, {prefix + "position", 0.0f},
        {prefix + "speed", 0.6f}, {prefix + "mode", 0.2f},   {prefix + "reset", 0.0f},
    };
    ASSERT_EQ(values.size(), expected.size());
    for (const auto& [name, value] : expected)
        EXPECT_FLOAT_EQ(values.at(name), value) << name;

    values[prefix + "speed"] = 3.0f;
    clip.speed_slider.set_value(0.8f);
    clip.export_control_values(prefix, values);
    EXPECT_FLOAT_EQ(values.at(prefix + "speed"), 0.8f) << "overwritten";
}

} // namespace
