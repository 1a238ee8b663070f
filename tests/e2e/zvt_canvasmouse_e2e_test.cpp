// End-to-end: the mouse on the built program's main canvas, as a user moves
// it (xdotool under the test's own X server): the editor's tabs and the
// trigger bank, the track rows and their faders, and the set's patches.
// What changed is read back as a peer sees it (the values the program sends
// by OSC) and as the user sees it (the canvas's pixels).
#include "zvt_e2ecanvassession.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Long enough for a few paints at 25 frames a second on a busy machine.
constexpr int settle_ms = 300;
// Two clicks on one spot further apart than the toolkit's double-click
// time (400 ms by default) stay two clicks.
constexpr int apart_ms = 800;

class canvasmouse_e2e : public zvt_e2ecanvassession {
protected:
    canvasmouse_e2e() : zvt_e2ecanvassession("canvasmouse") {}

    unsigned pixel(const std::vector<unsigned>& shot, float x, float y) const {
        return shot.at(std::size_t(y_of(y)) * std::size_t(width) + std::size_t(x_of(x)));
    }

    // The fader spans 0.9 to 0.995 of the row's width and 0.05 to 0.95 of
    // its height.
    static constexpr float fader_x = 8.5f + 2.5f * 0.9475f;
    float fader_y(int track, float value) const { return track_row_y(track, 0.05f + 0.9f * value); }

    // The number label is drawn red for the set's current patch.
    bool label_is_red(const std::vector<unsigned>& shot, int number) const {
        const unsigned rgb = pixel(shot, patch_x(0.6f), patch_y(number, 0.2f));
        return ((rgb >> 16) & 0xFF) > 100 && ((rgb >> 8) & 0xFF) < 60 && (rgb & 0xFF) < 60;
    }

    // Editor tab i of five, in the strip above the bottom-left panel.
    void click_tab(int tab) {
        const float thirty_pixels = 30.0f * ui_width_units / float(width);
        ASSERT_TRUE(
            display.click(canvas, x_of((float(tab) + 0.5f) * 8.5f / 5.0f), y_of(1.5f * thirty_pixels)));
        wxMilliSleep(settle_ms);
    }
    // The editor above the tab strip.
    std::vector<unsigned> editor_of(const std::vector<unsigned>& shot) const {
        std::vector<unsigned> editor;
        if (shot.size() != std::size_t(width) * std::size_t(height))
            return editor;
        const float bottom = 60.0f * ui_width_units / float(width);
        for (int y = y_of(top_units) + 1; y < y_of(bottom); y += 2)
            for (int x = 0; x < x_of(8.5f) - 1; x += 2)
                editor.push_back(shot.at(std::size_t(y) * std::size_t(width) + std::size_t(x)));
        return editor;
    }
    // The editor once it passes the check, or as it was when the start
    // bound ran out. The pointer rests over the set, so no hover shows in
    // the editor.
    std::vector<unsigned> editor_until(const std::function<bool(const std::vector<unsigned>&)>& check) {
        display.drag_to(canvas, x_of(16.5f), y_of(top_units - 0.5f));
        return editor_of(
            canvas_until([&](const std::vector<unsigned>& shot) { return check(editor_of(shot)); }));
    }
    // The hint line's text while the pointer rests at the place: its bright
    // pixels along the bottom strip, from where the text starts. The
    // pointer moves a pixel to and fro so the hint stays lit; empty when
    // no hint showed within the bound.
    std::vector<bool> hint_at(float x, float y) {
        const int strip = 30;
        const int from = x_of(3.0f) - 4;
        const int across = std::min(width - from, 400);
        std::vector<bool> text;
        wxStopWatch waited;
        for (int nudge = 0; waited.Time() < start_bound_ms; nudge ^= 1) {
            display.drag_to(canvas, x_of(x) + nudge, y_of(y));
            wxMilliSleep(200);
            const std::vector<unsigned> shot = display.pixels(canvas);
            if (shot.size() != std::size_t(width) * std::size_t(height))
                continue;
            text.clear();
            for (int row = height - strip; row < height; ++row)
                for (int column = from; column < from + across; ++column) {
                    const unsigned p = shot[std::size_t(row) * std::size_t(width) + std::size_t(column)];
                    text.push_back((p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200);
                }
            if (std::count(text.begin(), text.end(), true) > 20)
                return text;
        }
        return {};
    }
    // The editor once a few paints went by without a change.
    std::vector<unsigned> editor_pixels() {
        display.drag_to(canvas, x_of(16.5f), y_of(top_units - 0.5f));
        wait_until_painted();
        return editor_of(display.pixels(canvas));
    }
};

TEST_F(canvasmouse_e2e, ThePreloadPageComesBackWholeAfterTheLiveEditor) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<unsigned> at_start = editor_pixels();
    ASSERT_FALSE(at_start.empty());
    const int preload = 0;
    const int live_editor = 3;
    const auto other_than_at_start = [&](const std::vector<unsigned>& editor) { return editor != at_start; };
    click_tab(live_editor);
    EXPECT_NE(editor_until(other_than_at_start), at_start) << "the Live Editor page is shown";
    click_tab(preload);
    const std::vector<unsigned> again =
        editor_until([&](const std::vector<unsigned>& editor) { return editor == at_start; });
    ASSERT_EQ(again.size(), at_start.size());
    EXPECT_EQ(std::count(again.begin(), again.end(), 0xFF00FFu), 0);
    EXPECT_EQ(again, at_start);
    // Place 1, top left of the bank, opens its full view on a click.
    ASSERT_TRUE(display.click(canvas, x_of(0.8f), y_of(top_units - 0.8f)));
    EXPECT_NE(editor_until(other_than_at_start), at_start) << "the place took the click";
    close_and_wait(main, false);
}

TEST_F(canvasmouse_e2e, AClickOnATrackRowMakesItTheActiveTrack) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NEAR(values.value("/zvt/trackmanager"), 2.0f / 3.0f, 1e-5f);
    struct row {
        int track;
        float active;
    };
    for (const row& r : {row{1, 1.0f / 3.0f}, row{0, 0.0f}, row{2, 2.0f / 3.0f}}) {
        ASSERT_TRUE(display.click(canvas, x_of(track_picture_x), y_of(track_row_y(r.track, 0.5f))));
        EXPECT_TRUE(values.wait_for(
            "/zvt/trackmanager", [&](float v) { return std::fabs(v - r.active) < 1e-5f; }, 5000))
            << "track " << r.track + 1 << " clicked, active " << values.value("/zvt/trackmanager");
    }
    close_and_wait(main, false);
}

// The track's value follows the fader while it is dragged, along it or
// across it; the value under the mouse is taken along its length.
TEST_F(canvasmouse_e2e, DraggingATrackFaderMovesTheTrackValue) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const int track = 0;
    const std::string address = "/zvt/track/1/";
    ASSERT_TRUE(display.press(canvas, x_of(fader_x), y_of(fader_y(track, 0.2f))));
    wxMilliSleep(settle_ms);
    for (float v : {0.3f, 0.4f, 0.5f}) {
        ASSERT_TRUE(display.drag_to(canvas, x_of(fader_x), y_of(fader_y(track, v))));
        wxMilliSleep(settle_ms);
    }
    // Across: the value stays where the mouse is along the fader.
    ASSERT_TRUE(display.drag_to(canvas, x_of(fader_x) + 2, y_of(fader_y(track, 0.5f))));
    wxMilliSleep(settle_ms);
    ASSERT_TRUE(display.release(canvas, x_of(fader_x) + 2, y_of(fader_y(track, 0.5f))));
    EXPECT_TRUE(values.wait_for(
        address, [](float v) { return std::fabs(v - 0.5f) < 0.02f; }, 5000))
        << "track 1 at " << values.value(address);
    close_and_wait(main, false);
}

// A value sent to the fader's own address and a click in the fader's
// trough move the fader, and the track's value goes with it.
TEST_F(canvasmouse_e2e, ARemoteFaderValueAndATroughClickMoveTheTrackValue) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const std::string address = "/zvt/track/1/";
    values.send(port, zvt_oscmsg("/zvt/track/1/Fader", [](osc::OutboundPacketStream& m) { m << 0.3f; }));
    EXPECT_TRUE(values.wait_for(
        address, [](float v) { return std::fabs(v - 0.3f) < 0.01f; }, 5000))
        << "track 1 at " << values.value(address);
    // Far above the knob: one step of at most 0.1 towards the click.
    ASSERT_TRUE(display.click(canvas, x_of(fader_x), y_of(fader_y(0, 0.9f))));
    EXPECT_TRUE(values.wait_for(
        address, [](float v) { return std::fabs(v - 0.4f) < 0.01f; }, 5000))
        << "track 1 at " << values.value(address);
    close_and_wait(main, false);
}

TEST_F(canvasmouse_e2e, APatchLoadsByDoubleClickAndByADropOnATrackRow) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    // "+1" of the layer manager's create-patch row, twice: patches 0 and 1.
    const float plus_one_x = 15.0f - 0.2f - 3.0f * 1.55f * 0.3f + 0.225f;
    const float plus_one_y = top_units / 2.0f - 0.325f;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(display.click(canvas, x_of(plus_one_x), y_of(plus_one_y)));
        wxMilliSleep(apart_ms);
    }
    ASSERT_TRUE(display.click(canvas, x_of(patch_x(0.25f)), y_of(patch_y(0, 0.4f)), 2));
    const auto current_patch = [this](int number) {
        return [this, number](const std::vector<unsigned>& shot) {
            return shot.size() == std::size_t(width) * std::size_t(height) && label_is_red(shot, number) &&
                   !label_is_red(shot, 1 - number);
        };
    };
    EXPECT_TRUE(current_patch(0)(canvas_until(current_patch(0)))) << "double click";

    ASSERT_TRUE(display.press(canvas, x_of(patch_x(0.25f)), y_of(patch_y(1, 0.4f))));
    wxMilliSleep(settle_ms);
    for (float x : {13.0f, 11.0f, track_picture_x}) {
        ASSERT_TRUE(display.drag_to(canvas, x_of(x), y_of(track_row_y(0, 0.5f))));
        wxMilliSleep(settle_ms);
    }
    ASSERT_TRUE(display.release(canvas, x_of(track_picture_x), y_of(track_row_y(0, 0.5f))));
    EXPECT_TRUE(current_patch(1)(canvas_until(current_patch(1)))) << "dropped on track 1";
    close_and_wait(main, false);
}

// A clip of the Live Editor plays on a layer when it is dropped on the
// layer manager; dropped on a track row it snaps back to its place. Its
// hint invites that drag; the bank place's clip, which fires through its
// buttons, has a hint of its own.
TEST_F(canvasmouse_e2e, ALiveClipSnapsBackFromATrackRowAndPlaysFromTheLayerManager) {
    // Place 1 of the trigger bank holds a picture; firing it puts a copy
    // among the live clips, on layer 1 of the active track 3.
    std::filesystem::create_directories(program.user_folder() + "preload");
    zvt_testenv::write_file(
        program.user_folder() + "preload/default.zvtpreload",
        "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" +
            program.resources() + "skin/default.bmp\"/></clipdescription></zentravis_preload_file>");
    start();
    ASSERT_FALSE(HasFatalFailure());
    values.send(port, zvt_oscmsg("/zvt/preload/1/add", [](osc::OutboundPacketStream& m) { m << 0.0f; }));
    ASSERT_TRUE(values.wait_for(
        "/zvt/track/3/layer/1/opacity", [](float) { return true; }, 5000));
    const std::vector<bool> place_hint = hint_at(0.8f, top_units - 0.8f);
    EXPECT_FALSE(place_hint.empty()) << "no hint over place 1";
    const int live_editor = 3;
    click_tab(live_editor);
    // The copy stands at (0.7, 1.5) in its box of 4 units: its picture
    // above its controls.
    const float clip_x = 2.7f;
    const float clip_y = 4.5f;
    const std::vector<bool> clip_hint = hint_at(clip_x, clip_y);
    EXPECT_FALSE(clip_hint.empty()) << "no hint over the live clip";
    EXPECT_TRUE(place_hint != clip_hint) << "the bank place offers the live clip's drag";
    const auto drag_clip_to = [&](float x, float y) {
        ASSERT_TRUE(display.press(canvas, x_of(clip_x), y_of(clip_y)));
        wxMilliSleep(settle_ms);
        for (int step = 1; step <= 4; ++step) {
            const float f = float(step) / 4.0f;
            ASSERT_TRUE(
                display.drag_to(canvas, x_of(clip_x + (x - clip_x) * f), y_of(clip_y + (y - clip_y) * f)));
            wxMilliSleep(settle_ms);
        }
        ASSERT_TRUE(display.release(canvas, x_of(x) + 2, y_of(y)));
        wxMilliSleep(settle_ms);
    };
    drag_clip_to(track_picture_x, track_row_y(0, 0.5f));
    EXPECT_EQ(values.value("/zvt/track/1/layer/1/opacity"), -1.0f) << "no layer on the row's track";
    drag_clip_to(12.0f, 2.0f);
    EXPECT_TRUE(values.wait_for(
        "/zvt/track/3/layer/2/opacity", [](float) { return true; }, 5000))
        << "the clip was back at its place and played on the active track";
    EXPECT_EQ(values.value("/zvt/track/1/layer/1/opacity"), -1.0f);
    close_and_wait(main, false);
}

} // namespace
