/*
 * Tests that a track's layers, and the clips they play, are written to a "Track" XML element and
 * read back into another track. saved_layers fills an element through save_layers_xml, and load
 * hands one to load_xml with a new context number each time. layer_values and
 * expect_same_layer_values compare everything the layers and clips export except opacity.
 * Hand-written elements check slot choice, duplicate positions, missing clips and a full track,
 * and the last test carries the active track's layers through an OSC state datagram on the
 * loopback address onto another track.
 */
#include "control/zvt_osc.h"
#include "media/zvt_cached_media.h"
#include "widgets/t_value_animation.h"
#include "zvt_oscpeer.h"
#include "zvt_tracktest.h"

#include <netinet/in.h>
#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// The "Track" element of hand-written clips and layers: each clip's inner
// widget id, then the layers with the attributes given.
std::unique_ptr<TiXmlElement> parse_track(const std::string& children) {
    TiXmlDocument document;
    document.Parse(("<Track>" + children + "</Track>").c_str());
    // A parse error fails the test and names the children.
    EXPECT_FALSE(document.Error()) << children;
    // The root is cloned because the document, which owns its elements, ends with the function.
    return std::unique_ptr<TiXmlElement>(document.RootElement()->Clone()->ToElement());
}

// A layer's clipid attribute refers to this inner widget id.
std::string clip_xml(int id) {
    return "<Clip><InnerWidget id=\"" + std::to_string(id) + "\"/></Clip>";
}

class trackelement_test : public zvt_editortracktest {
protected:
    std::unique_ptr<TiXmlElement> saved_layers(const zvt_track& from) {
        auto element = std::make_unique<TiXmlElement>("Track");
        from.save_layers_xml(*element);
        return element;
    }
    // Each load gets the next context number, 301 first, so no two loads share one.
    void load(zvt_track& into, const TiXmlElement& element) { into.load_xml(&element, ++context); }
    // A layer counts as fading while its opacity animation runs, as a fade-in leaves it.
    static bool fading(const zvt_layer& layer) {
        return const_cast<zvt_layer&>(layer).opacity_slider.get_animation().is_running();
    }
    // Every value the layers and their clips export but the opacity, which
    // a fade-in moves; the track's own fader is not part of the element.
    static std::map<std::string, float> layer_values(const zvt_track& t) {
        std::map<std::string, float> values;
        t.collect_values("", values);
        for (auto entry = values.begin(); entry != values.end();) {
            const bool layer = entry->first.rfind("layer/", 0) == 0;
            // Keys outside layer/ and any opacity key are erased; erase returns the next iterator
            // to carry on from.
            entry = !layer || entry->first.find("opacity") != std::string::npos ? values.erase(entry)
                                                                                : std::next(entry);
        }
        return values;
    }
    // Equal within the six significant digits the element keeps.
    static void expect_same_layer_values(const zvt_track& loaded, const zvt_track& saved) {
        const std::map<std::string, float> got = layer_values(loaded);
        const std::map<std::string, float> want = layer_values(saved);
        // Both maps must hold the same keys, and each value may differ by 1e-5.
        ASSERT_EQ(got.size(), want.size());
        for (const auto& [key, value] : want) {
            ASSERT_EQ(got.count(key), 1u) << key;
            EXPECT_NEAR(got.at(key), value, 1e-5f) << key;
        }
    }

    int context = 300;
};

TEST_F(trackelement_test, LayersComeBackIntoTheirSlotsWithNewClipsAndFadeIn) {
    zvt_track& source = track(0);
    zvt_clip& first = live_picture_clip();
    zvt_clip& second = live_picture_clip();
    zvt_layer* low = source.add_layer(zvt_wptr<zvt_clip>(&first), 1).get();
    zvt_layer* high = source.add_layer(zvt_wptr<zvt_clip>(&second), 6).get();
    low->rotation_slider.set_value(0.3f);
    low->scalemode_button.set_index(zvt_layer::SCALE_ASPECT);
    high->translationx_slider.set_value(0.7f);
    high->mode_list.select(2);
    // low sits in slot 1 and high in slot 6, each with controls moved off their defaults.
    const std::unique_ptr<TiXmlElement> element = saved_layers(source);
    const TiXmlElement* child = element->FirstChildElement();
    std::string names;
    for (; child; child = child->NextSiblingElement())
        names += std::string(child->Value()) + " ";
    // Each layer is written after the clip it plays, and the Track element carries no attributes
    // of its own.
    EXPECT_EQ(names, "Clip Layer Clip Layer ");
    EXPECT_EQ(element->FirstAttribute(), nullptr);

    zvt_track& target = track(1);
    target.add_layer(zvt_wptr<zvt_clip>(&first), 3);
    const std::size_t clips_before = editor->get_live_clips().size();
    load(target, *element);

    // Loading replaces the whole track: the slot 3 layer goes, two new clips are made, and slot 6,
    // loaded last, is active.
    EXPECT_EQ(target.count_layers(), 2u) << "the slot 3 layer was replaced";
    ASSERT_NE(target.get_layer(1).get(), nullptr);
    ASSERT_NE(target.get_layer(6).get(), nullptr);
    EXPECT_EQ(target.get_active_layer_index(), 6);
    EXPECT_EQ(editor->get_live_clips().size(), clips_before + 2);
    // Both layers fade in and play clips of their own, not the source's, with media opened.
    for (int slot : {1, 6}) {
        const zvt_layer& layer = *target.get_layer(slot).get();
        EXPECT_EQ(layer.position_in_stack, slot);
        EXPECT_TRUE(fading(layer)) << slot;
        ASSERT_NE(layer.get_clip().get(), nullptr) << slot;
        EXPECT_NE(layer.get_clip().get(), source.get_layer(slot)->get_clip().get()) << "a clip of its own";
        EXPECT_NE(layer.get_clip()->get_media(), nullptr) << slot;
    }
    expect_same_layer_values(target, source);
    // Saving the loaded track writes slot 1's position as 1.
    EXPECT_STREQ(saved_layers(target)->FirstChildElement("Layer")->Attribute("positioninstack"), "1");
}

TEST_F(trackelement_test, TwoLayersOfOneClipPlayOneNewClip) {
    zvt_clip& shared = live_picture_clip();
    track(0).add_layer(zvt_wptr<zvt_clip>(&shared), 0);
    track(0).add_layer(zvt_wptr<zvt_clip>(&shared), 2);
    const std::size_t clips_before = editor->get_live_clips().size();
    load(track(1), *saved_layers(track(0)));
    // Two layers on one clip come back as two layers on one new clip, so only one clip is made.
    EXPECT_EQ(editor->get_live_clips().size(), clips_before + 1);
    ASSERT_EQ(track(1).count_layers(), 2u);
    EXPECT_EQ(track(1).get_layer(0)->get_clip().get(), track(1).get_layer(2)->get_clip().get());
    EXPECT_FALSE(fading(*track(1).get_layer(0).get())) << "slot 0 shows at once";
    EXPECT_TRUE(fading(*track(1).get_layer(2).get()));
}

TEST_F(trackelement_test, HandWrittenElements) {
    // A layer without a position takes the first free slot and shows at once.
    load(track(0), *parse_track(clip_xml(7) + "<Layer clipid=\"000007\" positioninstack=\"0\"/>" +
                                "<Layer clipid=\"000007\"/>"));
    ASSERT_EQ(track(0).count_layers(), 2u);
    // The positionless layer takes slot 1, the first free one after slot 0, and as the last loaded
    // it is active.
    EXPECT_FALSE(fading(*track(0).get_layer(1).get()));
    EXPECT_EQ(track(0).get_layer(1)->position_in_stack, 1);
    EXPECT_EQ(track(0).get_active_layer_index(), 1);

    // Two layers at one position: the later one stays, in front.
    load(track(0),
         *parse_track(clip_xml(7) +
                      "<Layer clipid=\"000007\" positioninstack=\"4\" enumerate_scalemode=\"1\"/>" +
                      "<Layer clipid=\"000007\" positioninstack=\"4\" enumerate_scalemode=\"2\"/>"));
    ASSERT_EQ(track(0).count_layers(), 1u);
    // The second layer at 4 replaces the first, leaving one layer with scale mode 2.
    EXPECT_EQ(track(0).get_layer(4)->get_scale_mode(), 2u);

    // A clip without an inner widget makes no clip; its layer plays none.
    // The clip the replaced layers played goes with them.
    load(track(0), *parse_track("<Clip/><Layer clipid=\"000000\" positioninstack=\"2\"/>"));
    // No clip stays live: the clip with id 7 went with the replaced layers, and the empty Clip
    // made none.
    EXPECT_TRUE(editor->get_live_clips().empty());
    ASSERT_EQ(track(0).count_layers(), 1u);
    EXPECT_EQ(track(0).get_layer(2)->get_clip().get(), nullptr);

    // Clips without layers are made; the track is left empty.
    load(track(0), *parse_track(clip_xml(1) + clip_xml(2)));
    EXPECT_EQ(editor->get_live_clips().size(), 2u);
    EXPECT_EQ(track(0).count_layers(), 0u);
    EXPECT_EQ(track(0).get_active_layer_index(), zvt_track::none);

    // Nine layers without positions: the ninth finds no slot.
    std::string nine = clip_xml(3);
    for (int i = 0; i < 9; ++i)
        nine += "<Layer clipid=\"000003\"/>";
    // Without positions the layers fill slots 0 to 7, so the count stops at eight.
    load(track(0), *parse_track(nine));
    EXPECT_EQ(track(0).count_layers(), 8u);
}

TEST_F(trackelement_test, AClipADisplacedLayerLetGoOfStaysWithTheLayerThatPlaysItAgain) {
    const std::string a = picture_file(200, 0, 0, 200, 0, 0);
    const std::string b = picture_file(0, 0, 200, 0, 0, 200);
    const std::string clip_a = "<Clip movie=\"" + a + "\"><InnerWidget id=\"11\"/></Clip>";
    const std::string clip_b = "<Clip movie=\"" + b + "\"><InnerWidget id=\"12\"/></Clip>";
    // clip_b's layer displaces clip_a's from slot 2, and the third, positionless layer plays clip
    // 11 again in slot 0.
    load(track(0),
         *parse_track(clip_a + "<Layer clipid=\"000011\" positioninstack=\"2\"/>" + clip_b +
                      "<Layer clipid=\"000012\" positioninstack=\"2\"/><Layer clipid=\"000011\"/>"));
    // Released clips are deleted before the checks, so the bottom clip can only be found here if
    // it became live again.
    editor->delete_released_clips();
    ASSERT_EQ(track(0).count_layers(), 2u);
    const zvt_wptr<zvt_clip> bottom = track(0).get_layer(0)->get_clip();
    const zvt_wptr<zvt_clip> top = track(0).get_layer(2)->get_clip();
    ASSERT_NE(bottom.get(), nullptr);
    ASSERT_NE(top.get(), nullptr);
    EXPECT_EQ(bottom->get_media()->get_file_name().GetFullPath().ToStdString(), a);
    EXPECT_EQ(top->get_media()->get_file_name().GetFullPath().ToStdString(), b);
    EXPECT_EQ(bottom->get_layer_count(), 1u);
    const std::vector<zvt_wptr<zvt_clip>>& live = editor->get_live_clips();
    // The bottom clip counts one layer and is in the live list once.
    EXPECT_EQ(std::count(live.begin(), live.end(), bottom), 1) << "live again, once";
}

TEST_F(trackelement_test, AMissingControlChildKeepsTheControlsValue) {
    zvt_clip& clip = live_picture_clip();
    zvt_layer* layer = track(0).add_layer(zvt_wptr<zvt_clip>(&clip), 0).get();
    layer->rotation_slider.set_value(0.3f);
    layer->scale_slider.set_value(0.6f);
    std::unique_ptr<TiXmlElement> element = saved_layers(track(0));
    TiXmlElement* saved = element->FirstChildElement("Layer");
    // With its rotation child removed, the loaded layer keeps a fresh layer's rotation while scale
    // comes back as 0.6.
    saved->RemoveChild(saved->FirstChildElement("slider_rotation"));
    load(track(1), *element);
    const zvt_layer& loaded = *track(1).get_layer(0).get();
    EXPECT_FLOAT_EQ(loaded.scale_slider.get_value(), 0.6f);
    EXPECT_FLOAT_EQ(loaded.rotation_slider.get_value(), zvt_layer().rotation_slider.get_value());
}

} // namespace

namespace {

// The active track's layers leave in the state message and come back onto
// another active track through a real exchange on 127.0.0.1.
TEST_F(trackelement_test, TheActiveTracksLayersTravelThroughTheStateMessage) {
    // The peer binds first, so the port taken for the program cannot be the
    // one the peer is given next.
    zvt_oscpeer sending;
    const int port = zvt_oscpeer::free_port();
    // The program receives on the free port and sends to the peer's port on 127.0.0.1.
    store->set_bool("/osc/", "receive", true);
    store->set_bool("/osc/", "send", true);
    store->set_int("/osc/receiving/", "port", port);
    store->set_int("/osc/receiving/", "address", int(INADDR_LOOPBACK));
    store->set_string("/osc/sending/", "address", "127.0.0.1");
    store->set_int("/osc/sending/", "port", sending.port());
    zvt_osc osc(nullptr, manager.get());
    // The test stops unless the receiver is listening within the wait.
    ASSERT_TRUE(zvt_testenv::wait_until([&] { return osc.is_listening(); }, 3000));

    ASSERT_EQ(manager->get_active_track_index(), 2);
    manager->add_layer_for_clip(zvt_wptr<zvt_clip>(&live_picture_clip()), 0);
    // Two live clips go on the active track, track 2, in slots 0 and 3, the second with scale 0.4.
    manager->add_layer_for_clip(zvt_wptr<zvt_clip>(&live_picture_clip()), 3)->scale_slider.set_value(0.4f);
    // With a state pending and the frame counter moved on, process_received sends the state
    // message, which arrives at the sending peer as one datagram.
    osc.state_pending = true;
    ++frame_counter;
    osc.process_received();
    std::string datagram;
    ASSERT_TRUE(sending.receive(datagram));

    // Track 0 is made active so the returning layers land there, not on track 2.
    manager->set_active_track(0);
    zvt_oscpeer peer;
    // A second peer sends the datagram back to the program's port, and processing waits until it
    // is queued.
    peer.send(port, datagram);
    ASSERT_TRUE(zvt_testenv::wait_until([&] { return osc.get_queued_packets() >= 1; }, 1000));
    ++frame_counter;
    osc.process_received();
    // Nothing is dropped, track 0 holds both layers with slot 3 filled, and its layer values match
    // the sender's.
    EXPECT_EQ(osc.get_dropped_messages(), 0);
    EXPECT_EQ(track(0).count_layers(), 2u);
    EXPECT_NE(track(0).get_layer(3).get(), nullptr);
    expect_same_layer_values(track(0), track(2));
    EXPECT_EQ(track(2).count_layers(), 2u) << "the sending track keeps its layers";
}

} // namespace
