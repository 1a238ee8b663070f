/*
 * Tests the layer's "load" OSC command: a path string gives the layer a new live clip of that
 * file, a number gives it a copy of that preload-bank place's clip, and any other argument empties
 * the layer. The fixture gives the first track one layer playing a live picture clip and stores
 * repeat mode 2, so each test starts from a playing layer. The last test sends the load as a real
 * UDP datagram and checks that the questions it raises take their default answers and go to the
 * log, not to the screen.
 */
#include "control/zvt_osc.h"
#include "core/zvt_questions.h"
#include "media/zvt_cached_media.h"
#include "zvt_logcapture.h"
#include "zvt_oscmessage.h"
#include "zvt_oscpeer.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tracktest.h"

#include <netinet/in.h>
#include <wx/filefn.h>

#include <string>

namespace {

class layerload_test : public zvt_editortracktest {
protected:
    // A layer on the first track playing a live picture clip.
    void SetUp() override {
        zvt_editortracktest::SetUp();
        // A fatal failure in the base SetUp can leave the editor or tracks unusable, so nothing
        // more is built on them.
        if (HasFatalFailure())
            return;
        first_clip = &live_picture_clip();
        layer = track(0).add_layer(zvt_wptr<zvt_clip>(first_clip), 0).get();
        // The first test expects a layer that has just loaded to report repeat mode 2.
        store->set_int("/windows/misc/", "repeatmode", 2);
    }
    bool send(const zvt_oscmessage::t_arguments& arguments) {
        const zvt_oscmessage message("/zvt/track/1/layer/1", arguments);
        // The address numbers the track and layer from 1, so it names track(0)'s first layer. The
        // result tells whether the layer accepted the command.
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
    // Once the layer loads a new clip, no layer plays the fixture's clip, and that clip is the one
    // release.
    EXPECT_EQ(editor->get_released_count(), 1u) << "the old clip, played by no layer any more";
    EXPECT_EQ(layer->get_repeat_mode(), 2u);

    // A path that does not open is still accepted. The layer gets a clip whose media is null
    // rather than an empty slot.
    EXPECT_TRUE(send([&](auto& s) { s << "load" << (folder + "missing.png").c_str(); }));
    ASSERT_NE(layer->get_clip().get(), nullptr) << "a clip even when the media does not open";
    EXPECT_EQ(layer->get_clip()->get_media(), nullptr);
}

TEST_F(layerload_test, APlaceNumberPlaysACopyOfThatPlacesClip) {
    // The message counts places from 1 and the bank counts them from 0, so "load 3" picks
    // place(2).
    zvt_preloadclip& place = editor->get_preload_bank().place(2).clip;
    place.set_media(live_picture_clip().get_media());
    EXPECT_TRUE(send([](auto& s) { s << "load" << 3; }));
    zvt_clip* loaded = layer->get_clip().get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, &place) << "a copy plays";
    EXPECT_EQ(loaded->get_media(), place.get_media());
    EXPECT_EQ(editor->get_live_clips().back().get(), loaded);
    // 3.7 keeps only its whole part, 3, and so picks place(2) again.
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
        // Each case first gives the layer a fresh live clip, so the live-clip count taken next
        // includes that clip.
        layer->set_clip(zvt_wptr<zvt_clip>(&live_picture_clip()));
        const std::size_t clips = editor->get_live_clips().size();
        EXPECT_TRUE(send(c.arguments)) << c.name;
        EXPECT_EQ(layer->get_clip().get(), nullptr) << c.name;
        // One less than before means that case's clip was released and no new clip was made.
        EXPECT_EQ(editor->get_live_clips().size(), clips - 1)
            << c.name << ": the old clip released, no new one";
    }
    // A command the layer does not know is refused. Bad "load" arguments above are accepted and
    // only empty the layer.
    EXPECT_FALSE(send([](auto& s) { s << "unload"; }));
}

// A peer loads a picture sequence through a real datagram on 127.0.0.1:
// the questions of that load (is it a sequence, import its frames?) take
// their default answers and are reported; none reaches the screen.
TEST_F(layerload_test, ARemoteLoadAsksNobodyAndReportsTheDefaultAnswers) {
    store->set_bool("/stability/", "verbose", true);
    // Past the first run, with an import longer than the time given, the
    // import is a question too.
    store->set_int("/stability/", "runcount", 3);
    // A time limit of 0 makes any import longer than the time given, so the compression import
    // becomes a second question.
    store->set_int("/compression/", "maxtime", 0);
    // Three files named run_001 to run_003 form a numbered sequence, which the later checks expect
    // to load as three frames.
    for (const char* name : {"run_001.png", "run_002.png", "run_003.png"})
        ASSERT_TRUE(wxRenameFile(picture_file(0, 0, 200, 0, 0, 200), folder + name));
    const int port = zvt_oscpeer::free_port();
    store->set_bool("/osc/", "receive", true);
    store->set_int("/osc/receiving/", "port", port);
    store->set_int("/osc/receiving/", "address", int(INADDR_LOOPBACK));
    zvt_osc osc(nullptr, manager.get());
    // The test waits up to 3000 ms for the receiver's socket to listen before sending.
    ASSERT_TRUE(zvt_testenv::wait_until([&] { return osc.is_listening(); }, 3000));
    zvt_scriptedanswerer screen;
    // While this object lives, questions go to the scripted answerer, so its empty message and
    // dialog lists show that nothing reached the screen.
    zvt_questions::scoped_answerer at_the_screen(screen);

    const std::string path = folder + "run_001.png";
    zvt_oscpeer peer;
    peer.send(port, zvt_oscpacket([&](auto& s) {
                  s << osc::BeginMessage("/zvt/track/1/layer/1") << "load" << path.c_str() << osc::EndMessage;
              }));
    // The datagram is received asynchronously, so the test waits up to 1000 ms for it to be
    // queued. process_received then handles it on this thread.
    ASSERT_TRUE(zvt_testenv::wait_until([&] { return osc.get_queued_packets() >= 1; }, 1000));
    // The capture starts only after the packet is queued, so the two lines it holds come from
    // processing the load.
    zvt_logcapture log(true);
    osc.process_received();

    EXPECT_TRUE(screen.messages.empty());
    EXPECT_TRUE(screen.dialogs.empty());
    ASSERT_NE(layer->get_clip().get(), nullptr);
    const zvt_cached_media* loaded = layer->get_clip()->get_media();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->get_type(), zvt_mediakind::picture_folder) << "a sequence, the question's default";
    EXPECT_EQ(loaded->get_frame_count(), 3u);
    ASSERT_EQ(log.lines().size(), 2u) << log.text();
    EXPECT_EQ(log.lines()[0], "Answered for a remote request without asking: Image Sequence detected: Image "
                              "sequence of 3 images found. (run_XXX.png)\nDo You want to import this as a "
                              "sequence? - Yes");
    EXPECT_EQ(log.lines()[1], "Answered for a remote request without asking: Compress To Hardware - Import");
    // The default "Import" answer leaves the media as a task on the cache's compress thread. The
    // test removes that task before the fixture is torn down.
    cache->get_compressthread().remove_task(const_cast<zvt_cached_media*>(loaded));
}

} // namespace
