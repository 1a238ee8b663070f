// The editor's live clips: creating, duplicating, raising and releasing
// them, deletion at the next draw, the parking places of minimized clips,
// and the Live Editor page with its "New Clip .." button. Then its tabs,
// remote control, trigger receivers and selection rectangle.
#include "composition/zvt_editor.h"

#include "composition/zvt_programmablemap.h"
#include "core/zvt_config.h"
#include "app/zvt_frame.h"
#include "core/zvt_showfile.h"
#include "core/zvt_singleton.h"
#include "media/zvt_cached_media.h"
#include "widgets/zvt_mouseinput.h"

#include "zvt_logcapture.h"
#include "zvt_oscmessage.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tracktest.h"

#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Fixture on zvt_tracktest with the editor services. Every test starts with the editor boxed at 0,
// 0.5 .. 8.5, 10, and the placement and selection numbers below are worked from that box.
class editor_test : public zvt_tracktest {
protected:
    editor_test() : zvt_tracktest(zvt_testservices::editor) {}
    void SetUp() override {
        zvt_tracktest::SetUp();
        // A fatal failure in the base setup leaves no services to box, so the editor is not
        // touched.
        if (HasFatalFailure())
            return;
        // The editor's height here is 10 - 0.5 = 9.5 units, which the selection test multiplies
        // by.
        editor->set_bbox(0.0f, 0.5f, 8.5f, 10.0f);
    }
    // The media of a fixture clip showing one colour.
    zvt_cached_media* colour(unsigned char r, unsigned char g, unsigned char b) {
        // Both colour triples are the same, so the 16 by 16 picture is one flat colour. Tests
        // compare this media pointer against the get_media() of clips.
        return picture_clip(r, g, b, r, g, b, 16, 16).get_media();
    }
    // Counts the entries of the editor's live list, including an entry whose clip has already been
    // deleted.
    std::size_t live_count() const { return editor->get_live_clips().size(); }

    // A reference to the services' own pointer. So editor.reset() ends the services' editor, and
    // assigning a new editor installs it there.
    std::unique_ptr<zvt_editor>& editor = services.live_editor;
};

// Every new clip starts at the same place, with or without media. A duplicate copies media, speed
// and effects but not place, and it is appended to the live list.
TEST_F(editor_test, NewClipsStandAtTheirPlaceOnTopAndDuplicatesKeepTheirOwnBox) {
    zvt_cached_media* red = colour(255, 0, 0);
    // A null media pointer is accepted and gives a clip with no media.
    const zvt_wptr<zvt_clip> first = editor->create_clip(nullptr);
    const zvt_wptr<zvt_clip> source = editor->create_clip(red);
    EXPECT_EQ(first->get_media(), nullptr);
    EXPECT_EQ(source->get_media(), red);
    for (const zvt_clip* clip : {first.get(), source.get()}) {
        // Both clips start at 0.7, 1.5 with the shown position already equal to the target, so no
        // move toward it is pending.
        EXPECT_FLOAT_EQ(clip->transX, 0.7f);
        EXPECT_FLOAT_EQ(clip->transY, 1.5f);
        EXPECT_FLOAT_EQ(clip->shown_x, 0.7f);
        EXPECT_FLOAT_EQ(clip->shown_y, 1.5f);
        EXPECT_FLOAT_EQ(clip->scale, 1.0f);
    }

    // The source gets a box of 6 by 5 and is placed at 3, 4. The copy below is checked for an x2
    // and y2 of 4 and a position of 0.7, 1.5, so neither the source's place nor its box carry
    // over.
    source->set_bbox(0.0f, 0.0f, 6.0f, 5.0f);
    source->place_at(3.0f, 4.0f);
    source->speed_slider.set_value(0.7f);
    source->effect_names.Add("0-No-Effect");
    const zvt_wptr<zvt_clip> copy = editor->duplicate_clip(source);
    ASSERT_EQ(live_count(), 3u);
    // The copy goes to the back of the list, the same end that raise_clip moves clips to.
    EXPECT_EQ(editor->get_live_clips().back(), copy);
    EXPECT_EQ(copy->get_media(), red);
    EXPECT_FLOAT_EQ(copy->speed_slider.get_value(), 0.7f);
    EXPECT_EQ(copy->effect_names, source->effect_names);
    EXPECT_FLOAT_EQ(copy->get_bbox().x2, 4.0f);
    EXPECT_FLOAT_EQ(copy->get_bbox().y2, 4.0f);
    EXPECT_FLOAT_EQ(copy->transX, 0.7f);
    EXPECT_FLOAT_EQ(copy->transY, 1.5f);

    // No copy of nothing is made, not even one left unlisted.
    const std::size_t slots_in_use = registry.get().slot_count();
    // Duplicating an empty weak pointer throws. The unchanged live count and registry slot count
    // show that no half-built clip stays registered.
    EXPECT_ANY_THROW(editor->duplicate_clip(zvt_wptr<zvt_clip>()));
    EXPECT_EQ(live_count(), 3u);
    EXPECT_EQ(registry.get().slot_count(), slots_in_use);
}

// Release takes a clip off the live list at once but deletes it only at the next draw. A second
// release, or a release of a clip never listed, returns false and queues nothing.
TEST_F(editor_test, ReleasedClipsGoAtTheNextDrawAndOnlyOnce) {
    const zvt_wptr<zvt_clip> a = editor->create_clip(nullptr);
    const zvt_wptr<zvt_clip> b = editor->create_clip(nullptr);
    const zvt_wptr<zvt_clip> c = editor->create_clip(nullptr);

    // Raising moves the clip to the end of the list: a, b, c becomes b, c, a.
    editor->raise_clip(a);
    EXPECT_EQ(editor->get_live_clips(), (std::vector<zvt_wptr<zvt_clip>>{b, c, a}));
    zvt_clip& stranger = make_clip();
    // A clip made outside the editor is not in its list, so raising it adds nothing and the count
    // stays 3.
    editor->raise_clip(zvt_wptr<zvt_clip>(&stranger));
    EXPECT_EQ(live_count(), 3u);

    EXPECT_TRUE(editor->release_clip(c));
    {
        // Captures debug-level logging so the message for the failed releases can be checked.
        zvt_logcapture log(false, wxLOG_Debug);
        EXPECT_FALSE(editor->release_clip(c));
        EXPECT_FALSE(editor->release_clip(zvt_wptr<zvt_clip>(&stranger)));
        EXPECT_NE(log.text().Find("remove non-existent clip?!"), wxNOT_FOUND) << log.text();
    }
    EXPECT_EQ(editor->get_live_clips(), (std::vector<zvt_wptr<zvt_clip>>{b, a}));
    // Only the first release of c was queued, so one clip waits for deletion.
    EXPECT_EQ(editor->get_released_count(), 1u);
    EXPECT_NE(c.get(), nullptr) << "alive until the next draw";
    // The draw deletes the queued clip, so the weak pointer turns null and the queue empties.
    editor->draw();
    EXPECT_EQ(c.get(), nullptr);
    EXPECT_EQ(editor->get_released_count(), 0u);
    // An empty weak pointer throws rather than returning false.
    EXPECT_ANY_THROW(editor->release_clip(zvt_wptr<zvt_clip>()));
}

// Ending the editor deletes its live clips even while a layer still plays one. The layer survives
// with a null clip until its track is cleared.
TEST_F(editor_test, TheEditorsEndDeletesItsClipsUnderTheLayersThatPlayThem) {
    const zvt_wptr<zvt_clip> clip = editor->create_clip(nullptr);
    const zvt_wptr<zvt_layer> layer = manager->add_layer_for_clip(clip, zvt_track::none);
    ASSERT_TRUE(layer.get());
    editor.reset();
    // The editor's end also clears the global editor pointer.
    EXPECT_EQ(global_editor, nullptr);
    EXPECT_EQ(clip.get(), nullptr);
    EXPECT_EQ(layer->get_clip().get(), nullptr);
    // Clearing the active track deletes the now clipless layer, which turns its weak pointer null.
    manager->clear_active_track();
    EXPECT_EQ(layer.get(), nullptr);
}

// The order of an orderly exit: the registry deletes the editor before the
// track manager.
TEST_F(editor_test, TheTracksEndQuietlyAfterTheEditorTookTheirLiveClips) {
    // The clip plays in a layer at slot 1 of track 2 when the editor goes.
    const zvt_wptr<zvt_clip> clip = editor->create_clip(colour(0, 255, 0));
    const zvt_wptr<zvt_layer> layer = manager->add_layer_to_track(2, clip, 1);
    ASSERT_TRUE(layer.get());
    EXPECT_NO_THROW(editor.reset());
    EXPECT_EQ(layer->get_clip().get(), nullptr);
    // The global is nulled before the manager is reset, so the manager's end runs with no global
    // manager to reach.
    global_trackmanager = nullptr;
    EXPECT_NO_THROW(manager.reset());
    EXPECT_EQ(layer.get(), nullptr);
}

// The exit keeps the trigger bank before the editor goes, which writes
// nothing itself; the next editor reads the bank kept.
TEST_F(editor_test, TheTriggerBankKeptAtTheExitComesBackWithTheNextEditor) {
    // The bank has 75 places, 0 .. 74. Asking for place 75 gives a null clip rather than throwing.
    ASSERT_EQ(editor->get_preload_bank().place_count(), 75u);
    zvt_cached_media* picture = colour(0, 0, 255);
    editor->get_preload_bank().place(74).clip.set_media(picture);
    EXPECT_EQ(editor->get_preload_clip(74).get(), &editor->get_preload_bank().place(74).clip);
    EXPECT_EQ(editor->get_preload_clip(75).get(), nullptr);
    // Writes the bank to its default path. The change to place 0 after this point is not written,
    // because the editor's end writes nothing.
    editor->get_preload_bank().keep_default();
    EXPECT_TRUE(wxFileExists(zvt_preloadbank::default_path()));
    editor->get_preload_bank().place(0).clip.set_media(picture);
    editor.reset();
    // The new editor reads the kept file, so place 74 has the picture and place 0 is empty.
    editor = std::make_unique<zvt_editor>();
    EXPECT_EQ(editor->get_preload_bank().place(74).clip.get_media(), picture);
    EXPECT_EQ(editor->get_preload_bank().place(0).clip.get_media(), nullptr) << "as kept, not as it went";
}

// The editor is the trigger bank's document for the Preload menu and show
// files: its dialogs ask for "*.zvtpreload" files, and a file that does not
// load keeps both the places and the current file.
TEST_F(editor_test, ThePreloadDocumentSavesAndOpensTheBanksFiles) {
    // Place 2 gets media, so the saved file has something to restore.
    zvt_cached_media* picture = colour(255, 0, 0);
    editor->get_preload_bank().place(2).clip.set_media(picture);
    const wxString saved = wxString(folder) + "show.zvtpreload";
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer scope(answers);
    // The scripted answerer returns this path to the file dialog that save() opens for a document
    // with no current file.
    answers.choose(saved);
    ASSERT_TRUE(editor->save());
    ASSERT_EQ(answers.files.size(), 1u);
    // The dialog's message and wildcard are recorded, so the test can check what the editor asked
    // for.
    EXPECT_TRUE(answers.files[0].message.StartsWith("Please Select a Triggerbank File"));
    EXPECT_EQ(answers.files[0].wildcard, "*.zvtpreload");
    EXPECT_TRUE(wxFileExists(saved));

    // Empties the places so the open below has to restore place 2 from the file.
    editor->clear_preload_places();
    EXPECT_EQ(editor->get_preload_bank().place(2).clip.get_media(), nullptr);
    ASSERT_TRUE(editor->open_file(saved));
    EXPECT_EQ(editor->get_preload_bank().place(2).clip.get_media(), picture);

    const wxString broken = wxString(folder) + "broken.zvtpreload";
    {
        // The file holds only the start of an XML document, cut off inside an element, so it
        // cannot load.
        wxFile file(broken, wxFile::write);
        file.Write("<zentravis_preload_file version=\"1735\"><clipdescription");
    }
    EXPECT_FALSE(editor->open_file(broken));
    Singleton<zvt_config>::scoped store;
    // The failure is recorded under "/stability/" "lasterror" in the config store.
    EXPECT_TRUE(store->get_string("/stability/", "lasterror", "").StartsWith("Could not load preload"));
    // The places and the current file are still those of the last good open.
    EXPECT_EQ(editor->get_preload_bank().place(2).clip.get_media(), picture);
    EXPECT_EQ(editor->get_current_file().GetFullPath(), saved);
}

TEST_F(editor_test, AShowFilesPreloadMemberOpensInTheEditor) {
    zvt_cached_media* picture = colour(0, 255, 0);
    editor->get_preload_bank().place(7).clip.set_media(picture);
    const wxString bank_file = wxString(folder) + "show.zvtpreload";
    // Writes the bank directly, without the dialog, and then empties the places so the show file
    // must bring them back.
    ASSERT_TRUE(editor->get_preload_bank().save_file(bank_file));
    editor->clear_preload_places();
    zvt_showfile show;
    // The show file names the bank file as its preload member.
    show.set(zvt_showfile::preloadfile, bank_file);
    const wxString show_file = wxString(folder) + "show.zvtshowfile";
    ASSERT_TRUE(show.write(show_file));

    zvtFrame* frame =
        new zvtFrame(nullptr, "show file test", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE);
    // Loading the show file through a frame opens its preload member in the global editor.
    frame->load_showfile(show_file);
    frame->Destroy();
    EXPECT_EQ(editor->get_preload_bank().place(7).clip.get_media(), picture);
    EXPECT_EQ(editor->get_current_file().GetFullPath(), bank_file);
}

// "Save All" and "Save &Preload" ask for an untitled document's file.
TEST_F(editor_test, TheFramesSaveItemsSaveThePreloadDocument) {
    // Each case is one menu item id of the frame.
    struct case_t {
        int item;
    };
    for (const case_t c : {case_t{zvtFrame::id_save_all}, case_t{zvtFrame::id_save_preload}}) {
        // A fresh editor has no current file, so each item has to ask for one. The global pointer
        // lets the frame's handler reach it.
        editor = std::make_unique<zvt_editor>();
        global_editor = editor.get();
        // The item id is part of the file name, so the two cases write different files.
        const wxString path = wxString(folder) + wxString::Format("menu%d.zvtpreload", c.item);
        zvt_scriptedanswerer answers;
        zvt_questions::scoped_answerer scope(answers);
        answers.choose(path);
        zvtFrame* frame =
            new zvtFrame(nullptr, "menu test", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE);
        // Sends the menu command through the frame's own event handling, as a menu click would.
        wxCommandEvent event(wxEVT_MENU, c.item);
        frame->ProcessWindowEvent(event);
        frame->Destroy();
        ASSERT_EQ(answers.files.size(), 1u) << c.item;
        // Exactly one save-style dialog is asked per item.
        EXPECT_EQ(answers.files[0].style, long(wxFD_SAVE)) << c.item;
        EXPECT_TRUE(wxFileExists(path)) << c.item;
    }
}

// With no layer and no track, each call gives the next place of a grid that repeats after 15
// places.
TEST_F(editor_test, ClipsWithoutALayerParkInAStaggeredGridOfFifteen) {
    std::vector<std::pair<double, double>> places;
    for (int i = 0; i < 16; ++i)
        places.push_back(editor->place_clip_beside_layer(zvt_wptr<zvt_layer>(), zvt_wptr<zvt_track>()));
    // Worked from the checks: place 0 is 1, 7, and place 4 is 1 + 4 × 1.3 = 6.2, 7. Place 5 starts
    // a second row at 1.75, 6.4, shifted 0.75 right and 0.6 down. Place 10 starts a third row at
    // 1.0, 5.8. Place 15 is place 0 again.
    EXPECT_DOUBLE_EQ(places[0].first, 1.0);
    EXPECT_DOUBLE_EQ(places[0].second, 7.0);
    EXPECT_DOUBLE_EQ(places[4].first, 1.0 + 4 * 1.3);
    EXPECT_DOUBLE_EQ(places[5].first, 1.75);
    EXPECT_NEAR(places[5].second, 6.4, 1e-6);
    EXPECT_DOUBLE_EQ(places[10].first, 1.0);
    EXPECT_NEAR(places[10].second, 5.8, 1e-6);
    EXPECT_EQ(places[15], places[0]);
}

TEST_F(editor_test, AMinimizedClipParksBesideItsLayersRow) {
    // The manager spans y 5 .. 11 and track 1 spans y 7 .. 9. The expected positions below are
    // worked from these boxes.
    manager->set_bbox(8.5f, 5.0f, 11.0f, 11.0f);
    manager->get_track(1)->set_bbox(8.5f, 7.0f, 11.0f, 9.0f);
    struct row {
        int slot;
        double factor;
    };
    // Each row pairs a layer slot with the fraction of the track's 2-unit height that it adds.
    for (const row r : {row{3, 0.4}, row{2, 0.2}}) {
        SCOPED_TRACE(r.slot);
        const zvt_wptr<zvt_clip> clip = editor->create_clip(colour(0, 0, 255));
        ASSERT_TRUE(manager->add_layer_to_track(1, clip, r.slot).get());
        // Minimizing sets the scale to 0.3 and parks the clip beside its layer's row. Slot 3 gives
        // x = 8.5 × (0.1 + 0.8 × 3 / 8) = 3.4 and y = 5 + 2 + 0.4 × 2 = 7.8. Slot 2 gives 2.55 and
        // 7.4.
        clip->minimize();
        EXPECT_FLOAT_EQ(clip->scale, 0.3f);
        EXPECT_FLOAT_EQ(clip->shown_scale, 0.3f);
        EXPECT_NEAR(clip->transY, 5.0 + 2.0 + r.factor * 2.0, 1e-5);
        EXPECT_NEAR(clip->transX, 8.5 * (0.1 + 0.8 * r.slot / 8.0), 1e-5);
        // The shown position equals the target at once, so nothing animates toward the parked
        // place.
        EXPECT_FLOAT_EQ(clip->shown_x, clip->transX);
        EXPECT_FLOAT_EQ(clip->shown_y, clip->transY);
    }
}

// The page's draw renders only clips that no layer plays. A played clip's texture changes only
// when its layers render it.
TEST_F(editor_test, ThePageRendersOnlyTheClipsNoLayerPlays) {
    zvt_cached_media* red = colour(255, 0, 0);
    zvt_cached_media* green = colour(0, 255, 0);
    const zvt_wptr<zvt_clip> unplayed = editor->create_clip(red);
    const zvt_wptr<zvt_clip> played = editor->create_clip(red);
    ASSERT_TRUE(manager->add_layer_for_clip(played, zvt_track::none).get());
    editor->show_live_editor_tab();
    // A new frame number, so this draw counts as a new frame.
    ++frame_counter;
    editor->draw();
    // Reads one texel at 2, 2 of the clip's output texture.
    EXPECT_EQ(texel(GLuint(unplayed->get_output_texture()), 2, 2).r, 255);

    unplayed->set_media(green);
    played->set_media(green);
    ++frame_counter;
    editor->draw();
    EXPECT_EQ(texel(GLuint(unplayed->get_output_texture()), 2, 2).g, 255);
    // Its layers render it; the page only shows what they made.
    EXPECT_EQ(texel(GLuint(played->get_output_texture()), 2, 2).r, 255);
}

TEST_F(editor_test, AnEntryWhoseClipWentIsDroppedByTheNextDraw) {
    const zvt_wptr<zvt_clip> kept = editor->create_clip(nullptr);
    // Deletes the clip directly, behind the editor's back. The list still holds a dangling entry,
    // so the count stays 2.
    delete editor->create_clip(nullptr).get();
    ASSERT_EQ(live_count(), 2u);
    editor->show_live_editor_tab();
    // Drawing the Live Editor page drops the entry whose clip is gone.
    editor->draw();
    EXPECT_EQ(editor->get_live_clips(), std::vector<zvt_wptr<zvt_clip>>{kept});
}

// The New Clip button opens a file dialog only when its value is set. Each chosen file becomes a
// live clip, and a cancel adds none.
TEST_F(editor_test, NewClipOpensEveryChosenFileAsALiveClip) {
    const wxString path = picture_clip(9, 9, 9, 9, 9, 9).get_media()->get_file_name().GetFullPath();
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer scope(answers);
    answers.choose(path);
    // A press-kind command for the button, with 0 as its fourth field, opens no dialog.
    editor->on_command(t_command{float(zvt_editor::new_clip_command), 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(answers.files.empty()) << "a press does nothing";
    // Setting the button's value opens the dialog titled "Open Media".
    editor->new_clip_button.set_value(0.0f);
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(answers.files[0].message, "Open Media");
    ASSERT_EQ(live_count(), 1u);
    ASSERT_NE(editor->get_live_clips()[0]->get_media(), nullptr);
    EXPECT_EQ(editor->get_live_clips()[0]->get_media()->get_file_name().GetFullPath(), path);

    // The next dialog is answered with a cancel, so no clip is added.
    answers.cancel_file();
    editor->new_clip_button.set_value(0.0f);
    EXPECT_EQ(live_count(), 1u);
}

// ---- tabs ----

using tabs_t = std::vector<zvt_editor::tabtype>;

// Builds a command whose fourth field is the release mouse kind. The tests below show that the
// editor acts on releases of tab commands and ignores presses.
t_command release_of(int command_id) {
    return t_command{float(command_id), 0.0f, 0.0f, float(int(zvt_mousekind::release))};
}

// The default tab order, with no keystone2 setting stored. Slot 2 is the keystone2 tab and the
// editor starts on the preload tab.
TEST_F(editor_test, TheThirdTabFollowsTheKeystone2Setting) {
    EXPECT_EQ(editor->get_tabs(),
              (tabs_t{zvt_editor::preload_tab, zvt_editor::playlist_tab, zvt_editor::keystone2_tab,
                      zvt_editor::live_editor_tab, zvt_editor::capture_tab}))
        << "the setting is absent";
    EXPECT_TRUE(editor->uses_keystone2());
    EXPECT_EQ(editor->get_current_tab_kind(), zvt_editor::preload_tab);

    // The setting is read when an editor is built, so only the editor constructed after the change
    // shows the plain keystone tab.
    store->set_bool("/windows/keystone2/", "use_keystone2", false);
    zvt_editor plain;
    EXPECT_EQ(plain.get_tabs()[2], zvt_editor::keystone_tab);
    EXPECT_FALSE(plain.uses_keystone2());
}

// A value only selects a tab. It changes neither the help text nor the clips' visibility.
TEST_F(editor_test, AValuePicksATabAndNothingElse) {
    const zvt_wptr<zvt_clip> clip = editor->create_clip(nullptr);
    const wxString help = editor->get_helptext();
    struct row {
        float value;
        int tab;
    };
    // The rows match value × 4 (five tabs, less one) cut to a whole number and held to 0 .. 4. So
    // 0.24 gives 0.96 and tab 0, 0.26 gives 1.04 and tab 1, and 7 and -0.3 end at 4 and 0.
    for (const row r : {row{0.5f, 2}, row{-0.3f, 0}, row{7.0f, 4}, row{0.24f, 0}, row{0.26f, 1}}) {
        SCOPED_TRACE(r.value);
        editor->set_value(r.value);
        EXPECT_EQ(editor->get_current_tab(), r.tab);
        EXPECT_EQ(editor->get_helptext(), help);
        EXPECT_TRUE(clip->is_visible());
    }
}

// A tab button release also changes the help text, the map's shown state and whether the clips are
// visible.
TEST_F(editor_test, ATabButtonSwitchesPageHelpMapAndClipVisibility) {
    zvt_programmablemap map;
    // The editor reaches the map through this global. It is reset at the end because the map is a
    // local.
    global_programmablemap = &map;
    const zvt_wptr<zvt_clip> clip = editor->create_clip(nullptr);

    // Tab 3 is the Live Editor: clips show and the map is hidden.
    editor->on_command(release_of(zvt_editor::first_tab_command + 3));
    EXPECT_EQ(editor->get_current_tab_kind(), zvt_editor::live_editor_tab);
    EXPECT_EQ(editor->get_helptext(), "editor - doubleclick to open file dialog");
    EXPECT_TRUE(clip->is_visible());
    EXPECT_FALSE(map.is_shown());

    // Tab 0 is the Preload page: the clips hide and the map shows.
    editor->on_command(release_of(zvt_editor::first_tab_command));
    EXPECT_EQ(editor->get_current_tab_kind(), zvt_editor::preload_tab);
    EXPECT_EQ(editor->get_helptext(), "preloads - doubleclick preloads to configure");
    EXPECT_FALSE(clip->is_visible());
    EXPECT_TRUE(map.is_shown());

    editor->on_command(release_of(zvt_editor::first_tab_command + 4));
    EXPECT_EQ(editor->get_helptext(), "capture - lock capturing at the capture progress bars");
    EXPECT_FALSE(map.is_shown()) << "leaving the Preload page hides the map";

    // No such tab, and a press: nothing changes.
    editor->on_command(release_of(zvt_editor::first_tab_command + 5));
    // A press on tab 1, with 0 as its mouse kind, is ignored, as is the release of tab 5, which
    // does not exist.
    editor->on_command(t_command{float(zvt_editor::first_tab_command + 1), 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(editor->get_current_tab_kind(), zvt_editor::capture_tab);

    // Opened media show the Live Editor page as its tab does, also from the
    // Preload page: its map goes and the clips show.
    editor->on_command(release_of(zvt_editor::first_tab_command));
    ASSERT_TRUE(map.is_shown());
    // show_live_editor_tab does what the Live Editor tab button does, including hiding the map.
    editor->show_live_editor_tab();
    EXPECT_EQ(editor->get_current_tab_kind(), zvt_editor::live_editor_tab);
    EXPECT_EQ(editor->get_helptext(), "editor - doubleclick to open file dialog");
    EXPECT_TRUE(clip->is_visible());
    EXPECT_FALSE(map.is_shown());
    global_programmablemap = nullptr;
}

// The editor and the programmable map as the canvas draws them: each a
// top-level widget of the registry's draw pass, in the space 17 units
// wide, recording where they landed for the mouse.
class editorpages_test : public editor_test {
protected:
    // The editor fills the left half of the 17-unit space, and the editor and map are registered
    // as top-level widgets, so the registry's draw pass draws both.
    void SetUp() override {
        editor_test::SetUp();
        if (HasFatalFailure())
            return;
        set_canvas_size_globals();
        editor->set_bbox(0.0f, 0.0f, 8.5f, 17.0f);
        global_programmablemap = &map;
        registry.get().add_toplevel(zvt_wptr<zvt_widget>(editor.get()));
        registry.get().add_toplevel(zvt_wptr<zvt_widget>(&map));
    }
    void TearDown() override {
        // Hit extents are cleared, and the global released, before the member map is destroyed
        // with the fixture.
        clear_hit_extents();
        global_programmablemap = nullptr;
        editor_test::TearDown();
    }
    // One canvas frame. Hit extents are cleared first, so only this pass's records answer the
    // mouse. The projection is a 17 by 17 ortho with depth testing and alpha blending.
    static void paint() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        clear_hit_extents();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 17.0, 0.0, 17.0, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        draw_widget_layer();
    }
    // The editor's half of the canvas, left to right and bottom to top.
    static std::vector<zvt_rgba> editor_pixels() {
        // Samples every second pixel of the left half, row by row from the bottom.
        std::vector<zvt_rgba> pixels;
        const int right = zvt_gltestcontext::width / 2;
        for (int y = 0; y < zvt_gltestcontext::height; y += 2)
            for (int x = 0; x < right; x += 2)
                pixels.push_back(read_pixel(x, y));
        return pixels;
    }
    // A page as it looks straight after start: picked by value, which
    // leaves the programmable map hidden.
    std::vector<zvt_rgba> page_as_started(int tab) {
        // Maps the tab to a value: with 5 tabs, tab 3 gives 3 / 4 = 0.75.
        editor->set_value(float(tab) / float(editor->get_tabs().size() - 1));
        paint();
        return editor_pixels();
    }
    void switch_by_tab_button(int tab) {
        editor->on_command(release_of(zvt_editor::first_tab_command + tab));
        paint();
    }
    // A press and release on place 1 of the trigger bank, through the
    // canvas's mouse entry.
    void click_first_place() {
        // Takes the centre of place 0's drop button. Window extents count y from the bottom, so y
        // is flipped for the mouse entry.
        t_widget_extents e;
        ASSERT_TRUE(editor->get_preload_bank().place(0).drop_button.get_window_extents(e));
        const int x = int((e.x1 + e.x2) / 2.0f);
        const int y = canvas_height - int((e.y1 + e.y2) / 2.0f);
        dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::press, x, y);
        dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::release, x, y);
    }

    zvt_programmablemap map;
};

// Every page is compared, after every pair of tab-button switches, against the image it had when
// picked by value.
TEST_F(editorpages_test, EveryPageLooksTheSameWhicheverPageWasShownBefore) {
    const std::size_t count = editor->get_tabs().size();
    std::vector<std::vector<zvt_rgba>> started;
    for (std::size_t tab = 0; tab < count; ++tab)
        started.push_back(page_as_started(int(tab)));
    const zvt_rgba magenta{255, 0, 255, 255};
    for (std::size_t before = 0; before < count; ++before)
        for (std::size_t after = 0; after < count; ++after) {
            switch_by_tab_button(int(before));
            switch_by_tab_button(int(after));
            const std::vector<zvt_rgba> shown = editor_pixels();
            // No pixel may be magenta after a switch.
            EXPECT_EQ(std::count(shown.begin(), shown.end(), magenta), 0) << before << " then " << after;
            EXPECT_TRUE(shown == started[after]) << "page " << after << " after page " << before;
        }
}

// After the Live Editor page, clicks reach place 0 of the bank again through the recorded hit
// extents.
TEST_F(editorpages_test, ThePlacesTakeClicksAgainAfterTheLiveEditor) {
    const int preload = 0;
    const int live_editor = 3;
    ASSERT_EQ(editor->get_tabs()[std::size_t(live_editor)], zvt_editor::live_editor_tab);
    switch_by_tab_button(live_editor);
    switch_by_tab_button(preload);
    click_first_place();
    EXPECT_TRUE(editor->get_preload_bank().place(0).is_open());
}

// Tab or Escape shows the map on any page: it covers only the part below
// the bank's places, in its own translucent grey.
TEST_F(editorpages_test, TheShownMapLeavesThePageVisible) {
    const int capture = 4;
    const std::vector<zvt_rgba> hidden = page_as_started(capture);
    // Shows the map over the capture page. Fewer than half the sampled pixels may change, and none
    // may turn magenta.
    map.toggle_shown();
    paint();
    const std::vector<zvt_rgba> shown = editor_pixels();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        changed += shown[i] != hidden[i] ? 1 : 0;
    EXPECT_GT(changed, 0u);
    EXPECT_LT(changed, shown.size() / 2);
    const zvt_rgba magenta{255, 0, 255, 255};
    EXPECT_EQ(std::count(shown.begin(), shown.end(), magenta), 0);
}

TEST_F(editor_test, RemoteControlPicksTabsAndTakesLoadkeystone) {
    // A bare message on the editor's address picks the last tab, capture.
    const zvt_oscmessage bare("/zvt/editor", [](osc::OutboundPacketStream&) {});
    EXPECT_TRUE(editor->receive_osc(bare.received(), ""));
    EXPECT_EQ(editor->get_current_tab_kind(), zvt_editor::capture_tab);

    // An argument of 0.5 picks tab 2, as set_value does.
    const zvt_oscmessage half("/zvt/editor", [](osc::OutboundPacketStream& s) { s << 0.5f; });
    EXPECT_TRUE(editor->receive_osc(half.received(), ""));
    EXPECT_EQ(editor->get_current_tab(), 2);

    const zvt_oscmessage tagged("/zvt/editor", [](osc::OutboundPacketStream& s) {
        s << "MSGID7"
          << "loadkeystone"
          << "/no/such/file.zvtkey";
    });
    // The leading "MSGID7" is passed as the message id. A loadkeystone command returns true even
    // for a missing file and leaves the tab alone.
    EXPECT_TRUE(editor->receive_osc(tagged.received(), "MSGID7"));
    EXPECT_EQ(editor->get_current_tab(), 2) << "a correction file is no tab value";

    // The OSC dispatch catches the argument error of a missing path.
    const zvt_oscmessage pathless("/zvt/editor", [](osc::OutboundPacketStream& s) { s << "loadkeystone"; });
    // Without a path the loadkeystone command throws out of receive_osc.
    EXPECT_ANY_THROW(editor->receive_osc(pathless.received(), ""));
}

TEST_F(editor_test, TriggerReceiversWaitHalfASecondForTheLastValue) {
    // Each of the three trigger receivers is a delayed command receiver.
    for (const char* name : {"add", "swap", "flipflop"})
        EXPECT_NE(dynamic_cast<zvt_commandreceiver_delayed*>(editor->find_child(name).get()), nullptr)
            << name;
    zvt_widget& add = *editor->find_child("add").get();
    // The value is set at 1000 ms. A tick 400 ms later leaves the value 0, and one 600 ms later
    // applies it.
    frame_time_ms = 1000;
    add.set_value(4.0f);
    frame_time_ms = 1400;
    add.tick();
    EXPECT_FLOAT_EQ(add.get_value(), 0.0f);
    frame_time_ms = 1600;
    add.tick();
    // Its own value is held to 0..1; the command carries the 4 as it came.
    EXPECT_FLOAT_EQ(add.get_value(), 1.0f);
    // The bank holds no place yet: a place number is no error, whatever it is.
    EXPECT_EQ(error_count(), 0);
}

// A left press starts the selection and a drag extends it, both measured within the event's
// extents. A move ends it.
TEST_F(editor_test, TheSelectionFollowsPressAndDragAndEndsOnAMove) {
    t_mouseevent event;
    // The extents are 200 by 200 pixels, from 100, 50 to 300, 250.
    event.extents.x1 = 100.0f;
    event.extents.y1 = 50.0f;
    event.extents.x2 = 300.0f;
    event.extents.y2 = 250.0f;
    EXPECT_FALSE(editor->has_selection_rect());

    event.kind = zvt_mousekind::press;
    event.button = zvt_mousebutton::left;
    event.x = 150;
    event.y = 100;
    editor->handle_event(&event);
    event.kind = zvt_mousekind::drag;
    event.button = zvt_mousebutton::none;
    event.x = 60;
    event.y = 20;
    editor->handle_event(&event);
    // Press at 150, 100 gives (150 - 100) / 200 = 0.25 and (100 - 50) / 200 = 0.25. Drag to 60, 20
    // gives x = -0.2, held at 0, and y = -0.15, kept as is.
    ASSERT_TRUE(editor->has_selection_rect());
    const std::array<float, 4> rect = editor->get_selection_rect();
    EXPECT_FLOAT_EQ(rect[0], 0.25f);
    EXPECT_FLOAT_EQ(rect[1], 0.25f);
    EXPECT_FLOAT_EQ(rect[2], 0.0f) << "left of the editor is its edge";
    EXPECT_FLOAT_EQ(rect[3], -0.15f) << "below it is not clamped";

    // Box 0, 0.5 .. 8.5, 10 with no strip below: 9.5 units high.
    const std::array<float, 4> units = editor->selection_rect_in_units();
    // Fractions scale by the editor's width of 8.5 and height of 9.5.
    EXPECT_FLOAT_EQ(units[0], 8.5f * 0.25f);
    EXPECT_FLOAT_EQ(units[1], 9.5f * 0.25f);
    EXPECT_FLOAT_EQ(units[2], 0.0f);
    EXPECT_FLOAT_EQ(units[3], 9.5f * -0.15f);

    event.kind = zvt_mousekind::move;
    // A move, even with the same coordinates, drops the selection.
    editor->handle_event(&event);
    EXPECT_FALSE(editor->has_selection_rect());
}

TEST_F(editor_test, EveryPageAndTheTabStripDraw) {
    editor->create_clip(nullptr);
    // Values 0, 0.25 .. 1 draw each of the five tabs in turn, each as a new frame. None may leave
    // a GL error or a logged error.
    for (float v : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        editor->set_value(v);
        ++frame_counter;
        editor->draw();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(error_count(), 0);
}

// The compression thread reports while the GUI thread redraws the Capture
// page and hands over new task lists; the view's rows stay whole.
TEST_F(editor_test, CompressionReportsFromAnotherThreadMeetTheCapturePage) {
    zvt_cached_media* first = colour(10, 20, 30);
    zvt_cached_media* second = colour(40, 50, 60);
    zvt_compressthread::task_map tasks;
    // Default entries make two tasks, one per medium.
    tasks[first];
    tasks[second];
    editor->set_compression_tasks(tasks);
    // A value of 1 shows the capture page, so each draw renders the progress view.
    editor->set_value(1.0f);
    ASSERT_EQ(editor->get_current_tab_kind(), zvt_editor::capture_tab);
    std::atomic<bool> stop{false};
    // The reporter alternates between the two media with progress 0 .. 99 of 100, while this
    // thread re-sets the tasks and draws 40 frames.
    std::thread reporter([&] {
        for (int i = 0; !stop; ++i)
            editor->update_compression_progress(i % 2 != 0 ? first : second, 100, i % 100);
    });
    for (int i = 0; i < 40; ++i) {
        editor->set_compression_tasks(tasks);
        ++frame_counter;
        editor->draw();
    }
    stop = true;
    reporter.join();
    // The final report for the first medium gives 100 of 100. The view must then hold exactly the
    // two rows, one of which reads " 100/100" and "Done".
    editor->update_compression_progress(first, 100, 100);
    const std::vector<zvt_compressionprogress::row_texts> rows = editor->get_compression_progress().texts();
    ASSERT_EQ(rows.size(), 2u);
    const auto done =
        std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.progress == " 100/100"; });
    ASSERT_NE(done, rows.end());
    EXPECT_EQ(done->status, "Done");
}

} // namespace
