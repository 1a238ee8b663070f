// A clip on the Live Editor page: its body frame follows drags while the
// picture stays, the release plays, moves or snaps the clip back by what
// lies under the mouse, the deletion area takes unplayed clips, a double
// click minimizes, and the commands of its controls.
#include "zvt_clipstagetest.h"

#include "clips/zvt_clippanel.h"
#include "core/zvt_questions.h"
#include "widgets/zvt_mouseinput.h"
#include "zvt_scriptedanswerer.h"

#include <tinyxml.h>
#include <wx/filedlg.h>

#include <cmath>

namespace {

using clipgesture_test = zvt_clipstagetest;

TEST_F(clipgesture_test, ADragOntoTheLayerManagerPlaysTheClipAndSnapsBack) {
    zvt_clip& clip = live_clip(picture(200, 0, 0));
    mouse(clip, zvt_mousekind::press, 200, 200);
    // The last argument is the widget under the mouse; here it is the layer manager.
    mouse(clip, zvt_mousekind::drag, 200, 700, layermanager.get());
    // Only the body frame moved, shrinking towards the top.
    EXPECT_NEAR(clip.shown_scale, 0.54f, 1e-5f);
    // Half of the 0.46 of scale lost, times 4, plus transX, floored onto a 2/3 grid: 0.92 + 0.7 =
    // 1.62, × 1.5 = 2.43, floored to 2, giving 1.333.
    EXPECT_FLOAT_EQ(clip.shown_x, std::floor((0.46f * 0.5f * 4.0f + 0.7f) * 1.5f) / 1.5f);
    EXPECT_FLOAT_EQ(clip.shown_y, 7.5f);
    // During a drag the real placement stays where it was; only the shown values change.
    EXPECT_FLOAT_EQ(clip.transX, 0.7f);
    EXPECT_FLOAT_EQ(clip.transY, 1.5f);
    EXPECT_FLOAT_EQ(clip.scale, 1.0f);

    mouse(clip, zvt_mousekind::release, 200, 700, layermanager.get());
    ASSERT_NE(active_track().get_layer(0).get(), nullptr);
    EXPECT_TRUE(active_track().get_layer(0)->plays_clip(zvt_wptr<zvt_clip>(&clip)));
    // Releasing over the layer manager plays the clip, and the shown frame returns to the real
    // placement.
    EXPECT_FLOAT_EQ(clip.transX, 0.7f);
    EXPECT_FLOAT_EQ(clip.transY, 1.5f);
    EXPECT_FLOAT_EQ(clip.shown_scale, 1.0f);
    EXPECT_FLOAT_EQ(clip.shown_x, 0.7f);
    EXPECT_FLOAT_EQ(clip.shown_y, 1.5f);

    // A layer under the mouse plays it too, in the next free slot.
    const zvt_wptr<zvt_layer> first = active_track().get_layer(0);
    mouse(clip, zvt_mousekind::press, 200, 200);
    // A press and release without a drag, over a layer that already plays the clip, fills the next
    // slot.
    mouse(clip, zvt_mousekind::release, 200, 200, first.get());
    ASSERT_NE(active_track().get_layer(1).get(), nullptr);
    EXPECT_TRUE(active_track().get_layer(1)->plays_clip(zvt_wptr<zvt_clip>(&clip)));
}

TEST_F(clipgesture_test, TheReleaseMovesTheClipOverTheEditorAndSnapsBackElsewhere) {
    zvt_clip& clip = live_clip(picture(0, 200, 0));
    const zvt_wptr<zvt_clip> other = editor->create_clip(nullptr);
    mouse(clip, zvt_mousekind::press, 200, 200);
    // The pressed clip moves to the end of the editor's live clip list.
    EXPECT_EQ(editor->get_live_clips().back().get(), &clip) << "a press raises the clip";
    mouse(clip, zvt_mousekind::drag, 200, 700, editor.get());
    // Released over the editor, the shown placement becomes the real one.
    mouse(clip, zvt_mousekind::release, 200, 700, editor.get());
    EXPECT_NEAR(clip.scale, 0.54f, 1e-5f);
    EXPECT_FLOAT_EQ(clip.transX, clip.shown_x);
    EXPECT_FLOAT_EQ(clip.transY, 7.5f);
    // Dragged small, it sits on the grid of 2/3 by 1/2 units.
    EXPECT_NEAR(clip.transX * 1.5f, std::round(clip.transX * 1.5f), 1e-5f);
    // No layer plays the clip, so nothing follows "layer: ".
    EXPECT_EQ(clip.get_helptext(), clip.get_media()->get_file_name().GetFullName() + " / layer: ");

    // Near the bottom it keeps its full size; over another clip it moves.
    mouse(clip, zvt_mousekind::press, 200, 200);
    mouse(clip, zvt_mousekind::drag, 200, 100, other.get());
    // Dropped near the bottom over another clip, it is moved at full scale rather than shrunk.
    mouse(clip, zvt_mousekind::release, 200, 100, other.get());
    EXPECT_FLOAT_EQ(clip.scale, 1.0f);
    EXPECT_EQ(clip.get_helptext(), "clip - drag to layermanager to create layer");

    // Over anything else it snaps back.
    const float x = clip.transX, y = clip.transY;
    mouse(clip, zvt_mousekind::press, 200, 200);
    // The manager is neither the editor, a clip nor the layer manager, so the drop is refused.
    mouse(clip, zvt_mousekind::drag, 400, 300, manager.get());
    EXPECT_NE(clip.shown_x, x);
    mouse(clip, zvt_mousekind::release, 400, 300, manager.get());
    EXPECT_FLOAT_EQ(clip.transX, x);
    EXPECT_FLOAT_EQ(clip.transY, y);
    EXPECT_FLOAT_EQ(clip.shown_x, x);
    EXPECT_FLOAT_EQ(clip.shown_y, y);
}

TEST_F(clipgesture_test, ALoadedPlacementIsWhereTheBodyShowsAndIsDropped) {
    zvt_clip& clip = live_clip(picture(200, 200, 0));
    TiXmlDocument document;
    document.Parse("<Clip scale=\"0.5\" transX=\"2.5\" transY=\"3\"/>");
    // Loading sets the shown placement to the saved one, so the body is drawn there straight away.
    clip.load_xml(document.RootElement(), 0);
    EXPECT_FLOAT_EQ(clip.shown_scale, 0.5f);
    EXPECT_FLOAT_EQ(clip.shown_x, 2.5f);
    EXPECT_FLOAT_EQ(clip.shown_y, 3.0f);

    // A click released over the editor keeps the loaded placement.
    mouse(clip, zvt_mousekind::press, 200, 200);
    // A click with no drag keeps the loaded scale 0.5 instead of resetting it.
    mouse(clip, zvt_mousekind::release, 200, 200, editor.get());
    EXPECT_FLOAT_EQ(clip.scale, 0.5f);
    EXPECT_FLOAT_EQ(clip.transX, 2.5f);
    EXPECT_FLOAT_EQ(clip.transY, 3.0f);
}

TEST_F(clipgesture_test, TheDeletionAreaTakesOnlyAClipNoLayerPlays) {
    zvt_clip& unplayed = live_clip(picture(0, 0, 200));
    zvt_clip& played = live_clip(picture(0, 0, 200));
    const zvt_wptr<zvt_clip> gone(&unplayed), kept(&played);
    // Giving the second clip a layer makes it ineligible for deletion.
    ASSERT_TRUE(manager->add_layer_for_clip(kept, zvt_track::none).get());
    for (zvt_clip* clip : {&unplayed, &played}) {
        mouse(*clip, zvt_mousekind::press, 200, 200);
        // The panel at (250, 50) is the deletion area; dragging over it leaves the body frame in
        // place.
        mouse(*clip, zvt_mousekind::drag, 250, 50, panel.get());
        EXPECT_FLOAT_EQ(clip->shown_x, 0.7f) << "over the panel the frame stays";
        mouse(*clip, zvt_mousekind::release, 250, 50, panel.get());
    }
    // The deletion takes effect by the draw; the weak pointer to the deleted clip then reads null.
    editor->draw();
    EXPECT_EQ(gone.get(), nullptr);
    ASSERT_NE(kept.get(), nullptr);
    EXPECT_EQ(editor->get_live_clips(), std::vector<zvt_wptr<zvt_clip>>{kept});
}

TEST_F(clipgesture_test, ADoubleClickMinimizesBesideTheLayersAndListsThem) {
    auto* medium = new zvt_fakemedium(25, 40);
    medium->set_file(wxFileName(wxString(folder) + "a.mov"));
    // The raw pointer is handed to the clip, while ownership stays here.
    std::unique_ptr<zvt_fakemedium> owned(medium);
    zvt_clip& clip = live_clip(medium);
    const zvt_wptr<zvt_clip> self(&clip);
    ASSERT_TRUE(manager->add_layer_for_clip(self, 2).get());
    // Layers on tracks 2 and 0 are listed from 1 in ascending order as "1 3".
    ASSERT_TRUE(manager->add_layer_for_clip(self, 0).get());
    mouse(clip, zvt_mousekind::double_click, 200, 200);
    EXPECT_FLOAT_EQ(clip.scale, 0.3f);
    EXPECT_FLOAT_EQ(clip.shown_scale, 0.3f);
    EXPECT_EQ(clip.get_helptext(), "a.mov / layer: 1 3 ");
    // Detach the medium before its owner frees it at the end of the scope.
    clip.set_media(nullptr);
}

TEST_F(clipgesture_test, TheTopQuarterLightsTheStripUntilAnotherWidgetIsHit) {
    zvt_clip& clip = live_clip();
    // A caption is set so that clearing it can be seen.
    clip.set_caption("00:00:01:00");
    // y = 260 lies in the top quarter and lights the strip; y = 240 lies below it.
    mouse(clip, zvt_mousekind::move, 200, 260);
    EXPECT_FLOAT_EQ(clip.strip_highlight, 0.8f);
    mouse(clip, zvt_mousekind::move, 200, 240);
    EXPECT_FLOAT_EQ(clip.strip_highlight, 0.0f);
    mouse(clip, zvt_mousekind::move, 200, 290);
    // A move over another widget clears both the highlight and the caption.
    mouse(*editor, zvt_mousekind::move, 10, 10);
    EXPECT_FLOAT_EQ(clip.strip_highlight, 0.0f);
    EXPECT_EQ(clip.caption.get_text(), "");
}

TEST_F(clipgesture_test, TheWindowButtonsDeleteMinimizeAndAdd) {
    zvt_clip& clip = live_clip(picture(50, 50, 50));
    const zvt_wptr<zvt_clip> self(&clip);
    // A 1000 ms default fade-in makes the added layer start at opacity 0.
    store->set_int("/windows/misc/", "layer_default_fadein", 1000);
    // Setting a window button's value to 0 acts as its press.
    clip.add_button.set_value(0.0f);
    const zvt_wptr<zvt_layer> added = active_track().get_layer(0);
    ASSERT_NE(added.get(), nullptr);
    EXPECT_FLOAT_EQ(added->opacity_slider.get_value(), 0.0f) << "fades in";

    clip.delete_button.set_value(0.0f);
    editor->draw();
    // A clip that a layer plays survives its delete button.
    ASSERT_NE(self.get(), nullptr) << "a layer plays it";

    clip.minimize_button.set_value(0.0f);
    EXPECT_FLOAT_EQ(clip.scale, 0.3f);

    manager->remove_layer(manager->get_active_track(), added);
    editor->draw();
    // Removing its only layer frees the clip on the next draw.
    EXPECT_EQ(self.get(), nullptr) << "released with its last layer";
    zvt_clip& lone = live_clip();
    const zvt_wptr<zvt_clip> watch(&lone);
    lone.delete_button.set_value(0.0f);
    editor->draw();
    EXPECT_EQ(watch.get(), nullptr);
}

TEST_F(clipgesture_test, ResetTogglesStopAndTheSlidersCommandTheClip) {
    auto medium = std::make_unique<zvt_fakemedium>(100, 40);
    zvt_clip& clip = live_clip(medium.get());
    clip.mode_slider.set_value(0.2f);
    const t_command reset{0.0f, 0.0f, 0.0f, 1.0f};
    // Reset toggles: first to stop (mode 0), then back to the 0.2 it held before.
    clip.on_command(reset);
    EXPECT_FLOAT_EQ(clip.mode_slider.get_value(), 0.0f);
    clip.on_command(reset);
    EXPECT_FLOAT_EQ(clip.mode_slider.get_value(), 0.2f);
    clip.on_command(t_command{0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(clip.mode_slider.get_value(), 0.2f) << "a press does nothing";

    clip.on_command(t_command{1.0f, 0.0f, 0.0f, -1.0f});
    // The mode command updates the slider's help text and the panel's hint.
    EXPECT_EQ(clip.mode_slider.get_helptext(), "Mode:" + clip.get_mode_name());
    EXPECT_EQ(panel->get_hint_text(), "[ Mode:" + clip.get_mode_name() + " ]");

    const std::size_t speeds = medium->speeds.size();
    clip.speed_slider.set_value(0.8f);
    clip.on_command(t_command{2.0f, 0.8f, 0.0f, 4.0f});
    ASSERT_EQ(medium->speeds.size(), speeds + 1);
    // A speed slider at 0.8 reaches the medium as speed 3.0.
    EXPECT_NEAR(medium->speeds.back(), 3.0, 1e-5);

    struct binding {
        int id;
        zvt_slider* slider;
    };
    // Commands 3, 4, 5 and 2, each with a last field of 1, bind the speed field to their own
    // slider.
    for (const binding b : {binding{3, &clip.keyin_slider}, binding{4, &clip.keyout_slider},
                            binding{5, &clip.position_slider}, binding{2, &clip.speed_slider}}) {
        clip.on_command(t_command{float(b.id), 0.0f, 0.0f, 1.0f});
        EXPECT_EQ(clip.speed_field.get_bound(), b.slider) << b.id;
    }

    const std::size_t seeks = medium->seeks.size();
    clip.position_slider.set_value(0.5f);
    clip.on_command(t_command{5.0f, 0.5f, 0.0f, 4.0f});
    ASSERT_EQ(medium->seeks.size(), seeks + 1);
    // Position 0.5 of a 100-frame medium seeks frame 50.
    EXPECT_EQ(medium->seeks.back(), 50);

    // Commands 22 and 21 switch the clip panel to the page of that number.
    clip.on_command(t_command{22.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(clip.get_panel().get_page(), 22);
    clip.on_command(t_command{21.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(clip.get_panel().get_page(), 21);
    // Command 35 carries the sound volume in its value field.
    clip.on_command(t_command{35.0f, 0.25f, 0.0f, -1.0f});
    EXPECT_DOUBLE_EQ(clip.clip_audio_fade, 0.25);
    clip.set_media(nullptr);
}

// The panel's open button: a chosen file that does not open is told in a
// box, and the clip keeps its medium.
TEST_F(clipgesture_test, OpenAndReloadKeepAMediumThatCannotBeReplaced) {
    zvt_clip& clip = live_clip();
    zvt_cached_media* grey = picture(90, 90, 90);
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer scope(answers);
    // The scripted answers are used up in order: grey, then the missing file, then a cancel.
    answers.choose(grey->get_file_name().GetFullPath());
    answers.choose(wxString(folder) + "missing.png");
    answers.cancel_file();
    const t_command open{27.0f, 0.0f, 0.0f, 1.0f};
    clip.on_command(open);
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(answers.files[0].message, "Open Media");
    // The Open Media dialog allows several files to be chosen.
    EXPECT_TRUE(answers.files[0].style & wxFD_MULTIPLE);
    EXPECT_EQ(clip.get_media(), grey);
    EXPECT_TRUE(answers.messages.empty());
    clip.on_command(open);
    // The missing file shows an Error box that names its path, and the clip keeps grey.
    ASSERT_EQ(answers.messages.size(), 1u) << "the chosen file that does not open is told";
    EXPECT_EQ(answers.messages[0].caption, "Error");
    EXPECT_NE(answers.messages[0].message.Find(wxString(folder) + "missing.png"), wxNOT_FOUND)
        << answers.messages[0].message;
    clip.on_command(open);
    EXPECT_EQ(answers.messages.size(), 1u) << "a cancelled dialog tells nothing";
    EXPECT_EQ(clip.get_media(), grey);

    // Command 31 reloads the medium; a picture rereads its file and keeps the same object.
    clip.on_command(t_command{31.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(clip.get_media(), grey) << "a picture reads its file again in place";
}

TEST_F(clipgesture_test, ThePanelsMediaListsAndChannelFieldActOnTheClip) {
    zvt_clip& clip = live_clip();
    zvt_cached_media* grey = picture(90, 90, 90);
    zvt_cached_media* red = picture(200, 0, 0);
    zvt_clippanel& panel = clip.get_panel();
    // The list is reached only as const; selecting the red file's path marks the entry to open.
    const_cast<zvt_choice2&>(panel.get_media_list(26)).select_text(red->get_file_name().GetFullPath());
    clip.on_command(t_command{26.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(clip.get_media(), red);
    const_cast<zvt_choice2&>(panel.get_media_list(26)).select_text(grey->get_file_name().GetFullPath());
    // A last field of 0 is a press, and a press does not open the entry.
    clip.on_command(t_command{26.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(clip.get_media(), red) << "only a release opens the entry";

    panel.get_index_channel_field().set_range(0, 8, 1);
    // The field value minus one, floored at 0: 3 → 2, 1 → 0, 0 → 0.
    for (const auto& [field, channel] : {std::pair{3, 2}, {1, 0}, {0, 0}}) {
        panel.get_index_channel_field().set_int_value(field);
        clip.on_command(t_command{34.0f, 0.0f, 0.0f, 2.0f});
        EXPECT_EQ(clip.asio_index_channel.load(), channel) << field;
    }
    clip.set_media(nullptr);
}

// The canvas 17 units wide and high over the test context's 256 pixels.
class clipdraw_test : public zvt_clipstagetest {
protected:
    void SetUp() override {
        zvt_clipstagetest::SetUp();
        if (HasFatalFailure())
            return;
        // The whole test context is mapped to 0–17 units on both axes, so one unit is 256 / 17
        // pixels.
        glViewport(0, 0, zvt_gltestcontext::width, zvt_gltestcontext::height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 17.0, 0.0, 17.0, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // With depth testing and blending off, each draw writes its colour directly, so pixel
        // reads see that colour.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Units to pixels, truncated: 7 units → 7 × 256 / 17 = 105.4 → 105.
    static int pixel(float units) { return int(units * float(zvt_gltestcontext::width) / 17.0f); }
    // The pixels of row y from x1 to x2 whose colour passes the test.
    static int count_in_row(int y, int x1, int x2, bool (*test)(const zvt_rgba&)) {
        int count = 0;
        for (int x = x1; x <= x2; ++x)
            count += test(read_pixel(x, y)) ? 1 : 0;
        return count;
    }
    static bool red(const zvt_rgba& p) { return p.r > 200 && p.g < 30; }
    // Any channel above zero counts as drawn on the black clear colour.
    static bool lit(const zvt_rgba& p) { return p.r + p.g + p.b > 0; }
};

TEST_F(clipdraw_test, TheBodyFrameFollowsTheShownPlaceAndIsRedWhileTheActiveLayerPlaysIt) {
    zvt_clip& clip = live_clip(picture(0, 0, 200));
    // The shown place is moved away from the real place, so the two can be told apart.
    clip.shown_x = 5.0f;
    clip.draw();
    // Filled dark grey at the shown place, not where the picture stays.
    const int row = pixel(clip.shown_y + 2.0f);
    // The red channel of the frame's dark grey fill at 7 units; at 1.5 units the pixel stays
    // black.
    EXPECT_EQ(read_pixel(pixel(7.0f), row).r, 51);
    EXPECT_EQ(read_pixel(pixel(1.5f), row).r, 0);
    // Without a layer on the active track playing the clip, there is no red around the frame's
    // left edge near x = 5.
    EXPECT_EQ(count_in_row(row, pixel(4.5f), pixel(5.5f), red), 0);

    ASSERT_TRUE(manager->add_layer_for_clip(zvt_wptr<zvt_clip>(&clip), zvt_track::none).get());
    glClear(GL_COLOR_BUFFER_BIT);
    clip.draw();
    EXPECT_GT(count_in_row(row, pixel(4.5f), pixel(5.5f), red), 0) << "the rim";
}

TEST_F(clipdraw_test, WindowButtonsShowFromScaleZeroPointSeven) {
    zvt_clip& clip = live_clip();
    // The row through the buttons, a tenth of a unit above their lower
    // edge at each scale.
    const auto row = [&clip](float scale) { return pixel(clip.transY + scale * (4.0f - 0.25f + 0.1f)); };
    clip.scale = 0.69f;
    clip.draw_window_buttons();
    // There is no clear between the two draws; the 0.69 draw lights nothing, so the second count
    // sees only the 0.7 draw.
    EXPECT_EQ(count_in_row(row(0.69f), 0, zvt_gltestcontext::width - 1, lit), 0);
    clip.scale = 0.7f;
    clip.draw_window_buttons();
    EXPECT_GT(count_in_row(row(0.7f), 0, zvt_gltestcontext::width - 1, lit), 0);
}

// Presses, drags and releases at window pixels, the way the canvas hands
// them on, with every paint recording where the widgets landed.
TEST_F(clipdraw_test, TheCanvasMouseFindsTheLayerManagerBeneathTheDraggedClip) {
    set_canvas_size_globals();
    layermanager->set_bbox(8.5f, 0.0f, 15.0f, 8.0f);
    // Registering the layer manager and the editor as top-level widgets lets the canvas's hit test
    // find them.
    registry.get().add_toplevel(zvt_wptr<zvt_widget>(layermanager.get()));
    registry.get().add_toplevel(zvt_wptr<zvt_widget>(editor.get()));
    editor->show_live_editor_tab();
    zvt_clip& clip = live_clip(picture(0, 120, 0));
    // Each paint clears the recorded hit extents, then records where every widget is drawn.
    const auto paint = [] {
        clear_hit_extents();
        glLoadIdentity();
        draw_widget_layer();
    };
    // Client pixels, y downward.
    const auto at = [](float units_x, float units_y) {
        // y is flipped: 3.5 units → 256 − 52 = 204 client pixels.
        return std::make_pair(pixel(units_x), zvt_gltestcontext::height - pixel(units_y));
    };
    paint();
    const auto on_clip = at(2.7f, 3.5f);
    const auto on_manager = at(12.0f, 3.5f);
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::press, on_clip.first, on_clip.second);
    paint();
    // Four drags, each a quarter of the way, with a paint after each so the extents follow the
    // body frame.
    for (int step = 1; step <= 4; ++step) {
        const int x = on_clip.first + (on_manager.first - on_clip.first) * step / 4;
        dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, x, on_clip.second);
        paint();
    }
    // The body frame lies under the mouse since the last paint; the layer
    // manager beneath it is where the clip lands.
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::release, on_manager.first, on_manager.second);
    // The hit test looks past the dragged clip's frame to the layer manager beneath it.
    EXPECT_EQ(registry.get().get_drop_target().get(), layermanager.get());
    ASSERT_NE(active_track().get_layer(0).get(), nullptr);
    EXPECT_TRUE(active_track().get_layer(0)->plays_clip(zvt_wptr<zvt_clip>(&clip)));
    EXPECT_FLOAT_EQ(clip.shown_x, 0.7f) << "snapped back";
    // The extents are cleared so they do not outlive this test.
    clear_hit_extents();
}

TEST(clipeffectslots_test, LaterSlotsWithoutAnEffectLeaveTheChain) {
    struct row {
        std::vector<const char*> slots;
        std::vector<const char*> chain;
    };
    const row rows[] = {
        {{"E", "0-No-Effect", "F"}, {"E", "F"}},
        {{"0-No-Effect", "0-No-Effect", "F"}, {"0-No-Effect", "F"}},
        {{"E", "F", "G"}, {"E", "F", "G"}},
        {{"0-No-Effect", "0-No-Effect", "0-No-Effect"}, {"0-No-Effect"}},
    };
    for (const row& r : rows) {
        wxArrayString slots, chain;
        for (const char* s : r.slots)
            slots.Add(s);
        for (const char* c : r.chain)
            chain.Add(c);
        // The first slot is always kept, later "0-No-Effect" slots are dropped, and an all-empty
        // row leaves just one. Every row has three slots.
        EXPECT_EQ(zvt_clip::chain_from_slots(slots), chain) << r.slots[0] << r.slots[1] << r.slots[2];
    }
}

} // namespace
