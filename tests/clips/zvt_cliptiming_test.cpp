/*
 * Tests how a clip moves its playhead from paint to paint: play modes, key points, the speed
 * passed to the medium, durations, frame-chunk prediction, timecode text, audio sync and reads
 * from another thread. Most tests use a 250-frame medium of 40 ms frames attached at clock 0, so
 * one second at speed 1 is 25 frames, 0.1 of the position range. paint sets the canvas clock and
 * calls advance. On the speed slider 0.5 stands still, 0.6 is speed 1, 0.4 speed -1 and 0.7 speed
 * 2.
 */
#include "zvt_cliptest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <list>
#include <thread>

namespace {

class cliptiming_test : public zvt_cliptest {
protected:
    // A clip on the 250-frame, 40 ms medium, attached at clock 0.
    zvt_clip& playing(float keyin = 0.0f, float keyout = 1.0f) {
        zvt_clip& clip = make_clip();
        // Key in is set before attaching, since attaching rewinds to key in; key out after.
        clip.keyin_slider.set_value(keyin);
        clip.set_media(&medium);
        clip.keyout_slider.set_value(keyout);
        return clip;
    }
    // One paint at the clock value.
    static void paint(zvt_clip& clip, int ms) {
        set_clock(ms);
        clip.advance();
    }

    zvt_fakemedium medium{250, 40};
};

// Slider values to start from, the clock values of the paints in order, and the position, speed
// slider and tolerance expected after them.
struct mode_case {
    const char* what;
    float keyin, keyout, position, speed, mode;
    std::vector<int> paints;
    double position_after;
    float speed_after;
    double tolerance;
};

class playmode_test : public cliptiming_test, public testing::WithParamInterface<mode_case> {};

TEST_P(playmode_test, the_playhead_stands_where_the_mode_takes_it) {
    const mode_case& c = GetParam();
    zvt_clip& clip = playing(c.keyin, c.keyout);
    clip.position_slider.set_value(c.position);
    clip.speed_slider.set_value(c.speed);
    clip.mode_slider.set_value(c.mode);
    // Bounce from 0 at speed 2: 6 s is 300 frames, past key out at 250, so the playhead stands at
    // 1.0; one more second runs 50 frames back, to 0.8.
    for (int ms : c.paints)
        paint(clip, ms);
    EXPECT_NEAR(clip.get_position(), c.position_after, c.tolerance) << c.what;
    // Modes that end play reset the speed slider; a one-shot that ran out leaves it at 0.5.
    EXPECT_FLOAT_EQ(clip.speed_slider.get_value(), c.speed_after) << c.what;
}

const float loop = 0.2f, oneshot = 2.0f / 6.0f, bounce = 0.5f;

// Loop wrap: from 0.2 at speed 1, 1.5 s gives 0.35 and 2.5 s gives 0.45, 0.05 past key out 0.4, so
// it wraps to 0.2 + 0.05 = 0.25. Backwards from 0.25, 1 s gives 0.15, 0.05 below key in, so 0.4 -
// 0.05 = 0.35. A one-shot over 11 s stops just short of key out, at 1 - 0.001 / 250.
INSTANTIATE_TEST_SUITE_P(
    modes, playmode_test,
    testing::Values(
        mode_case{
            "loop at speed 1 moves 25 of 250 frames a second", 0, 1, 0, 0.6f, loop, {1000}, 0.1, 0.6f, 1e-4},
        mode_case{"loop wraps back to key in", 0.2f, 0.4f, 0.2f, 0.6f, loop, {1500, 2500}, 0.25, 0.6f, 1e-4},
        mode_case{"loop backwards wraps to key out", 0.2f, 0.4f, 0.25f, 0.4f, loop, {1000}, 0.35, 0.4f, 1e-4},
        mode_case{"stop stands still", 0, 1, 0.3f, 0.5f, 0, {1000, 2000}, 0.3, 0.5f, 1e-4},
        mode_case{
            "oneshot stops before key out", 0, 1, 0, 0.6f, oneshot, {11000}, 1.0 - 0.001 / 250, 0.5f, 1e-6},
        mode_case{"oneshot backwards stops at key in", 0.1f, 1, 0.5f, 0.4f, oneshot, {6000}, 0.1, 0.5f, 1e-6},
        mode_case{"oneshot at speed 0 keeps its place", 0, 1, 0.4f, 0.5f, oneshot, {3000}, 0.4, 0.5f, 1e-6},
        mode_case{"bounce turns at key out", 0, 1, 0, 0.7f, bounce, {6000}, 1.0, 0.7f, 1e-6},
        mode_case{"bounce runs back from key out", 0, 1, 0, 0.7f, bounce, {6000, 7000}, 0.8, 0.7f, 1e-4},
        mode_case{"bounce turns at key in", 0.5f, 1, 0.6f, 0.3f, bounce, {1000}, 0.5, 0.3f, 1e-6},
        mode_case{"bounce runs on from key in", 0.5f, 1, 0.6f, 0.3f, bounce, {1000, 1500}, 0.6, 0.3f, 1e-4},
        mode_case{
            "the rest position holds the start", 0, 1, 0.5f, 0.6f, 1.0f, {1000, 2000}, 0.0, 0.6f, 1e-6}));

TEST_F(cliptiming_test, jitter_stays_within_five_frames_and_random_within_the_key_points) {
    zvt_clip& clip = playing(0.4f, 0.6f);
    clip.set_mode_by_name("jitter");
    for (int i = 1; i <= 50; ++i) {
        // Paints 1 ms apart, one jitter step each.
        paint(clip, i);
        // Five frames of 250 is 0.02; the position goes back to 0.4 after every paint so the
        // offsets never add up.
        EXPECT_LE(std::fabs(clip.get_position() - 0.4), 5.0 / 250 + 1e-4);
        clip.position_slider.set_value(0.4f);
    }
    clip.set_mode_by_name("random");
    for (int i = 51; i <= 100; ++i) {
        paint(clip, i);
        EXPECT_GE(clip.get_position(), 0.4f - 1e-6);
        EXPECT_LE(clip.get_position(), 0.6f + 1e-6);
    }
}

TEST_F(cliptiming_test, stop_keeps_the_place_and_the_next_mode_brings_back_speed_and_place) {
    zvt_clip& clip = playing();
    // One second at speed 1: position 0.1.
    paint(clip, 1000);
    clip.set_mode_by_name("stop");
    paint(clip, 2000);
    // Entering stop sets the speed slider to 0.5.
    EXPECT_FLOAT_EQ(clip.speed_slider.get_value(), 0.5f);
    const float held = clip.get_position();
    paint(clip, 3000);
    EXPECT_FLOAT_EQ(clip.get_position(), held) << "speed 0 stands";
    clip.set_mode_by_name("loop");
    paint(clip, 4000);
    EXPECT_FLOAT_EQ(clip.speed_slider.get_value(), 0.6f);
    // The paint at 4000 still leaves 0.1, the place held when stop was entered.
    EXPECT_NEAR(clip.get_position(), 0.1, 1e-4) << "the place held when stop was entered";
}

TEST_F(cliptiming_test, media_without_timing_or_with_one_frame_stay_in_range) {
    for (zvt_fakemedium* still :
         {new zvt_fakemedium(250, 0), new zvt_fakemedium(1, 40), new zvt_fakemedium(0, 40)}) {
        // Owned here; the clip is detached at the end of each pass, before the medium is deleted.
        std::unique_ptr<zvt_fakemedium> owned(still);
        zvt_clip& clip = make_clip();
        clip.set_media(still);
        clip.position_slider.set_value(0.25f);
        paint(clip, 1000);
        paint(clip, 5000);
        EXPECT_TRUE(std::isfinite(clip.get_position()));
        EXPECT_LE(clip.get_position(), 1.0f);
        std::list<int> chunks;
        EXPECT_FALSE(clip.predict_frame_times(chunks, 3));
        EXPECT_TRUE(chunks.empty());
        EXPECT_EQ(clip.get_keyin_frame(), 0);
        EXPECT_GE(clip.get_play_duration_ms(), 0.0) << "frames - 1 never wraps";
        clip.set_media(nullptr);
    }
}

TEST_F(cliptiming_test, the_speed_goes_to_the_medium_and_a_decoder_plays_whole_speeds) {
    zvt_clip& clip = playing();
    paint(clip, 40);
    ASSERT_FALSE(medium.speeds.empty());
    // The default speed slider plays at speed 1.
    EXPECT_DOUBLE_EQ(medium.speeds.back(), 1.0);
    ASSERT_FALSE(medium.seeks.empty());
    EXPECT_EQ(medium.seeks.back(), 0) << "attaching rewinds to key in";

    // Type ffmpeg with storage unknown: a decoder rather than cached frames.
    zvt_fakemedium movie(250, 40, zvt_mediakind::ffmpeg, zvt_mediakind::unknown);
    clip.set_media(&movie);
    struct snap {
        float slider, snapped;
    };
    // The slider snaps to whole speeds, a tenth of the slider each: 0.55 goes to 0.5 and 0.58 to
    // 0.6; the medium then gets slider x 10 - 5, so 0.8 sends 3.
    for (snap s :
         {snap{0.55f, 0.5f}, snap{0.42f, 0.4f}, snap{0.58f, 0.6f}, snap{0.8f, 0.8f}, snap{0.5f, 0.5f}}) {
        clip.speed_slider.set_value(s.slider);
        clip.apply_speed_to_media();
        EXPECT_FLOAT_EQ(clip.speed_slider.get_value(), s.snapped) << s.slider;
        EXPECT_NEAR(movie.speeds.back(), s.snapped * 10.0 - 5.0, 1e-5);
    }
    clip.set_media(nullptr);
}

TEST_F(cliptiming_test, durations_and_key_frames_follow_the_sliders) {
    zvt_fakemedium media(101, 40);
    zvt_clip& clip = make_clip();
    EXPECT_EQ(clip.get_keyin_frame(), 0) << "no media";
    EXPECT_DOUBLE_EQ(clip.get_play_duration_ms(), 0.0);
    clip.set_media(&media);
    clip.keyin_slider.set_value(0.5f);
    // Half of the last frame index, 100, is frame 50; key out stays at frame 100.
    EXPECT_EQ(clip.get_keyin_frame(), 50);
    EXPECT_EQ(clip.get_keyout_frame(), 100);
    // 4000 = (101 - 1) x 40 at speed 1; the key range is 0.5 x 101 x 40 = 2020.
    EXPECT_DOUBLE_EQ(clip.get_play_duration_ms(), 4000.0);
    EXPECT_FLOAT_EQ(clip.get_key_range_ms(), 2020.0f);
    clip.speed_slider.set_value(0.7f);
    // Slider 0.7 is speed 2: 4000 / 2 = 2000, and 101 x 40 / 2 = 2020.
    EXPECT_NEAR(clip.get_play_duration_ms(), 2000.0, 1e-3);
    EXPECT_NEAR(clip.get_total_ms_at_speed(), 2020.0, 1e-2);
    clip.set_media(nullptr);
}

// A still picture (one frame of 1000 ms) played once: its timeline is the
// second its title shows, and the playlist's waits come inside it: the
// fade-out point half way, the end two steps before the key-out point.
TEST_F(cliptiming_test, a_still_picture_times_its_one_frame_as_its_whole_time) {
    zvt_fakemedium picture(1, 1000);
    zvt_clip& clip = make_clip();
    clip.set_media(&picture);
    clip.mode_slider.set_value(oneshot);
    // The playlist's wait at the end, which gives the clip its timing variables.
    clip.attach_timing_expression("(position_as_ms)>=(end_as_ms - one_frame_in_ms*2)", zvt_wptr<zvt_widget>(),
                                  2);
    paint(clip, 40);
    EXPECT_DOUBLE_EQ(clip.end_as_ms, 1000.0);
    EXPECT_DOUBLE_EQ(clip.begin_as_ms, 0.0);
    // The one 1000 ms frame is timed in steps of 1 ms.
    EXPECT_DOUBLE_EQ(clip.one_frame_in_ms, 1.0);
    EXPECT_DOUBLE_EQ(clip.get_play_duration_ms(), 1000.0);
    EXPECT_FLOAT_EQ(clip.get_key_range_ms(), 1000.0f) << "the duration its title shows";
    struct moment {
        int ms;
        double position_below, position_at_least;
    };
    // Mirrors the playlist's expression: the end is reached at 1000 - 2 x 1 = 998 ms.
    const auto at_end = [&clip] { return clip.position_as_ms >= clip.end_as_ms - clip.one_frame_in_ms * 2; };
    // The fade-out point half way through, at 500 ms.
    const auto at_fade_out = [&clip] { return clip.progress_as_ms >= clip.end_as_ms - 500.0; };
    // At 400 and 800 ms the position is within 20 ms of the clock; only 800 is past the fade-out
    // point.
    for (moment m : {moment{400, 420.0, 380.0}, moment{800, 820.0, 780.0}}) {
        paint(clip, m.ms);
        EXPECT_LT(clip.position_as_ms, m.position_below) << m.ms;
        EXPECT_GE(clip.position_as_ms, m.position_at_least) << m.ms;
        EXPECT_EQ(at_fade_out(), m.ms > 500) << m.ms;
        EXPECT_FALSE(at_end()) << m.ms;
    }
    // 1200 ms is past the end; the one-shot stands at its last step, at or beyond 998.
    paint(clip, 1200);
    EXPECT_TRUE(at_end()) << "the one-shot stands at its last step: " << clip.position_as_ms;
    clip.set_media(nullptr);
}

struct prediction_case {
    const char* what;
    unsigned frames;
    int keyin_frame, keyout_frame, current_frame;
    float speed;
    std::list<int> chunks;
};

class prediction_test : public cliptiming_test, public testing::WithParamInterface<prediction_case> {};

TEST_P(prediction_test, chunks_for_the_coming_seconds) {
    const prediction_case& c = GetParam();
    zvt_fakemedium media(c.frames, 40);
    zvt_clip& clip = make_clip();
    clip.set_media(&media);
    // 301 frames have last index 300; the key sliders are fractions of it.
    const float last = float(c.frames - 1);
    clip.keyin_slider.set_value(c.keyin_frame / last);
    clip.keyout_slider.set_value(c.keyout_frame / last);
    clip.speed_slider.set_value(c.speed);
    // Half a frame in, so the playhead's frame is c.current_frame however it rounds.
    clip.position_slider.set_value((c.current_frame + 0.5f) / float(c.frames));
    clip.advance();
    ASSERT_EQ(int(clip.get_current_frame()), c.current_frame);
    std::list<int> chunks;
    EXPECT_TRUE(clip.predict_frame_times(chunks, 3));
    EXPECT_EQ(chunks, c.chunks) << c.what;
    clip.set_media(nullptr);
}

// One chunk a second, the frame rounded down to a multiple of 50. Forward: frames 120, 145, 170
// give 100, 100, 150. Wrapping: 290 gives 250, then 315 and 340 pass key out 300 and wrap to just
// past 100, giving 100 twice. Backward: 60, 35, 10 give 50, 0, 0. Double speed: 10, 60, 110 give
// 0, 50, 100. Key in equal to key out gives one chunk only.
INSTANTIATE_TEST_SUITE_P(
    chunks, prediction_test,
    testing::Values(prediction_case{"forward from 0", 301, 0, 300, 120, 0.6f, {100, 100, 150}},
                    prediction_case{"wrapping from key in", 301, 100, 300, 290, 0.6f, {250, 100, 100}},
                    prediction_case{"backward", 301, 0, 300, 60, 0.4f, {50, 0, 0}},
                    prediction_case{"double speed", 301, 0, 300, 10, 0.7f, {0, 50, 100}},
                    prediction_case{"key points on one frame", 301, 120, 120, 120, 0.6f, {100}}));

TEST_F(cliptiming_test, kinds_without_frame_cache_predict_nothing) {
    // A decoder type keeps no frame cache, so nothing is predicted even with media.
    zvt_fakemedium movie(250, 40, zvt_mediakind::ffmpeg);
    zvt_clip& clip = make_clip();
    std::list<int> chunks;
    EXPECT_FALSE(clip.predict_frame_times(chunks, 3)) << "no media";
    clip.set_media(&movie);
    EXPECT_FALSE(clip.predict_frame_times(chunks, 3));
    EXPECT_TRUE(chunks.empty());
    clip.set_media(nullptr);
}

struct timecode_case {
    long frame;
    unsigned frame_ms;
    const char* text;
};

// A plain fixture: format_timecode is static and needs no services.
class timecode_test : public testing::TestWithParam<timecode_case> {};

TEST_P(timecode_test, hours_minutes_seconds_and_the_frame_within_its_second) {
    EXPECT_EQ(zvt_clip::format_timecode(GetParam().frame, GetParam().frame_ms), GetParam().text);
}

// 30 frames x 40 ms = 1200 ms, so second 1 and 200 / 40 = frame 5. A frame time of 0 gives an
// empty text. 90000 x 40 ms = 3,600,000 ms, one hour. 3 x 2000 ms = 6 s.
INSTANTIATE_TEST_SUITE_P(texts, timecode_test,
                         testing::Values(timecode_case{30, 40, "00:00:01:05"}, timecode_case{0, 0, ""},
                                         timecode_case{7, 0, ""}, timecode_case{12, 40, "00:00:00:12"},
                                         timecode_case{90000, 40, "01:00:00:00"},
                                         timecode_case{1001, 1, "00:00:01:01"},
                                         timecode_case{3, 2000, "00:00:06:00"}));

TEST_F(cliptiming_test, a_decoder_is_rewound_first_and_told_to_seek_after_a_wrap) {
    zvt_clip& clip = playing(0.2f, 1.0f);
    // Values no call returns, to show that both are written.
    double media_ms = -5.0, jump_ms = -5.0;
    clip.position_slider.set_value(0.5f);
    // Before any paint, asking again and again gives media time 0 and no jump (-1).
    for (int i = 0; i < 3; ++i) {
        clip.get_audio_sync(media_ms, jump_ms);
        EXPECT_DOUBLE_EQ(media_ms, 0.0);
        EXPECT_DOUBLE_EQ(jump_ms, -1.0);
    }
    // The first paint moves the playhead to key in, 0.2.
    paint(clip, 0);
    EXPECT_NEAR(clip.get_position(), 0.2, 1e-6) << "the next paint carries the rewind out";

    paint(clip, 7000); // 0.2 + 0.7: near the end
    clip.get_audio_sync(media_ms, jump_ms);
    EXPECT_DOUBLE_EQ(jump_ms, -1.0);
    // Position 0.9 of 250 x 40 ms is 9000 ms, and no jump.
    EXPECT_NEAR(media_ms, 250 * 40 * 0.9, 1.0);
    // 0.2 + 0.9 = 1.1, 0.1 past key out 1.0, wraps to 0.3; the jump reported is key in's time, 0.2
    // x 10000 = 2000 ms.
    paint(clip, 9000); // wrapped back to 0.3
    clip.get_audio_sync(media_ms, jump_ms);
    EXPECT_NEAR(jump_ms, 0.2 * 250 * 40, 1e-3);
    // The jump is reported once; the next paint plays on.
    paint(clip, 9040);
    clip.get_audio_sync(media_ms, jump_ms);
    EXPECT_DOUBLE_EQ(jump_ms, -1.0) << "playing on";

    clip.set_media(nullptr);
    // Detached, the clip answers media time 0 and no jump.
    clip.get_audio_sync(media_ms, jump_ms);
    EXPECT_DOUBLE_EQ(media_ms, 0.0);
    EXPECT_DOUBLE_EQ(jump_ms, -1.0);
}

// The decoder and loader threads ask while the GUI thread paints; they see
// whole published states only.
TEST_F(cliptiming_test, other_threads_read_the_published_state_while_the_clip_plays) {
    // Heard without a layer, at its own volume.
    store->set_bool("/audiomanager/clips/", "silent_if_no_layer", false);
    // With the setting above the gain must read 1 and the start channel 0 throughout.
    zvt_clip& clip = playing();
    std::atomic<bool> done{false};
    std::atomic<long> bad{0};
    std::thread decoder([&] {
        while (!done) {
            double media_ms = 0.0, jump_ms = 0.0;
            clip.get_audio_sync(media_ms, jump_ms);
            // Media time within 0 to 250 x 40 = 10000 ms.
            if (media_ms < 0.0 || media_ms > 250 * 40 || clip.get_audio_gain() != 1.0 ||
                clip.getAudioStartChannel() != 0)
                ++bad;
            std::list<int> chunks;
            clip.predict_frame_times(chunks, 8);
            // Each chunk a multiple of 50 within frames 0 to 249.
            for (int chunk : chunks)
                if (chunk < 0 || chunk > 249 || chunk % 50 != 0)
                    ++bad;
        }
    });
    // 500 paints 40 ms apart over 20 s, twice through the 10 s medium, so the reader also meets
    // wraps.
    for (int ms = 0; ms < 20000; ms += 40)
        paint(clip, ms);
    done = true;
    decoder.join();
    EXPECT_EQ(bad.load(), 0);
}

} // namespace
