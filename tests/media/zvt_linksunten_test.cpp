// The bottom-left panel: its controls from the settings, the exchange of band
// levels with the analysis, the tempo from taps and from the audio input,
// the beat phase, and listening to the audio manager.
#include <GL/glew.h>

#include "media/zvt_linksunten.h"

#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "media/zvt_audioanalyser.h"
#include "media/zvt_audiomanager.h"
#include "media/zvt_globalmediacache.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_widgetregistry.h"

#include "zvt_audioanalysistrack.h"
#include "zvt_audiohome.h"
#include "zvt_gltestcontext.h"
#include "zvt_registryscope.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace zvt_audioanalysistrack;

// Fixture giving each test a GL context, temporary resources, its own config singleton and a
// widget registry scope, so settings and named widgets do not leak between tests.
class linksunten_test : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        // Sets the canvas size globals so the panel lays out as it does on the canvas.
        set_canvas_size_globals();
        frame_time_ms = 0;
    }
    // Clears the hit extents the draws recorded, so none outlive the test.
    void TearDown() override { clear_hit_extents(); }

    // The panel laid out as the canvas lays it out.
    std::unique_ptr<zvt_linksunten> make_panel() {
        auto panel = std::make_unique<zvt_linksunten>();
        // The panel spans 8.5 units across and 0.3 up, from the origin.
        panel->set_rect(0.0f, 0.0f, 8.5f, 0.3f);
        return panel;
    }

    // One paint's draw pass with the panel as the top-level widget, through
    // a view of x from left to right and y from 0 to top: by default the
    // sliders' 1.6 units over the canvas width, so slot widths read in
    // pixels.
    void draw_recording(zvt_linksunten& panel, double left = 1.2, double right = 2.8, double top = 1.0) {
        // The panel is added as top level only once, so repeated draws in one test do not register
        // it again.
        if (registry.get().toplevel_count() == 0)
            registry.get().add_toplevel(zvt_wptr<zvt_widget>(&panel));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // With the default view 1.2 to 2.8 across, the sliders' 1.6 units fill the surface, which
        // the expectations below take as 256 pixels.
        glOrtho(left, right, 0.0, top, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Extents are cleared right before the draw so they come from this pass only.
        clear_hit_extents();
        draw_widget_layer();
    }

    void tap(zvt_linksunten& panel, int at_ms) {
        frame_time_ms = at_ms;
        // Setting 1 then 0 is one press and release, which counts as a single tap.
        panel.get_tap_button().set_value(1.0f);
        panel.get_tap_button().set_value(0.0f);
    }

    zvt_tempresources resources{"linksunten"};
    Singleton<zvt_config>::scoped store;
    zvt_registryscope registry;
};

TEST_F(linksunten_test, DefaultControlsAreNamedAndStandInSeventeenSlots) {
    auto panel = make_panel();
    ASSERT_EQ(panel->get_slider_count(), 17u);
    EXPECT_EQ(registry.get().find_by_name("/zvt/audiochannel/dampcontroller").get(), panel->get_slider(0));
    EXPECT_EQ(panel->get_slider(0)->get_helptext(), "audiodampcontroller");
    EXPECT_FLOAT_EQ(panel->get_slider(0)->get_value(), 0.5f);
    for (unsigned i = 0; i < 16; ++i) {
        EXPECT_EQ(registry.get().find_by_name(wxString::Format("/zvt/audiochannel%u", i)).get(),
                  panel->get_slider(i + 1));
        EXPECT_EQ(panel->get_slider(i + 1)->get_helptext(),
                  wxString::Format("audio channel %u / shift-drag to create link", i));
    }
    EXPECT_EQ(registry.get().find_by_name("/zvt/beatslider").get(), &panel->get_beat_slider());
    EXPECT_EQ(registry.get().find_by_name("/zvt/beatbutton").get(), &panel->get_tap_button());
    EXPECT_EQ(panel->get_helptext(), "deletion area - drop items here to delete");

    draw_recording(*panel);
    // 17 slots share 256 pixels, about 15.06 each, so slot 16 starts near 241.
    const double slot = 256.0 / 17.0;
    for (unsigned i : {0u, 1u, 16u}) {
        t_widget_extents e;
        panel->get_slider(i)->get_window_extents(e);
        EXPECT_NEAR(e.x1, slot * i, 1.0) << "slot " << i;
        EXPECT_NEAR(e.x2 - e.x1, slot, 1.0) << "slot " << i;
    }
}

TEST_F(linksunten_test, BandCountsComeFromTheSettingsWithinTheTables) {
    const struct {
        int asked;
        std::size_t sliders;
    } cases[] = {{0, 1}, {3, 4}, {600, 512}, {-1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        store->set_int("/generators/", "audiocontrols", c.asked);
        auto panel = make_panel();
        EXPECT_EQ(panel->get_slider_count(), c.sliders);
        EXPECT_EQ(panel->get_analyser().get_band_count(), c.sliders - 1);
        if (c.sliders == 1) {
            draw_recording(*panel);
            t_widget_extents e;
            panel->get_slider(0)->get_window_extents(e);
            EXPECT_NEAR(e.x2 - e.x1, 256.0, 1.0) << "the damp controller alone is 1.6 wide";
        }
    }
    // With the analyser turned off the panel makes no sliders at all.
    store->set_int("/generators/", "openaudioanalyzer", 0);
    EXPECT_EQ(make_panel()->get_slider_count(), 0u);
}

TEST_F(linksunten_test, ThePanelsOwnAreaIsLighterUnderAPressAndAMove) {
    auto panel = make_panel();
    const struct {
        zvt_mousekind kind;
        int grey;
    } cases[] = {{zvt_mousekind::press, 178}, {zvt_mousekind::move, 153}, {zvt_mousekind::release, 128}};
    for (const auto& c : cases) {
        t_mouseevent event;
        event.kind = c.kind;
        panel->handle_event(&event);
        draw_recording(*panel, 0.0, 1.0, 0.3);
        EXPECT_NEAR(read_pixel(128, 128).r, c.grey, 2) << int(c.kind);
    }
}

// The operator dragged the clip out: a default clip that does not open is
// told in a box.
TEST_F(linksunten_test, ADragAcrossThePanelsTopOpensTheDefaultClipOncePerPress) {
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering(answers);
    auto panel = make_panel();
    store->set_string("/windows/misc/", "defaultclip", resources.path() + "missing.png");
    // allerrcount rises by one for each logged failure, so it counts the open attempts here.
    store->set_int("/stability/", "allerrcount", 0);
    zvt_globalmediacache cache;
    // The panel reaches the cache through the global pointer. It is cleared at the end because the
    // cache is local to the test.
    global_mediacache = &cache;
    draw_recording(*panel, 0.0, 8.5, 0.6);
    const struct {
        zvt_mousekind kind;
        int y;
        int opened;
    } steps[] = {{zvt_mousekind::press, 100, 0}, {zvt_mousekind::drag, 120, 0},
                 {zvt_mousekind::drag, 200, 1},  {zvt_mousekind::drag, 220, 1},
                 {zvt_mousekind::press, 100, 1}, {zvt_mousekind::drag, 200, 2}};
    for (const auto& step : steps) {
        t_mouseevent event;
        event.kind = step.kind;
        event.y = step.y;
        panel->handle_event(&event);
        EXPECT_EQ(store->get_int("/stability/", "allerrcount", -1), step.opened) << "y " << step.y;
        EXPECT_EQ(answers.messages.size(), std::size_t(step.opened)) << "y " << step.y;
    }
    const std::string failure =
        "not opening " + resources.path() + "missing.png  / No such file or directory";
    // The missing file fails with the system's "No such file or directory", and every box repeats
    // that logged text.
    EXPECT_EQ(store->get_string("/stability/", "lasterror", "").ToStdString(), failure);
    for (const zvt_questions::message_request& box : answers.messages) {
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.message.ToStdString(), failure);
    }
    global_mediacache = nullptr;
}

// The exit asks for it before it writes the settings; the panel's end
// changes nothing in them.
TEST_F(linksunten_test, TheDampValueIsStoredWhenAskedAndNotWhenThePanelGoes) {
    store->set_double("/generators/", "dampvalue", 0.3);
    auto panel = make_panel();
    // The damp slider starts from the stored dampvalue.
    EXPECT_FLOAT_EQ(panel->get_slider(0)->get_value(), 0.3f);
    panel->get_slider(0)->set_value(0.8f);
    panel->store_settings();
    EXPECT_NEAR(store->get_double("/generators/", "dampvalue", 0.0), 0.8, 1e-6);
    panel->get_slider(0)->set_value(0.6f);
    panel.reset();
    // Destroying the panel after setting 0.6 leaves the stored 0.8.
    EXPECT_NEAR(store->get_double("/generators/", "dampvalue", 0.0), 0.8, 1e-6);
}

// The audio thread sets the analysis's levels; the draw shows them, and a
// value set on a slider meanwhile is what the analysis goes on from.
TEST_F(linksunten_test, LevelsCrossBetweenAnalysisAndSlidersAtTheDraw) {
    auto panel = make_panel();
    const std::vector<short> tone = sine_block(8, 10000.0);
    // The test calls analyse_input on its own thread in place of the audio thread.
    panel->analyse_input(tone.data(), block);
    EXPECT_EQ(panel->get_slider(3)->get_value(), 0.5f) << "not before the draw";
    draw_recording(*panel);
    // d is 0.05 here: 0.5 + 5 x 0.05 gives 0.75, and 0.5 - 0.05 gives 0.45.
    EXPECT_NEAR(panel->get_slider(3)->get_value(), 0.75f, 1e-5) << "up by 5 d";
    EXPECT_NEAR(panel->get_slider(16)->get_value(), 0.75f, 1e-5);
    EXPECT_NEAR(panel->get_slider(4)->get_value(), 0.45f, 1e-5) << "down by d";

    // Between draws the sliders are set by hand: band 5 to 0.9 and the damp slider to 0.
    panel->get_slider(5)->set_value(0.9f);
    panel->get_slider(0)->set_value(0.0f);
    draw_recording(*panel);
    // The draw copies the slider's value into the analysis, so level 5 becomes 0.9.
    EXPECT_FLOAT_EQ(panel->get_analyser().get_level(5), 0.9f);
    // A silent block with damp 0 leaves every level as it was.
    panel->analyse_input(std::vector<short>(block, 0).data(), block);
    draw_recording(*panel);
    EXPECT_FLOAT_EQ(panel->get_slider(5)->get_value(), 0.9f) << "damp 0: nothing moves";
}

TEST_F(linksunten_test, SixTapsHalfASecondApartAreOneHundredTwentyBeatsPerMinute) {
    // With beatdetectiontype 1 the tempo comes from taps. With 0 the beat slider's help text shows
    // 0.00, as the beat-phase test shows.
    store->set_int("/generators/", "beatdetectiontype", 1);
    auto panel = make_panel();
    // Five taps at 0, 500, 1000, 1500 and 2000 ms.
    for (int i = 0; i < 5; ++i)
        tap(*panel, 500 * i);
    EXPECT_EQ(panel->get_tap_count(), 5u) << "a press and a release are one tap";
    EXPECT_FLOAT_EQ(panel->get_bpm(), 60.0f) << "five taps leave the tempo";
    // The sixth tap sets the tempo from the 500 ms spacing: 60000 / 500 = 120.
    tap(*panel, 2500);
    EXPECT_FLOAT_EQ(panel->get_bpm(), 120.0f);

    // 12400 is 9900 ms after the last tap at 2500; 12501 is 10001 ms after. The tempo outlives the
    // forgotten taps.
    frame_time_ms = 12400;
    EXPECT_FLOAT_EQ(panel->get_bpm(), 120.0f);
    EXPECT_EQ(panel->get_tap_count(), 6u) << "kept for 10 s after the last tap";
    frame_time_ms = 12501;
    EXPECT_FLOAT_EQ(panel->get_bpm(), 120.0f);
    EXPECT_EQ(panel->get_tap_count(), 0u) << "then forgotten";
}

TEST_F(linksunten_test, TheTapButtonCountsAndTurnsRedAtSixTaps) {
    store->set_int("/generators/", "beatdetectiontype", 1);
    auto panel = make_panel();
    t_mouseevent press;
    press.kind = zvt_mousekind::press;
    t_mouseevent release = press;
    release.kind = zvt_mousekind::release;
    zvt_widget* button = registry.get().find_by_name("/zvt/beatbutton").get();
    ASSERT_NE(button, nullptr);
    // Five presses and releases sent as mouse events, so the count comes from the button's own
    // handling.
    for (int i = 0; i < 5; ++i) {
        button->handle_event(&press);
        button->handle_event(&release);
    }
    // The view holds the beat slider and the tap button beside it.
    const auto face = [&] {
        // The view 7.7 to 8.5 across holds the beat slider and the tap button; pixel (140, 40)
        // falls on the button's face.
        draw_recording(*panel, 7.7, 8.5, 0.3);
        return zvt_gltest::read_pixel(140, 40);
    };
    const zvt_rgba grey = face();
    EXPECT_EQ(panel->get_tap_button().get_text(), "5");
    EXPECT_NEAR(grey.r, 204, 2);
    EXPECT_NEAR(grey.g, 204, 2);
    // The sixth tap shows on press alone: the text becomes "6" and the face turns red, with green
    // near 0.
    button->handle_event(&press);
    const zvt_rgba red = face();
    EXPECT_EQ(panel->get_tap_button().get_text(), "6");
    EXPECT_NEAR(red.r, 204, 2);
    EXPECT_LE(red.g, 2);
}

TEST_F(linksunten_test, TheBeatPhaseFollowsTheTempoUnlessTheSliderIsHeld) {
    store->set_int("/generators/", "beatdetectiontype", 1);
    auto panel = make_panel();
    for (int i = 0; i <= 5; ++i)
        tap(*panel, 500 * i);
    // Six taps 500 ms apart set 120 beats a minute, two beats a second.
    frame_time_ms = 3000;
    draw_recording(*panel);
    const float start = panel->get_beat_slider().get_value();
    frame_time_ms = 3250;
    draw_recording(*panel);
    // 250 ms is half a beat at this tempo, so the phase moves by 0.5 and wraps past 1.
    EXPECT_NEAR(panel->get_beat_slider().get_value(), start + 0.5f - (start >= 0.5f ? 1.0f : 0.0f), 1e-4);
    EXPECT_EQ(panel->get_beat_slider().get_helptext(), "bpm 120.00");

    // While the registry holds the beat slider as pressed, the draw leaves its value alone.
    registry.get().set_pressed(zvt_wptr<zvt_widget>(&panel->get_beat_slider()));
    panel->get_beat_slider().set_value(0.1f);
    frame_time_ms = 3375;
    draw_recording(*panel);
    EXPECT_FLOAT_EQ(panel->get_beat_slider().get_value(), 0.1f) << "held";
    registry.get().set_pressed(zvt_wptr<zvt_widget>());
    frame_time_ms = 3500;
    draw_recording(*panel);
    // 125 ms after the release is a quarter beat, so the phase goes on from 0.1 to 0.35.
    EXPECT_NEAR(panel->get_beat_slider().get_value(), 0.35f, 1e-4) << "on from the held value";

    // Setting 0 drops the tempo to 0, and the phase stands still at 0.35.
    store->set_int("/generators/", "beatdetectiontype", 0);
    frame_time_ms = 4000;
    draw_recording(*panel);
    EXPECT_EQ(panel->get_beat_slider().get_helptext(), "bpm 0.00");
    EXPECT_NEAR(panel->get_beat_slider().get_value(), 0.35f, 1e-4) << "tempo 0 stands";
}

// The null device's input runs the callback far faster than real time,
// calling the panel back to back.
class linksunten_audio_test : public linksunten_test {
protected:
    void SetUp() override {
        linksunten_test::SetUp();
        if (HasFatalFailure())
            return;
        // The manager is a shared singleton. The zvt_audiohome member points it at the null device
        // before SetUp runs.
        global_audiomanager = Singleton<zvt_audiomanager>::acquire();
        ASSERT_GT(global_audiomanager->get_channel_count(), 0) << "the null device opens";
    }
    void TearDown() override {
        // Releases the manager before the base TearDown, while the test's globals are still in
        // place.
        Singleton<zvt_audiomanager>::release();
        global_audiomanager = nullptr;
        linksunten_test::TearDown();
    }
    zvt_audiohome home{null_device_asoundrc};
};

TEST_F(linksunten_audio_test, APanelDestroyedWhileTheCallbackRunsIsNoLongerCalled) {
    // Twenty panels each live 5 ms while the callback runs. The test passes when none of these
    // rounds crashes or hangs.
    for (int round = 0; round < 20; ++round) {
        auto panel = make_panel();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        panel.reset();
    }
}

TEST_F(linksunten_audio_test, TheDetectorOnTheInputFindsTheTempoOfAClickTrack) {
    auto panel = make_panel();
    // Only the click track from here on.
    global_audiomanager->set_input_listener(nullptr);
    // The detector is made at the first draw, so before it the tempo reads 0.
    EXPECT_FLOAT_EQ(panel->get_bpm(), 0.0f) << "no detector before the first draw";
    frame_time_ms = 1000;
    draw_recording(*panel);
    const std::vector<short> track = click_track(120.0, 30.0);
    // The track is fed in whole blocks, and any tail shorter than a block is left out.
    for (std::size_t at = 0; at + block <= track.size(); at += block)
        panel->analyse_input(track.data() + at, block);
    EXPECT_NEAR(panel->get_bpm(), 120.0f, 2.0f);

    // 30000 ms after the draw at 1000 the detector is kept; at 31001 it is replaced and knows no
    // tempo yet.
    frame_time_ms = 31000;
    draw_recording(*panel);
    EXPECT_NEAR(panel->get_bpm(), 120.0f, 2.0f) << "renewed only after more than 30 s";
    frame_time_ms = 31001;
    draw_recording(*panel);
    EXPECT_FLOAT_EQ(panel->get_bpm(), 0.0f) << "a fresh detector knows nothing yet";
}

} // namespace
