/*
 * Tests a layer's TinyXML state, its per-address value collection and its OSC handling. A saved
 * layer writes its clip's element and then a Layer element holding its attributes, sliders, mode
 * list and inner widget. A load resolves clipid through the widget registry, within the load
 * context the clip was registered under. layerosc_test adds a reply session to capture what the
 * layer sends back, such as the JPEG preview.
 */
#include "control/zvt_osc.h"
#include "zvt_replysession.h"
#include "zvt_tracktest.h"

#include <oscpack/osc/OscReceivedElements.h>
#include <tinyxml.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gl/zvt_freeimage.h"

namespace {

std::string id_text(int id) {
    char text[16];
    // Zero pads the id to six digits, the form clipid uses: 42 becomes "000042".
    std::snprintf(text, sizeof text, "%.6d", id);
    return text;
}

std::string printed(const TiXmlNode& node) {
    TiXmlPrinter printer;
    // With no indent and a "\n" line break, each element prints on its own line with no leading
    // spaces, which is the form the expected strings use.
    printer.SetIndent("");
    printer.SetLineBreak("\n");
    node.Accept(&printer);
    return printer.CStr();
}

class layerstate_test : public zvt_tracktest {
protected:
    // The elements the layer writes into a parent of their own.
    std::unique_ptr<TiXmlElement> saved(const zvt_layer& layer) {
        auto parent = std::make_unique<TiXmlElement>("Track");
        // The layer writes into this detached Track element, so the tests can read its clip
        // element and its Layer element as siblings.
        layer.save_xml(parent.get());
        return parent;
    }
    static const TiXmlElement* layer_element(const TiXmlElement& parent) {
        // Returns null when the layer wrote no Layer element.
        return parent.FirstChildElement("Layer");
    }
    // A fresh layer loaded from the element, its clip id naming the clip.
    std::unique_ptr<zvt_layer> loaded(const TiXmlElement& element, zvt_clip& clip, int saved_id) {
        // Contexts start at 101 and each call takes the next one, so two loads in one test never
        // share a context.
        const int context = ++load_context;
        // Registering the clip under saved_id in this context lets the element's clipid resolve to
        // this clip during load_xml.
        global_widgetreg->register_loaded(zvt_wptr<zvt_widget>(&clip), saved_id, context);
        auto layer = std::make_unique<zvt_layer>();
        layer->load_xml(&element, context);
        return layer;
    }
    static std::unique_ptr<TiXmlElement> parse_element(const std::string& text) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        EXPECT_FALSE(document.Error()) << text;
        // The root is cloned because the local document and its elements are destroyed on return.
        // The returned pointer owns the copy.
        return std::unique_ptr<TiXmlElement>(document.RootElement()->Clone()->ToElement());
    }

    int load_context = 100;
};

TEST_F(layerstate_test, TheLayerElementIsWrittenRightAfterItsClip) {
    zvt_clip& clip = make_clip();
    zvt_layer layer;
    EXPECT_EQ(saved(layer)->FirstChild(), nullptr) << "a layer without clip writes nothing";
    layer.set_clip(zvt_wptr<zvt_clip>(&clip));
    layer.position_in_stack = 3;
    layer.scalemode_button.set_index(zvt_layer::SCALE_ASPECT);
    layer.repeatmode_button.set_index(zvt_layer::REPEAT_Y);
    // The qualified call runs zvt_widget's set_value directly, not any override that
    // chain_choice's own type may have.
    layer.chain_choice.zvt_widget::set_value(0.51f);
    layer.opacity_slider.set_value(0.25f);
    layer.scale_slider.set_low_value(0.1f);
    layer.rotation_slider.set_value(1.0f / 3.0f);
    layer.mode_list.select(2);

    const std::unique_ptr<TiXmlElement> parent = saved(layer);
    const TiXmlElement* written = layer_element(*parent);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->PreviousSibling(), parent->FirstChild()) << "the clip's element comes first";
    EXPECT_EQ(written->NextSibling(), nullptr);
    const auto inner = [](const zvt_widget& w, const char* boxes) {
        return "<InnerWidget id=\"" + id_text(w.get_id()) + "\"" + boxes + " />\n";
    };
    // The sliders grow to their active box while adjusted.
    const char* const slider_boxes = " activebboxy1=\"-2\" activebboxy2=\"4\"";
    // For example, mode_list.select(2) in a list of nine prints as (2 + 0.5) / 9 = 0.277778.
    // SCALE_ASPECT, REPEAT_Y and a chain value of 0.51 print as 1, 2 and 1.
    const std::string expected =
        "<Layer clipid=\"" + id_text(clip.get_id()) +
        "\" positioninstack=\"3\" enumerate_scalemode=\"1\" transformsetmember=\"1\" "
        "enumerate_repeatmode=\"2\">\n"
        "<slider_opacity>\n<Slider value=\"0.25\">\n" +
        inner(layer.opacity_slider, slider_boxes) +
        "</Slider>\n</slider_opacity>\n"
        "<slider_scale>\n<Slider value=\"0.54928\" loval=\"0.1\">\n" +
        inner(layer.scale_slider, slider_boxes) +
        "</Slider>\n</slider_scale>\n"
        "<slider_scaleratio>\n<Slider value=\"0.5\">\n" +
        inner(layer.scalexy_slider, slider_boxes) +
        "</Slider>\n</slider_scaleratio>\n"
        "<slider_rotation>\n<Slider value=\"0.333333\">\n" +
        inner(layer.rotation_slider, slider_boxes) +
        "</Slider>\n</slider_rotation>\n"
        "<slider_translationX>\n<Slider value=\"0.5\">\n" +
        inner(layer.translationx_slider, slider_boxes) +
        "</Slider>\n</slider_translationX>\n"
        "<slider_translationY>\n<Slider value=\"0.5\">\n" +
        inner(layer.translationy_slider, slider_boxes) +
        "</Slider>\n</slider_translationY>\n"
        // Nine modes in the shipped list; a selection is the middle of its cell.
        "<listbox_mode>\n<Listbox elements=\"9\" value=\"0.277778\">\n" +
        inner(layer.mode_list,
              " activebboxx1=\"-1\" activebboxx2=\"2\" activebboxy1=\"-1\" activebboxy2=\"4\"") +
        "</Listbox>\n</listbox_mode>\n" +
        inner(layer, " bboxx2=\"4\" bboxy2=\"3\" activebboxx2=\"4\" activebboxy2=\"3\"") + "</Layer>\n";
    // The whole printed text is compared, so the order of attributes and children, and each
    // printed value, are checked.
    EXPECT_EQ(printed(*written), expected);
}

TEST_F(layerstate_test, TheChainIsSavedAsMemberOnlyAboveAHalf) {
    zvt_clip& clip = make_clip();
    zvt_layer layer;
    layer.set_clip(zvt_wptr<zvt_clip>(&clip));
    // 0.5 writes "0" and 0.51 writes "1": only a value strictly above a half counts as a member.
    for (const auto& [value, text] : {std::pair<float, const char*>{0.5f, "0"}, {0.51f, "1"}, {0.0f, "0"}}) {
        layer.chain_choice.zvt_widget::set_value(value);
        EXPECT_STREQ(layer_element(*saved(layer))->Attribute("transformsetmember"), text) << value;
    }
}

TEST_F(layerstate_test, ASavedLayerLoadsBackIntoAFreshOne) {
    zvt_clip& clip = make_clip();
    // The layer sits in slot 6 of track(1) and already holds the clip, so the loaded copy becomes
    // that clip's second layer.
    const zvt_wptr<zvt_layer> layer = track(1).add_layer(zvt_wptr<zvt_clip>(&clip), 6);
    layer->scalemode_button.set_index(zvt_layer::SCALE_ONE_TO_ONE);
    layer->repeatmode_button.set_index(zvt_layer::REPEAT_XY);
    layer->chain_choice.zvt_widget::set_value(1.0f);
    layer->opacity_slider.set_value(0.125f);
    layer->translationx_slider.set_value(0.75f);
    layer->translationy_slider.set_value(0.2f);
    layer->scale_slider.set_value(0.9f);
    layer->scalexy_slider.set_value(0.3f);
    layer->rotation_slider.set_value(0.6f);
    layer->translationy_slider.set_high_value(0.8f);
    layer->mode_list.select(4);

    // Through a document's text, as a file or a remote state brings it.
    const std::unique_ptr<TiXmlElement> text = parse_element(printed(*layer_element(*saved(*layer))));
    // The element names the clip by the id it had when it was written.
    const std::unique_ptr<zvt_layer> copy = loaded(*text, clip, clip.get_id());
    EXPECT_EQ(copy->get_clip().get(), &clip);
    // Both the layer on the track and the loaded copy count as layers of the clip.
    EXPECT_EQ(clip.get_layer_count(), 2u);
    EXPECT_EQ(copy->position_in_stack, 6);
    EXPECT_EQ(copy->get_scale_mode(), unsigned(zvt_layer::SCALE_ONE_TO_ONE));
    EXPECT_EQ(copy->get_repeat_mode(), unsigned(zvt_layer::REPEAT_XY));
    // Only the side of the half is checked, because the chain is saved as a 0 or 1 flag, not as
    // its value.
    EXPECT_GT(copy->chain_choice.get_value(), 0.5f);
    EXPECT_EQ(copy->get_blend_mode(), 4);
    for (int id :
         {zvt_layer::SLIDER_OPACITY, zvt_layer::SLIDER_TRANSLATION_X, zvt_layer::SLIDER_TRANSLATION_Y,
          zvt_layer::SLIDER_SCALE, zvt_layer::SLIDER_SCALEXY, zvt_layer::SLIDER_ROTATION})
        EXPECT_FLOAT_EQ(copy->transform_slider(id)->get_value(), layer->transform_slider(id)->get_value())
            << id;
    // The translation Y slider's high value of 0.8 makes the same round trip as its value.
    EXPECT_FLOAT_EQ(copy->translationy_slider.get_high_value(), 0.8f);
    // Loading leaves placing to the caller: no track, no undo beyond the load.
    EXPECT_EQ(copy->get_track().get(), nullptr);
}

TEST_F(layerstate_test, WhatTheElementLacksKeepsItsValue) {
    zvt_clip& clip = make_clip();
    // The scale and repeat enumerations are out of range, opacity is given, scale is an empty
    // element, and every other child is absent.
    const std::unique_ptr<TiXmlElement> element =
        parse_element("<Layer clipid=\"000042\" enumerate_scalemode=\"-4\" enumerate_repeatmode=\"9\">"
                      "<slider_opacity><Slider value=\"0.5\"/></slider_opacity>"
                      "<slider_scale/>"
                      "</Layer>");
    const std::unique_ptr<zvt_layer> layer = loaded(*element, clip, 42);
    EXPECT_EQ(layer->get_clip().get(), &clip) << "\"000042\" names the clip saved as 42";
    EXPECT_EQ(layer->position_in_stack, zvt_track::none);
    // -4 reads as scale mode 0 and 9 as REPEAT_XY.
    EXPECT_EQ(layer->get_scale_mode(), 0u);
    EXPECT_EQ(layer->get_repeat_mode(), unsigned(zvt_layer::REPEAT_XY));
    EXPECT_FLOAT_EQ(layer->get_opacity(), 0.5f);
    // The empty slider_scale element leaves the scale factor at its default of 1.
    EXPECT_NEAR(layer->get_scale_factor(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(layer->get_translation_x(), 0.0f);
    EXPECT_EQ(layer->get_blend_mode(), 0);

    // A clip id the document did not load leaves the layer empty, and an
    // empty layer saves nothing.
    zvt_clip& other = make_clip();
    // This load registers the other clip as 43, but the element names 42, so nothing resolves and
    // the layer stays empty.
    const std::unique_ptr<zvt_layer> orphan = loaded(*element, other, 43);
    EXPECT_EQ(orphan->get_clip().get(), nullptr);
    EXPECT_EQ(saved(*orphan)->FirstChild(), nullptr);
}

TEST_F(layerstate_test, ALayerLoadedOverItsClipLetsThatClipGo) {
    zvt_clip& first = make_clip();
    zvt_clip& second = make_clip();
    zvt_layer layer;
    layer.set_clip(zvt_wptr<zvt_clip>(&first));
    const std::unique_ptr<TiXmlElement> element = parse_element("<Layer clipid=\"7\"/>");
    // The clip is registered in context 5, the same context the load uses. The unpadded "7" still
    // resolves to it.
    global_widgetreg->register_loaded(zvt_wptr<zvt_widget>(&second), 7, 5);
    layer.load_xml(element.get(), 5);
    EXPECT_EQ(layer.get_clip().get(), &second);
    // Loading over the first clip drops the layer from it, leaving that clip with no layers.
    EXPECT_EQ(first.get_layer_count(), 0u);
    EXPECT_EQ(second.get_layer_count(), 1u);
}

TEST_F(layerstate_test, ValuesAreCollectedPerTrackAndLayer) {
    zvt_track& t = track(0);
    // The track's fader is collected under the track address itself.
    t.set_fader(0.75f);
    zvt_clip& clip = make_clip();
    const zvt_wptr<zvt_layer> bottom = t.add_layer(zvt_wptr<zvt_clip>(&clip), 0);
    const zvt_wptr<zvt_layer> upper = t.add_layer(zvt_wptr<zvt_clip>(&clip), 4);
    t.add_layer(zvt_wptr<zvt_clip>(), 6);
    bottom->opacity_slider.set_value(0.25f);
    upper->repeatmode_button.set_index(zvt_layer::REPEAT_XY);
    upper->mode_list.select(5);

    std::map<std::string, float> values;
    // track(0) is collected under the prefix "/zvt/track/1/", which numbers tracks from 1.
    t.collect_values("/zvt/track/1/", values);
    EXPECT_FLOAT_EQ(values["/zvt/track/1/"], 0.75f);
    const std::vector<std::string> names{"opacity",
                                         "scale",
                                         "scalexy",
                                         "translationx",
                                         "translationy",
                                         "rotation",
                                         "mode",
                                         "enumerate_repeatmode",
                                         "enumerate_scalemode",
                                         "reset"};
    // The layers in slots 0 and 4 appear as layer/1 and layer/5: the slot plus one.
    for (const char* layer : {"/zvt/track/1/layer/1/", "/zvt/track/1/layer/5/"})
        for (const std::string& name : names)
            EXPECT_EQ(values.count(layer + name), 1u) << layer << name;
    // The layer without a clip adds nothing.
    for (const auto& entry : values)
        EXPECT_EQ(entry.first.find("/zvt/track/1/layer/7/"), std::string::npos) << entry.first;
    // A layer's clip adds its own values under the layer's clip/ sub-address.
    for (const char* name : {"keyin", "keyout", "position", "speed", "mode", "reset"})
        EXPECT_EQ(values.count(std::string("/zvt/track/1/layer/5/clip/") + name), 1u) << name;
    EXPECT_FLOAT_EQ(values["/zvt/track/1/layer/1/clip/keyout"], clip.keyout_slider.get_value());
    EXPECT_FLOAT_EQ(values["/zvt/track/1/layer/1/opacity"], 0.25f);
    EXPECT_FLOAT_EQ(values["/zvt/track/1/layer/1/scale"], bottom->scale_slider.get_value());
    // The rotation was never set, so it collects its default of 0.5.
    EXPECT_FLOAT_EQ(values["/zvt/track/1/layer/1/rotation"], 0.5f);
    EXPECT_FLOAT_EQ(values["/zvt/track/1/layer/5/mode"], upper->mode_list.get_value());
    EXPECT_FLOAT_EQ(values["/zvt/track/1/layer/5/enumerate_repeatmode"],
                    upper->repeatmode_button.get_value());
}

class layerosc_test : public layerstate_test {
protected:
    void SetUp() override {
        layerstate_test::SetUp();
        if (HasFatalFailure())
            return;
        // Each test gets a fresh reply session, and TearDown releases it before the base fixture's
        // teardown.
        replies = std::make_unique<zvt_replysession>();
    }
    void TearDown() override {
        replies.reset();
        layerstate_test::TearDown();
    }
    bool send(zvt_layer& layer, const std::function<void(osc::OutboundPacketStream&)>& arguments) {
        // The layer is given the message directly, so the address need not match where the layer
        // sits.
        const std::string request = zvt_oscmsg("/zvt/track/1/layer/1", arguments);
        osc::ReceivedPacket packet(request.data(), osc::osc_bundle_element_size_t(request.size()));
        return layer.receive_osc(osc::ReceivedMessage(packet), "");
    }

    std::unique_ptr<zvt_replysession> replies;
};

TEST_F(layerosc_test, NumbersSetTheValueAndPreviewAnswersWithThePicture) {
    zvt_layer layer;
    layer.zvt_widget::set_value(0.7f);
    // A message with no arguments sets the value to 0.
    EXPECT_TRUE(send(layer, {}));
    EXPECT_FLOAT_EQ(layer.get_value(), 0.0f);
    EXPECT_TRUE(send(layer, [](osc::OutboundPacketStream& s) { s << 0.25f; }));
    EXPECT_FLOAT_EQ(layer.get_value(), 0.25f);
    EXPECT_FALSE(send(layer, [](osc::OutboundPacketStream& s) { s << "unknown"; }));
    // Unknown strings and boolean arguments are refused.
    EXPECT_FALSE(send(layer, [](osc::OutboundPacketStream& s) { s << true; }));

    // Without a clip there is no picture to send.
    EXPECT_TRUE(send(layer, [](osc::OutboundPacketStream& s) { s << "preview"; }));
    std::string bytes;
    // With no clip, no reply arrives within 200 ms.
    EXPECT_FALSE(replies->peer.receive(bytes, 200));

    zvt_clip& clip = picture_clip(30, 200, 60, 30, 200, 60);
    layer.set_clip(zvt_wptr<zvt_clip>(&clip));
    // The frame counter advances before render_clip runs, and the preview is requested only after
    // that render.
    ++frame_counter;
    layer.render_clip();
    EXPECT_TRUE(send(layer, [](osc::OutboundPacketStream& s) { s << "preview"; }));
    ASSERT_TRUE(replies->peer.receive(bytes, 2000));
    osc::ReceivedPacket answer(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
    // The reply arrives as a bundle, and its first element is the reply message.
    osc::ReceivedMessage message(*osc::ReceivedBundle(answer).ElementsBegin());
    EXPECT_STREQ(message.AddressPattern(), "/zvt/reply");
    std::string jpeg;
    // The string argument names the layer the picture came from, and the blob holds the JPEG
    // bytes.
    for (auto arg = message.ArgumentsBegin(); arg != message.ArgumentsEnd(); ++arg) {
        if (arg->IsString()) {
            EXPECT_STREQ(arg->AsString(), "/zvt/track/1/layer/1");
        } else if (arg->IsBlob()) {
            const void* data = nullptr;
            osc::osc_bundle_element_size_t size = 0;
            arg->AsBlob(data, size);
            jpeg.assign(static_cast<const char*>(data), std::size_t(size));
        }
    }
    // The memory stream only wraps the string's bytes. It is closed after decoding, and the bitmap
    // is freed separately.
    FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(jpeg.data()), DWORD(jpeg.size()));
    FIBITMAP* picture = FreeImage_LoadFromMemory(FIF_JPEG, memory);
    FreeImage_CloseMemory(memory);
    ASSERT_NE(picture, nullptr);
    // The whole 64 x 32 picture fills its texture: nothing is cropped.
    EXPECT_EQ(FreeImage_GetWidth(picture), 128u);
    EXPECT_EQ(FreeImage_GetHeight(picture), 128u);
    RGBQUAD middle{};
    FreeImage_GetPixelColor(picture, 64, 64, &middle);
    FreeImage_Unload(picture);
    // JPEG is lossy, so each channel may differ from the clip's colour by up to 8.
    EXPECT_NEAR(middle.rgbRed, 30, 8);
    EXPECT_NEAR(middle.rgbGreen, 200, 8);
    EXPECT_NEAR(middle.rgbBlue, 60, 8);
}

} // namespace
