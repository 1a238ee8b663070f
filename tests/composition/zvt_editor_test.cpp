// The editor's live clips: creating, duplicating, raising and releasing
// them, deletion at the next draw, the parking places of minimized clips,
// and the Live Editor page with its "New Clip .." button.
#include "composition/zvt_editor.h"

#include "media/zvt_cached_media.h"

#include "zvt_logcapture.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tracktest.h"

#include <wx/filename.h>

namespace {

class editor_test : public zvt_tracktest {
protected:
    void SetUp() override {
        zvt_tracktest::SetUp();
        if (HasFatalFailure())
            return;
        editor = std::make_unique<zvt_editor>();
        editor->set_bbox(0.0f, 0.5f, 8.5f, 10.0f);
        global_editor = editor.get();
    }
    void TearDown() override {
        // Layers let their clips go to the editor while the tracks end.
        global_trackmanager = nullptr;
        manager.reset();
        global_editor = nullptr;
        editor.reset();
        zvt_tracktest::TearDown();
    }
    // The media of a fixture clip showing one colour.
    zvt_cached_media* colour(unsigned char r, unsigned char g, unsigned char b) {
        return picture_clip(r, g, b, r, g, b, 16, 16).get_media();
    }
    std::size_t live_count() const { return editor->get_live_clips().size(); }

    std::unique_ptr<zvt_editor> editor;
};

TEST_F(editor_test, NewClipsStandAtTheirPlaceOnTopAndDuplicatesKeepTheirOwnBox) {
    zvt_cached_media* red = colour(255, 0, 0);
    const zvt_wptr<zvt_clip> first = editor->create_clip(nullptr);
    const zvt_wptr<zvt_clip> source = editor->create_clip(red);
    EXPECT_EQ(first->get_media(), nullptr);
    EXPECT_EQ(source->get_media(), red);
    for (const zvt_clip* clip : {first.get(), source.get()}) {
        EXPECT_FLOAT_EQ(clip->transX, 0.7f);
        EXPECT_FLOAT_EQ(clip->transY, 1.5f);
        EXPECT_FLOAT_EQ(clip->shown_x, 0.7f);
        EXPECT_FLOAT_EQ(clip->shown_y, 1.5f);
        EXPECT_FLOAT_EQ(clip->scale, 1.0f);
    }

    source->set_bbox(0.0f, 0.0f, 6.0f, 5.0f);
    source->place_at(3.0f, 4.0f);
    source->speed_slider.set_value(0.7f);
    source->effect_names.Add("0-No-Effect");
    const zvt_wptr<zvt_clip> copy = editor->duplicate_clip(source);
    ASSERT_EQ(live_count(), 3u);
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
    EXPECT_ANY_THROW(editor->duplicate_clip(zvt_wptr<zvt_clip>()));
    EXPECT_EQ(live_count(), 3u);
    EXPECT_EQ(registry.get().slot_count(), slots_in_use);
}

TEST_F(editor_test, ReleasedClipsGoAtTheNextDrawAndOnlyOnce) {
    const zvt_wptr<zvt_clip> a = editor->create_clip(nullptr);
    const zvt_wptr<zvt_clip> b = editor->create_clip(nullptr);
    const zvt_wptr<zvt_clip> c = editor->create_clip(nullptr);

    editor->raise_clip(a);
    EXPECT_EQ(editor->get_live_clips(), (std::vector<zvt_wptr<zvt_clip>>{b, c, a}));
    zvt_clip& stranger = make_clip();
    editor->raise_clip(zvt_wptr<zvt_clip>(&stranger));
    EXPECT_EQ(live_count(), 3u);

    EXPECT_TRUE(editor->release_clip(c));
    {
        zvt_logcapture log(false, wxLOG_Debug);
        EXPECT_FALSE(editor->release_clip(c));
        EXPECT_FALSE(editor->release_clip(zvt_wptr<zvt_clip>(&stranger)));
        EXPECT_NE(log.text().Find("remove non-existent clip?!"), wxNOT_FOUND) << log.text();
    }
    EXPECT_EQ(editor->get_live_clips(), (std::vector<zvt_wptr<zvt_clip>>{b, a}));
    EXPECT_EQ(editor->get_released_count(), 1u);
    EXPECT_NE(c.get(), nullptr) << "alive until the next draw";
    editor->draw();
    EXPECT_EQ(c.get(), nullptr);
    EXPECT_EQ(editor->get_released_count(), 0u);
    EXPECT_ANY_THROW(editor->release_clip(zvt_wptr<zvt_clip>()));
}

TEST_F(editor_test, TheEditorsEndDeletesItsClipsUnderTheLayersThatPlayThem) {
    const zvt_wptr<zvt_clip> clip = editor->create_clip(nullptr);
    const zvt_wptr<zvt_layer> layer = manager->add_layer_for_clip(clip, zvt_track::none);
    ASSERT_TRUE(layer.get());
    editor.reset();
    EXPECT_EQ(global_editor, nullptr);
    EXPECT_EQ(clip.get(), nullptr);
    EXPECT_EQ(layer->get_clip().get(), nullptr);
    manager->clear_active_track();
    EXPECT_EQ(layer.get(), nullptr);
}

TEST_F(editor_test, ClipsWithoutALayerParkInAStaggeredGridOfFifteen) {
    std::vector<std::pair<double, double>> places;
    for (int i = 0; i < 16; ++i)
        places.push_back(editor->place_clip_beside_layer(zvt_wptr<zvt_layer>(), zvt_wptr<zvt_track>()));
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
    manager->set_bbox(8.5f, 5.0f, 11.0f, 11.0f);
    manager->get_track(1)->set_bbox(8.5f, 7.0f, 11.0f, 9.0f);
    struct row {
        int slot;
        double factor;
    };
    for (const row r : {row{3, 0.4}, row{2, 0.2}}) {
        SCOPED_TRACE(r.slot);
        const zvt_wptr<zvt_clip> clip = editor->create_clip(colour(0, 0, 255));
        ASSERT_TRUE(manager->add_layer_to_track(1, clip, r.slot).get());
        clip->minimize();
        EXPECT_FLOAT_EQ(clip->scale, 0.3f);
        EXPECT_FLOAT_EQ(clip->shown_scale, 0.3f);
        EXPECT_NEAR(clip->transY, 5.0 + 2.0 + r.factor * 2.0, 1e-5);
        EXPECT_NEAR(clip->transX, 8.5 * (0.1 + 0.8 * r.slot / 8.0), 1e-5);
        EXPECT_FLOAT_EQ(clip->shown_x, clip->transX);
        EXPECT_FLOAT_EQ(clip->shown_y, clip->transY);
    }
}

TEST_F(editor_test, ThePageRendersOnlyTheClipsNoLayerPlays) {
    zvt_cached_media* red = colour(255, 0, 0);
    zvt_cached_media* green = colour(0, 255, 0);
    const zvt_wptr<zvt_clip> unplayed = editor->create_clip(red);
    const zvt_wptr<zvt_clip> played = editor->create_clip(red);
    ASSERT_TRUE(manager->add_layer_for_clip(played, zvt_track::none).get());
    ++frame_counter;
    editor->draw();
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
    delete editor->create_clip(nullptr).get();
    ASSERT_EQ(live_count(), 2u);
    editor->draw();
    EXPECT_EQ(editor->get_live_clips(), std::vector<zvt_wptr<zvt_clip>>{kept});
}

TEST_F(editor_test, NewClipOpensEveryChosenFileAsALiveClip) {
    const wxString path = picture_clip(9, 9, 9, 9, 9, 9).get_media()->get_file_name().GetFullPath();
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer scope(answers);
    answers.choose(path);
    editor->on_command(t_command{float(zvt_editor::new_clip_command), 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(answers.files.empty()) << "a press does nothing";
    editor->new_clip_button.set_value(0.0f);
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(answers.files[0].message, "Open Media");
    ASSERT_EQ(live_count(), 1u);
    ASSERT_NE(editor->get_live_clips()[0]->get_media(), nullptr);
    EXPECT_EQ(editor->get_live_clips()[0]->get_media()->get_file_name().GetFullPath(), path);

    answers.cancel_file();
    editor->new_clip_button.set_value(0.0f);
    EXPECT_EQ(live_count(), 1u);
}

} // namespace
