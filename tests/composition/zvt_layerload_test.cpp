#include "zvt_oscmessage.h"
#include "zvt_tracktest.h"

#include <string>

namespace {

class layerload_test : public zvt_editortracktest {
protected:
    // A layer on the first track playing a live picture clip.
    void SetUp() override {
        zvt_editortracktest::SetUp();
        if (HasFatalFailure())
            return;
        first_clip = &live_picture_clip();
        layer = track(0).add_layer(zvt_wptr<zvt_clip>(first_clip), 0).get();
        store->set_int("/windows/misc/", "repeatmode", 2);
    }
    bool send(const zvt_oscmessage::t_arguments& arguments) {
        const zvt_oscmessage message("/zvt/track/1/layer/1", arguments);
        return layer->receive_osc(message.received(), "");
    }

    zvt_clip* first_clip = nullptr;
    zvt_layer* layer = nullptr;
};

TEST_F(layerload_test, APathPlaysANewClipOfThatMedia) {
    const std::string path = picture_file(0, 200, 0, 0, 200, 0);
    EXPECT_TRUE(send([&](auto& s) { s << "load" << path.c_str(); }));
    zvt_clip* loaded = layer->get_clip().get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, first_clip);
    ASSERT_NE(loaded->get_media(), nullptr);
    EXPECT_EQ(editor->get_live_clips().back().get(), loaded);
    EXPECT_EQ(editor->get_released_count(), 1u) << "the old clip, played by no layer any more";
    EXPECT_EQ(layer->get_repeat_mode(), 2u);

    EXPECT_TRUE(send([&](auto& s) { s << "load" << (folder + "missing.png").c_str(); }));
    ASSERT_NE(layer->get_clip().get(), nullptr) << "a clip even when the media does not open";
    EXPECT_EQ(layer->get_clip()->get_media(), nullptr);
}

TEST_F(layerload_test, APlaceNumberPlaysACopyOfThatPlacesClip) {
    zvt_preloadclip& place = editor->get_preload_bank().place(2).clip;
    place.set_media(live_picture_clip().get_media());
    EXPECT_TRUE(send([](auto& s) { s << "load" << 3; }));
    zvt_clip* loaded = layer->get_clip().get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, &place) << "a copy plays";
    EXPECT_EQ(loaded->get_media(), place.get_media());
    EXPECT_EQ(editor->get_live_clips().back().get(), loaded);
    EXPECT_TRUE(send([](auto& s) { s << "load" << 3.7f; }));
    EXPECT_EQ(layer->get_clip()->get_media(), place.get_media()) << "the place's number is the whole part";
}

TEST_F(layerload_test, AnythingButAPlaceOrAPathLeavesTheLayerEmpty) {
    const struct {
        const char* name;
        zvt_oscmessage::t_arguments arguments;
    } cases[] = {
        {"place 0", [](auto& s) { s << "load" << 0.0f; }},
        {"place 76", [](auto& s) { s << "load" << 76; }},
        {"far past the places", [](auto& s) { s << "load" << 3e9f; }},
        {"no argument", [](auto& s) { s << "load"; }},
        {"a blob", [](auto& s) { s << "load" << osc::Blob("x", 1); }},
    };
    for (const auto& c : cases) {
        layer->set_clip(zvt_wptr<zvt_clip>(&live_picture_clip()));
        const std::size_t clips = editor->get_live_clips().size();
        EXPECT_TRUE(send(c.arguments)) << c.name;
        EXPECT_EQ(layer->get_clip().get(), nullptr) << c.name;
        EXPECT_EQ(editor->get_live_clips().size(), clips - 1)
            << c.name << ": the old clip released, no new one";
    }
    EXPECT_FALSE(send([](auto& s) { s << "unload"; }));
}

} // namespace
