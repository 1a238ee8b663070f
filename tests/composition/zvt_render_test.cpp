/*
 * Checks the output render stage from wipe-mode file to finished pixels. Parsing the wipe-mode
 * file gives the mode names and the shader code the output program is built from. Each of the
 * three tracks is sampled through its mode's coordinate and colour functions, summed, and scaled
 * by the output opacity. Further checks cover the output controls and their OSC addresses,
 * previews answered to a peer, screenshots, the virtual texture the loopback source hands out,
 * output effects and the output transform. The zvt_rendertest fixture supplies the render, the
 * tracks, paint() and pixel read-back, and settings take effect in pixels only at the next paint.
 */
#include "zvt_rendertest.h"

#include "core/zvt_outputgeometry.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "control/zvt_osc.h"
#include "core/zvt_globals.h"
#include "effects/zvt_wipemodes.h"
#include "media/zvt_livecapture.h"
#include "widgets/zvt_widgetresolver.h"
#include "gl/zvt_texturepool.h"
#include "zvt_oscpeer.h"
#include "zvt_replysession.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_specialfile.h"
#include "zvt_testenv.h"

#include <osc/OscOutboundPacketStream.h>
#include <osc/OscReceivedElements.h>
#include <wx/app.h>
#include <wx/filefn.h>

#include <cmath>
#include <functional>

#include "gl/zvt_freeimage.h"

namespace {

// ---- the wipe mode file ----

struct wipefile_case {
    // Also serves as the test's name, through the generator at the end of the instantiation.
    const char* label;
    const char* text;
    std::vector<std::string> names;
    const char* code;
};

class wipefile_test : public testing::TestWithParam<wipefile_case> {};

TEST_P(wipefile_test, NamesAndCodeFollowTheLineRules) {
    zvt_wipemodes modes;
    modes.parse(GetParam().text);
    EXPECT_EQ(modes.get_names(), GetParam().names);
    EXPECT_EQ(modes.get_code(), GetParam().code);
}

// The cases below fix these line rules. The first line is always dropped, even when it would name
// a mode. A line beginning exactly with "//--" names a mode and keeps the rest verbatim, spaces
// included. Other "//" lines and empty lines are skipped. Anything else, an indented "//--"
// included, is code. CR LF counts as one line end, and code lines come out ending in LF alone.
INSTANTIATE_TEST_SUITE_P(
    lines, wipefile_test,
    testing::Values(wipefile_case{"FirstLineIsDroppedEvenAsAName", "//--first\n//--second\n", {"second"}, ""},
                    wipefile_case{"NameKeepsItsSpaces", "x\n//-- spaced \n", {" spaced "}, ""},
                    wipefile_case{"CommentsAndEmptyLinesAreSkipped",
                                  "x\n// note\n\n//--a\nvec2 f;\n",
                                  {"a"},
                                  "vec2 f;\n"},
                    wipefile_case{"IndentedNameIsCode", "x\n  //--b\n", {}, "  //--b\n"},
                    wipefile_case{"CrLfEndsOneLine", "x\r\n//--c\r\nfloat g;\r\n\r\n", {"c"}, "float g;\n"},
                    wipefile_case{"NothingButTheFirstLine", "only", {}, ""}),
    [](const testing::TestParamInfo<wipefile_case>& info) { return std::string(info.param.label); });

TEST(zvt_wipemodes_file, TheShippedFileDefinesBothFunctionsOfEveryMode) {
    zvt_wipemodes modes;
    wxString error;
    ASSERT_TRUE(modes.load(std::string(ZVT_SOURCE_DIR) + "/Resources/layer-wipe-track/wipemodes.txt", error))
        << error;
    ASSERT_GE(modes.get_names().size(), 3u);
    EXPECT_EQ(modes.get_names().front(), "mix");
    for (const std::string& name : modes.get_names()) {
        // The generated program calls both functions for every track, so each name needs a coord_
        // and a color_ definition in the shipped file.
        EXPECT_NE(modes.get_code().find("vec2 coord_" + name + "("), std::string::npos) << name;
        EXPECT_NE(modes.get_code().find(" color_" + name + "("), std::string::npos) << name;
    }
}

// ---- the output program ----

using render_test = zvt_rendertest;

// One mode, fade. Its coordinate function passes the coordinate through and its colour function
// returns the status s, so a track's colour is scaled by its status uniform alone.
const char* const fade_file = "wipe modes\n"
                              "//--fade\n"
                              "vec2 coord_fade(float s, vec2 c) { return c; }\n"
                              "float color_fade(float s, vec2 c, vec4 k) { return s; }\n";

TEST_F(render_test, TheGeneratedProgramMixesThreeTracksThroughTheirWipeModes) {
    zvt_testenv::write_file(resources.path() + "layer-wipe-track/wipemodes.txt", fade_file);
    make_widgets();
    render->compile();
    // The vertex stage only passes position, colour and three texture coordinate sets; every track
    // samples gl_TexCoord[0].
    EXPECT_EQ(render->get_vertex_text(), "void main(void)\n"
                                         "{\n"
                                         "gl_Position= gl_ModelViewProjectionMatrix * gl_Vertex;\n"
                                         "gl_FrontColor = gl_Color;\n"
                                         "gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                                         "gl_TexCoord[1] = gl_MultiTexCoord1;\n"
                                         "gl_TexCoord[2] = gl_MultiTexCoord2;\n"
                                         "} //vertexshader end\n");
    // The mode code comes first so the calls in main resolve. Then each track gets a sampler and a
    // status uniform, numbered from 0. The sum of the three colours is scaled by gl_Color.
    EXPECT_EQ(render->get_fragment_text(),
              "vec2 coord_fade(float s, vec2 c) { return c; }\n"
              "float color_fade(float s, vec2 c, vec4 k) { return s; }\n"
              "uniform sampler2D TSAMP0;\n"
              "uniform float TSTAT0;\n"
              "uniform sampler2D TSAMP1;\n"
              "uniform float TSTAT1;\n"
              "uniform sampler2D TSAMP2;\n"
              "uniform float TSTAT2;\n"
              "void main(void)\n"
              "{\n"
              "\tvec4 c0 = texture2D(TSAMP0,coord_fade(TSTAT0,gl_TexCoord[0].xy));\n"
              "\tc0 *= color_fade(TSTAT0, gl_TexCoord[0].xy,c0);\n"
              "\tvec4 c1 = texture2D(TSAMP1,coord_fade(TSTAT1,gl_TexCoord[0].xy));\n"
              "\tc1 *= color_fade(TSTAT1, gl_TexCoord[0].xy,c1);\n"
              "\tvec4 c2 = texture2D(TSAMP2,coord_fade(TSTAT2,gl_TexCoord[0].xy));\n"
              "\tc2 *= color_fade(TSTAT2, gl_TexCoord[0].xy,c2);\n"
              "\tvec4 outcol = gl_Color * (c0 + c1 + c2);\n"
              "gl_FragColor = outcol;\n"
              "}\n");
    EXPECT_EQ(errors(), 0) << last_error();
}

// Mended: a mode index past the names took no name and left the program
// unbuildable.
TEST_F(render_test, AModeIndexPastTheNamesTakesTheFirstModeAndIsReportedOnce) {
    zvt_testenv::write_file(resources.path() + "layer-wipe-track/wipemodes.txt", fade_file);
    make_widgets();
    // Four elements with the last one selected while the file names one mode: index 3 is past the
    // names. The error counts in one-based terms, "4 of 1". Compiling twice checks that the error
    // is reported only once.
    track(1).mode_list.element_count = 4;
    track(1).mode_list.select(3);
    render->compile();
    render->compile();
    EXPECT_NE(render->get_fragment_text().find("coord_fade(TSTAT1"), std::string::npos);
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(last_error().Contains("wipe mode 4 of 1")) << last_error();
}

TEST_F(render_test, WithoutTheWipeModeFileTheTracksAreStillMixedPlainly) {
    // Removing the file before the widgets are made leaves no names. Each track's colour is then
    // scaled by its status directly, and the two errors expected below are the file and the absent
    // modes.
    wxRemoveFile(resources.path() + "layer-wipe-track/wipemodes.txt");
    make_widgets();
    EXPECT_EQ(last_error(), "Wipe modes file corrupt, please re-install: No such file or directory");
    EXPECT_TRUE(render->get_wipe_mode_names().empty());
    show_colour(0, 200, 0, 0);
    paint();
    EXPECT_TRUE(zvt_near(output_pixel(0.5f, 0.5f), 200, 0, 0))
        << testing::PrintToString(output_pixel(0.5f, 0.5f));
    EXPECT_NE(render->get_fragment_text().find("\tc0 *= TSTAT0;\n"), std::string::npos);
    EXPECT_EQ(errors(), 2) << "the file and the missing modes, once";
}

TEST_F(render_test, ThreeTracksAreAddedAndScaledByTheOutputOpacity) {
    show_colour(0, 100, 0, 0);
    show_colour(1, 0, 80, 0);
    show_colour(2, 0, 0, 60);
    // Without the crossfade pair's opposite faders.
    for (int i = 0; i < 3; ++i)
        track(i).set_fader(1.0f);
    paint();
    EXPECT_TRUE(zvt_near(output_pixel(0.5f, 0.5f), 100, 80, 60))
        << testing::PrintToString(output_pixel(0.5f, 0.5f));
    render->set_value(0.5f);
    paint();
    EXPECT_FLOAT_EQ(render->slider_value_in_range(), 0.5f);
    EXPECT_TRUE(zvt_near(output_pixel(0.5f, 0.5f), 50, 40, 30))
        << testing::PrintToString(output_pixel(0.5f, 0.5f));
    // A track's fader weighs it in the plain mix.
    render->set_value(1.0f);
    // Halving track 0's fader at full opacity halves only its red, 100 → 50, and leaves the other
    // tracks alone.
    track(0).set_fader(0.5f);
    paint();
    EXPECT_TRUE(zvt_near(output_pixel(0.5f, 0.5f), 50, 80, 60))
        << testing::PrintToString(output_pixel(0.5f, 0.5f));
    EXPECT_EQ(errors(), 0) << last_error();
}

TEST_F(render_test, ATrackModeChangeRebuildsTheProgramOnceAtTheNextDraw) {
    show_colour(0, 200, 0, 0);
    // The first draw and paint build the program. A later draw with the same selection leaves it
    // current, and only a new selection marks it out of date until the next paint rebuilds it.
    track(0).draw();
    paint();
    EXPECT_FALSE(render->is_program_out_of_date());
    ASSERT_EQ(track(0).mode_list.element_count, render->get_wipe_mode_names().size());
    track(0).draw();
    EXPECT_FALSE(render->is_program_out_of_date()) << "the same selection";
    track(0).mode_list.select(1);
    track(0).draw();
    EXPECT_TRUE(render->is_program_out_of_date());
    ASSERT_EQ(render->get_wipe_mode_names()[1], "wipeleft");
    // Under wipeleft at a fader of 0.4 the left of the output shows the track and the right stays
    // black.
    track(0).set_fader(0.4f);
    paint();
    EXPECT_NE(render->get_fragment_text().find("coord_wipeleft(TSTAT0"), std::string::npos);
    EXPECT_TRUE(zvt_near(output_pixel(0.1f, 0.5f), 200, 0, 0))
        << testing::PrintToString(output_pixel(0.1f, 0.5f));
    EXPECT_TRUE(zvt_near(output_pixel(0.9f, 0.5f), 0, 0, 0))
        << testing::PrintToString(output_pixel(0.9f, 0.5f));
}

// ---- controls and receiver addresses ----

TEST_F(render_test, TheOutputTransformStartsAsTheIdentityAndFollowsTheCurves) {
    // The sliders start at identity: full opacity, scale 1, no translation or rotation, and the
    // value field starts bound to the rotation slider.
    EXPECT_FLOAT_EQ(render->slider_value_in_range(), 1.0f);
    EXPECT_NEAR(render->get_scale(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(render->get_scalexy_factor(), 1.0f);
    EXPECT_FLOAT_EQ(render->get_translation_x(), 0.0f);
    EXPECT_FLOAT_EQ(render->get_translation_y(), 0.0f);
    EXPECT_FLOAT_EQ(render->get_rotation(), 0.0f);
    EXPECT_EQ(render->get_output_effect_name(), "0-No-Effect");
    EXPECT_EQ(render->value_field.get_bound(), &render->rotation_slider);
    // The scale slider's curve runs from 0.02 at 0 to 20 at 1. Rotation spans 360 degrees, so 0.25
    // gives 90.
    render->scale_slider.zvt_widget::set_value(0.0f);
    EXPECT_FLOAT_EQ(render->get_scale(), 0.02f);
    render->scale_slider.zvt_widget::set_value(1.0f);
    EXPECT_FLOAT_EQ(render->get_scale(), 20.0f);
    render->rotation_slider.zvt_widget::set_value(0.25f);
    EXPECT_FLOAT_EQ(render->get_rotation(), 90.0f);
}

TEST_F(render_test, ControlsBindTheValueFieldAndTheEffectChoiceTracksHover) {
    // A control's id as the first command field binds the value field to its slider. Translation y
    // ranges from −1 to 1.
    render->on_command({float(zvt_render::CONTROL_TRANSLATIONY), 0.5f, 0.0f, 0.0f});
    EXPECT_EQ(render->value_field.get_bound(), &render->translationy_slider);
    double lo = 0.0;
    double hi = 0.0;
    render->translationy_slider.get_range(lo, hi);
    EXPECT_EQ(lo, -1.0);
    EXPECT_EQ(hi, 1.0);
    // Neither reset command moves the value field's binding.
    render->on_command({float(zvt_render::CONTROL_RESET), 0.0f, 0.0f, 0.0f});
    render->on_command({float(zvt_render::CONTROL_RESET), 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(render->value_field.get_bound(), &render->translationy_slider);

    // Hovering: nothing over any item, then leaving, clear the preview name.
    render->on_command({float(zvt_render::CONTROL_EFFECT), 0.0f, 0.0f, -2.0f});
    EXPECT_EQ(render->get_preview_effect_name(), "");
    render->on_command({float(zvt_render::CONTROL_EFFECT), 0.0f, 0.0f, 3.0f});
    EXPECT_EQ(render->get_preview_effect_name(), "");
    render->effect_choice.select_text("sys_jitter");
    // A fourth field of 1 applies the choice's selected text as the output effect.
    render->on_command({float(zvt_render::CONTROL_EFFECT), 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(render->get_output_effect_name(), "sys_jitter");
}

// OSC messages through the program's OSC manager, as a peer sends them.
class renderosc_test : public zvt_rendertest {
protected:
    void SetUp() override {
        zvt_rendertest::SetUp();
        if (HasFatalFailure())
            return;
        // Receiving is switched on in the store before the reply session exists, so messages sent
        // by send() are read.
        store->set_bool("/osc/", "receive", true);
        replies = std::make_unique<zvt_replysession>();
    }
    // Tears down in the reverse order of SetUp: the reply session goes before the base fixture.
    void TearDown() override {
        replies.reset();
        zvt_rendertest::TearDown();
    }
    void send(const char* address, const std::function<void(osc::OutboundPacketStream&)>& arguments) {
        const std::string bytes = zvt_oscmsg(address, arguments);
        // The packet is queued as if from a local peer on port 9000 and processed at once, so its
        // effects can be checked right after send() returns.
        global_osc->queue_packet(bytes.data(), int(bytes.size()), IpEndpointName("127.0.0.1", 9000));
        global_osc->process_received();
    }

    std::unique_ptr<zvt_replysession> replies;
};

TEST_F(renderosc_test, RenderWithANumberSetsTheOutputOpacity) {
    show_colour(0, 255, 255, 255);
    // A quarter of 255 is 63.75, read back as about 64. A message with no argument restores full
    // opacity.
    send("/zvt/render", [](osc::OutboundPacketStream& s) { s << 0.25f; });
    EXPECT_FLOAT_EQ(render->slider_value_in_range(), 0.25f);
    paint();
    EXPECT_TRUE(zvt_near(output_pixel(0.5f, 0.5f), 64, 64, 64))
        << testing::PrintToString(output_pixel(0.5f, 0.5f));
    send("/zvt/render", [](osc::OutboundPacketStream&) {});
    EXPECT_FLOAT_EQ(render->slider_value_in_range(), 1.0f);
    send("/zvt/render/opacity", [](osc::OutboundPacketStream& s) { s << 0.5f; });
    EXPECT_FLOAT_EQ(render->slider_value_in_range(), 0.5f);
    // Half the rotation slider is 180 degrees, in line with 0.25 giving 90.
    send("/zvt/render/rotation", [](osc::OutboundPacketStream& s) { s << 0.5f; });
    EXPECT_FLOAT_EQ(render->get_rotation(), 180.0f);
    EXPECT_EQ(errors(), 0) << last_error();
}

TEST_F(renderosc_test, PreviewInAnyCaseAnswersWithThePictureAndChangesNothing) {
    show_colour(0, 255, 0, 0);
    render->set_value(0.5f);
    paint();
    // The word is matched in either case. The answer is a bundle whose first element is addressed
    // /zvt/reply, and the opacity set before stays at 0.5.
    for (const char* word : {"preview", "PREVIEW"}) {
        send("/zvt/render", [&](osc::OutboundPacketStream& s) { s << word; });
        std::string bytes;
        ASSERT_TRUE(replies->peer.receive(bytes, 2000)) << word;
        osc::ReceivedPacket answer(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
        osc::ReceivedMessage message(*osc::ReceivedBundle(answer).ElementsBegin());
        EXPECT_STREQ(message.AddressPattern(), "/zvt/reply");
        EXPECT_FLOAT_EQ(render->slider_value_in_range(), 0.5f) << word;
    }
}

// A preview is a pass of its own: a paint draws none that nobody shows or
// asked for, and a peer's request still gets one of the current output.
TEST_F(renderosc_test, APaintDrawsNoPreviewUntilAPeerAsksForOne) {
    show_colour(0, 255, 0, 0);
    for (int i = 0; i < 3; ++i)
        paint();
    zvt_layer* layer = track(0).get_layer(0).get();
    ASSERT_NE(layer, nullptr);
    // In order: the render's preview, track 0's, and its first layer's.
    const auto previews = [&] {
        return std::vector<bool>{render->has_preview_texture(), track(0).has_preview_texture(),
                                 layer->has_preview_texture()};
    };
    EXPECT_EQ(previews(), (std::vector<bool>{false, false, false}));
    send("/zvt/render", [](osc::OutboundPacketStream& s) { s << "preview"; });
    std::string bytes;
    ASSERT_TRUE(replies->peer.receive(bytes, 2000));
    // The request makes only the render's preview, drawn from the red output.
    EXPECT_EQ(previews(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(zvt_near(texel(render->get_preview_texture(), 10, 10), 255, 0, 0))
        << testing::PrintToString(texel(render->get_preview_texture(), 10, 10));
    EXPECT_EQ(errors(), 0) << last_error();
}

// The JPEG a preview reply carries; empty without one.
std::string reply_jpeg(const std::string& bytes) {
    osc::ReceivedPacket answer(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
    osc::ReceivedMessage message(*osc::ReceivedBundle(answer).ElementsBegin());
    std::string jpeg;
    for (auto arg = message.ArgumentsBegin(); arg != message.ArgumentsEnd(); ++arg)
        if (arg->IsBlob()) {
            const void* data = nullptr;
            osc::osc_bundle_element_size_t size = 0;
            arg->AsBlob(data, size);
            jpeg.assign(static_cast<const char*>(data), std::size_t(size));
        }
    return jpeg;
}

// The width and height of the JPEG a preview reply carries; 0 x 0 without one.
std::pair<unsigned, unsigned> reply_picture_size(const std::string& bytes) {
    // Decodes the blob from memory. An empty or undecodable blob gives no bitmap, which is
    // returned as 0 × 0.
    std::string jpeg = reply_jpeg(bytes);
    FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(jpeg.data()), DWORD(jpeg.size()));
    FIBITMAP* picture = FreeImage_LoadFromMemory(FIF_JPEG, memory);
    FreeImage_CloseMemory(memory);
    if (!picture)
        return {0, 0};
    const std::pair<unsigned, unsigned> size{FreeImage_GetWidth(picture), FreeImage_GetHeight(picture)};
    FreeImage_Unload(picture);
    return size;
}

// A preview is cropped to the part of its texture the last paint covered,
// the size that paint was made at: a render size changed since is seen from
// the next paint on, by the preview and the picture alike.
TEST_F(renderosc_test, APreviewIsCroppedToTheRenderSizeOfTheLastPaint) {
    // The first paint is made at outputres 0. The change to 4 afterwards is seen only from the
    // second paint on.
    set_output_size(200, 150);
    store->set_int("/performance/", "outputres", 0);
    show_colour(0, 255, 0, 0);
    paint();
    store->set_int("/performance/", "outputres", 4);
    const auto preview_sizes = [&] {
        std::vector<std::pair<unsigned, unsigned>> sizes;
        for (const char* address : {"/zvt/render", "/zvt/track/1"}) {
            send(address, [](osc::OutboundPacketStream& s) { s << "preview"; });
            std::string bytes;
            EXPECT_TRUE(replies->peer.receive(bytes, 2000)) << address;
            sizes.push_back(reply_picture_size(bytes));
        }
        return sizes;
    };
    using sizes = std::vector<std::pair<unsigned, unsigned>>;
    // 256 x 256 fills its texture.
    EXPECT_EQ(preview_sizes(), (sizes{{128u, 128u}, {128u, 128u}}));
    paint();
    // 200 x 150 covers 0.78 x 0.59 of a 256 x 256 texture.
    EXPECT_EQ(preview_sizes(), (sizes{{100u, 75u}, {100u, 75u}}));
    EXPECT_EQ(errors(), 0) << last_error();
}

// A peer asking many times within one paint costs one render, read-back
// and encoding: the pictures change only with a paint.
TEST_F(renderosc_test, APreviewAskedAgainInOnePaintIsAnsweredWithoutMakingItAgain) {
    show_colour(0, 255, 0, 0);
    paint();
    const auto ask = [&] {
        send("/zvt/track/1", [](osc::OutboundPacketStream& s) { s << "preview"; });
        std::string bytes;
        EXPECT_TRUE(replies->peer.receive(bytes, 2000));
        return reply_jpeg(bytes);
    };
    // Track 0's preview texture, sampled near its corner.
    const auto preview = [&] { return texel(track(0).get_preview_texture(), 10, 10); };
    const std::string red = ask();
    ASSERT_FALSE(red.empty());
    // Setting the layer's opacity to 0 between asks changes neither the reply nor the preview
    // texture until paint() runs.
    send("/zvt/track/1/layer/1/Opacity", [](osc::OutboundPacketStream& s) { s << 0.0f; });
    EXPECT_TRUE(ask() == red) << "the picture sent first";
    EXPECT_TRUE(zvt_near(preview(), 255, 0, 0)) << testing::PrintToString(preview());
    paint();
    EXPECT_TRUE(ask() != red) << "a new picture";
    EXPECT_TRUE(zvt_near(preview(), 0, 0, 0)) << testing::PrintToString(preview());
    EXPECT_EQ(errors(), 0) << last_error();
}

TEST_F(renderosc_test, ResetActsOnlyAtAValueOfAtMostAHundredth) {
    render->translationx_slider.zvt_widget::set_value(0.9f);
    render->opacity_slider.zvt_widget::set_value(0.2f);
    // Values of 1.0 and 0.02 are both above a hundredth and leave the slider at 0.9. Only 0.01
    // resets translation, opacity and scale together.
    send("/zvt/render/reset", [](osc::OutboundPacketStream& s) { s << 1.0f; });
    EXPECT_FLOAT_EQ(render->translationx_slider.get_value(), 0.9f);
    send("/zvt/render/reset", [](osc::OutboundPacketStream& s) { s << 0.02f; });
    EXPECT_FLOAT_EQ(render->translationx_slider.get_value(), 0.9f);
    send("/zvt/render/reset", [](osc::OutboundPacketStream& s) { s << 0.01f; });
    EXPECT_FLOAT_EQ(render->get_translation_x(), 0.0f);
    EXPECT_FLOAT_EQ(render->slider_value_in_range(), 1.0f);
    EXPECT_NEAR(render->get_scale(), 1.0f, 1e-5f);
}

// ---- output drawing, virtual texture and screenshots ----

// The picture shown in the panel at the fraction u of its width, read back
// from the window, where the panel is the whole canvas: the render picture's
// proportions, 0.9 of the largest such quad above the 1.25 high band.
zvt_rgba shown_pixel(const zvt_render& render, float u) {
    // Mirrors how the panel lays out the render picture. Let q be the height over the width. When
    // q < 1 the quad takes the full width w and a height of w·q; otherwise it takes the full
    // height and a width of height / q. The quad is shrunk to 0.9, and further when it is taller
    // than the room above the 1.25 band. For a 4 × 4 box and q = 0.75, the room is 2.75, the quad
    // is 4 × 3 and the fit is 0.9 · 2.75 / 3 = 0.825, so u = 0.98 lands at x = 2 + 0.48 · 4 ·
    // 0.825 ≈ 3.58.
    const t_widget_extents& box = render.get_bbox();
    const auto [rw, rh] = zvt_outputgeometry::render_size();
    const float q = float(rh) / float(rw);
    const float w = box.x2 - box.x1;
    const float room = box.y2 - box.y1 - 1.25f;
    const float quad_width = q < 1.0f ? w : (box.y2 - box.y1) / q;
    const float quad_height = q < 1.0f ? w * q : box.y2 - box.y1;
    const float fit = 0.9f * (quad_height > room ? room / quad_height : 1.0f);
    const float x = box.x1 + w / 2.0f + (u - 0.5f) * quad_width * fit;
    const float y = box.y1 + 1.25f + room / 2.0f;
    const int px = int((x - box.x1) / w * float(zvt_gltestcontext::width));
    const int py = int((y - box.y1) / (box.y2 - box.y1) * float(zvt_gltestcontext::height));
    return zvt_gltest::read_pixel(px, py);
}

// Maps the render's bounding box onto the window and clears the window before painting, the
// mapping shown_pixel assumes.
void paint_into_window(zvt_render& render, const std::function<void()>& paint) {
    const t_widget_extents& box = render.get_bbox();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(box.x1, box.x2, box.y1, box.y2, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    paint();
}

// Colours two pixels in from each side at half height, where the pictures' left and right colours
// meet the edges.
struct jpeg_picture {
    int width = 0;
    int height = 0;
    RGBQUAD left{};
    RGBQUAD right{};
};

bool load_jpeg(const std::string& path, jpeg_picture& picture) {
    FIBITMAP* bitmap = FreeImage_Load(FIF_JPEG, path.c_str());
    if (!bitmap)
        return false;
    picture.width = int(FreeImage_GetWidth(bitmap));
    picture.height = int(FreeImage_GetHeight(bitmap));
    FreeImage_GetPixelColor(bitmap, 2, unsigned(picture.height / 2), &picture.left);
    FreeImage_GetPixelColor(bitmap, unsigned(picture.width - 3), unsigned(picture.height / 2),
                            &picture.right);
    FreeImage_Unload(bitmap);
    return true;
}

TEST_F(render_test, AScreenshotIsTheOutputAtItsSizeNamedByTheFrameCounter) {
    set_output_size(800, 600);
    show_picture(0, 255, 0, 0, 0, 0, 255);
    render->set_screenshot_folder(folder);
    render->request_screenshot("");
    // The file is named 1234 although the counter was set to 1233, so the paint advances the
    // counter before the name is taken. An empty name asks for that generated name.
    frame_counter = 1233;
    paint();
    EXPECT_FALSE(render->is_screenshot_requested());
    jpeg_picture picture;
    ASSERT_TRUE(load_jpeg(folder + "zvt_screenshot_1234.jpg", picture));
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 600);
    EXPECT_GT(picture.left.rgbRed, 230);
    EXPECT_GT(picture.right.rgbBlue, 230);

    // A given name is used as it stands, with no extension added.
    render->request_screenshot("named");
    paint();
    EXPECT_TRUE(load_jpeg(folder + "named", picture));
    EXPECT_EQ(errors(), 0) << last_error();
}

// Mended: nothing told the operator when a screenshot could not be written,
// and then only the log said so, without the reason. The failure is shown
// once the paint is over, with the system's words; failures before the box
// shows come in it together.
TEST_F(render_test, AScreenshotThatCannotBeWrittenIsToldWithTheSystemsReasonAfterThePaint) {
    // The scripted answerer collects message boxes in place of showing them. The box comes only
    // after the paint, so the test waits for it, and both failures arrive in that one box.
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering(answers);
    show_colour(0, 255, 0, 0);
    render->set_screenshot_folder(folder + "missing/folder/");
    render->request_screenshot("first.jpg");
    paint();
    EXPECT_FALSE(render->is_screenshot_requested());
    EXPECT_EQ(errors(), 1);
    const wxString missing =
        "Screenshot could not be written: " + folder + "missing/folder/first.jpg: No such file or directory";
    EXPECT_EQ(last_error(), missing);
    // The folder chosen at the first screenshot has become a file since.
    zvt_testenv::write_file(folder + "was_a_folder", "");
    render->set_screenshot_folder(folder + "was_a_folder/");
    render->request_screenshot("second.jpg");
    paint();
    EXPECT_TRUE(answers.messages.empty()) << "no box within the paint";
    EXPECT_TRUE(zvt_testenv::wait_until([&] { return !answers.messages.empty(); }));
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].caption, "Error");
    EXPECT_EQ(answers.messages[0].message, "2 of the files asked for failed:\n\n" + missing +
                                               "\n\nScreenshot could not be written: " + folder +
                                               "was_a_folder/second.jpg: Not a directory");
}

// FreeImage opened the screenshot's path itself: a named pipe there held the
// render until some reader came.
TEST_F(render_test, AScreenshotWhosePlaceHoldsNoRegularFileIsRefusedByPath) {
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering(answers);
    show_colour(0, 255, 0, 0);
    render->set_screenshot_folder(folder);
    // Tries each kind of special file at the screenshot's path. The path is refused by its kind,
    // paint() must not block on it, and each failure adds exactly one error.
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        // A failure told already is not told again.
        const std::string name = "special_" + std::to_string(int(kind)) + ".jpg";
        const std::string path = folder + name;
        const zvt_specialfile special(kind, path);
        ASSERT_TRUE(special.made()) << special.why();
        const int before = errors();
        render->request_screenshot(name);
        EXPECT_TRUE(special.returns_promptly_here([&] { paint(); }));
        EXPECT_FALSE(render->is_screenshot_requested());
        EXPECT_EQ(errors(), before + 1);
        EXPECT_EQ(last_error(), "Screenshot could not be written: " + path + " is not a regular file");
    }
    // The failures from the loop arrive together in a single box.
    EXPECT_TRUE(zvt_testenv::wait_until([&] { return !answers.messages.empty(); }));
    EXPECT_EQ(answers.messages.size(), 1u);
}

TEST_F(render_test, WhileTheVirtualMediaIsClosedScreenshotsWait) {
    show_colour(0, 255, 0, 0);
    // With the virtual media closed, no virtual texture is made and the request stays pending. The
    // paint after reopening writes the file.
    store->set_bool("/media/virtual/", "open", false);
    render->set_screenshot_folder(folder);
    render->request_screenshot("waiting.jpg");
    paint();
    EXPECT_TRUE(render->is_screenshot_requested());
    EXPECT_EQ(render->get_virtual_texture(), 0u);
    store->set_bool("/media/virtual/", "open", true);
    paint();
    EXPECT_FALSE(render->is_screenshot_requested());
    EXPECT_TRUE(wxFileExists(folder + "waiting.jpg"));
}

// Mended: with a render size other than the output window's, the shown
// picture, the virtual texture and the screenshot were the output window's
// part of the render picture.
TEST_F(render_test, ARenderSizeOtherThanTheOutputWindowIsShownAndSavedWhole) {
    // A loopback source is kept open and viewed by a clip for the whole test.
    zvt_livecapture loopback;
    ASSERT_TRUE(loopback.open(zvt_livecapture::loopback_name));
    zvt_clip viewer;
    viewer.set_media(&loopback);
    set_output_size(200, 150);
    store->set_int("/performance/", "outputres", 1);
    // Red but for a green strip at the right edge.
    show_picture(0, 255, 0, 0, 0, 255, 0, 100, 50, 0.9f);
    render->set_screenshot_folder(folder);
    render->request_screenshot("whole.jpg");
    paint_into_window(*render, [&] { paint(); });
    EXPECT_TRUE(zvt_near(output_pixel(0.99f, 0.5f), 0, 255, 0)) << "the track fills the render picture";
    EXPECT_TRUE(zvt_near(shown_pixel(*render, 0.98f), 0, 255, 0, 8))
        << testing::PrintToString(shown_pixel(*render, 0.98f));
    EXPECT_TRUE(zvt_near(shown_pixel(*render, 0.05f), 255, 0, 0, 8))
        << testing::PrintToString(shown_pixel(*render, 0.05f));
    // Near the edge the picture is filtered with the transparent border
    // beyond it, which the layer lets through.
    EXPECT_TRUE(zvt_near(texel(render->get_virtual_texture(), 636, 240), 0, 255, 0, 8))
        << testing::PrintToString(texel(render->get_virtual_texture(), 636, 240));
    EXPECT_TRUE(zvt_near(texel(render->get_virtual_texture(), 3, 240), 255, 0, 0));
    jpeg_picture picture;
    ASSERT_TRUE(load_jpeg(folder + "whole.jpg", picture));
    // The saved picture is 512 × 512, not the 200 × 150 output window, and its right edge keeps
    // the green strip.
    EXPECT_EQ(picture.width, 512);
    EXPECT_EQ(picture.height, 512);
    EXPECT_GT(picture.right.rgbGreen, 200);
    EXPECT_LT(picture.right.rgbRed, 60);
}

TEST_F(render_test, TheLoopbackSourceHandsOutThePreviousPaintsOutput) {
    zvt_livecapture loopback;
    ASSERT_TRUE(loopback.open(zvt_livecapture::loopback_name));
    zvt_clip viewer;
    viewer.set_media(&loopback);
    GLuint texture = 0;
    // Before any paint the loopback hands out the pool's black texture. Afterwards it hands out
    // the render's virtual texture itself.
    loopback.loadFrameIntoTexture(texture, zvt_wptr<zvt_widget>());
    EXPECT_EQ(texture, zvt_texturepool::black_texture()) << "before the first paint";
    show_colour(0, 40, 160, 220);
    paint();
    loopback.loadFrameIntoTexture(texture, zvt_wptr<zvt_widget>());
    EXPECT_EQ(texture, render->get_virtual_texture());
    // Sampled near two corners and in the middle, so the whole texture carries the painted colour.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{320, 240}, std::pair{634, 474}})
        EXPECT_TRUE(zvt_near(texel(texture, x, y), 40, 160, 220))
            << testing::PrintToString(texel(texture, x, y));
    EXPECT_EQ(errors(), 0) << last_error();
}

TEST_F(render_test, TheOutputEffectAppliesWithItsParametersReachedByAddress) {
    write_amount_effect();
    show_colour(0, 200, 100, 0);
    // The choice is applied only by the command that follows. The effect at its default amount
    // turns 200, 100, 0 into 128, 128, 128.
    render->effect_choice.select_text("Amount");
    render->on_command({float(zvt_render::CONTROL_EFFECT), 0.0f, 0.0f, 1.0f});
    ASSERT_EQ(render->get_output_effect_name(), "Amount");
    paint();
    EXPECT_TRUE(zvt_near(output_pixel(0.5f, 0.5f), 128, 128, 128))
        << testing::PrintToString(output_pixel(0.5f, 0.5f));

    Singleton<zvt_widgetresolver>::scoped resolver;
    // Parameter addresses count from 1: param/1 is parameter 0, and param/2 resolves to nothing
    // because the effect has one parameter.
    zvt_widget* amount = resolver->resolve("/zvt/render/effect/1/param/1").get();
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount, render->get_effect_parameter(0).get());
    EXPECT_EQ(resolver->resolve("/zvt/render/effect/1/param/2").get(), nullptr);
    amount->set_value(1.0f);
    paint();
    EXPECT_TRUE(zvt_near(output_pixel(0.5f, 0.5f), 55, 155, 255))
        << testing::PrintToString(output_pixel(0.5f, 0.5f));
    EXPECT_EQ(errors(), 0) << last_error();
}

// Mended: the failure value of an effect pass became the output texture, so
// the output went blank.
TEST_F(render_test, AnOutputEffectThatCannotBeUsedLeavesTheMixedPicture) {
    show_colour(0, 0, 0, 200);
    render->effect_choice.select_text("sys_jitter");
    render->on_command({float(zvt_render::CONTROL_EFFECT), 0.0f, 0.0f, 1.0f});
    ASSERT_EQ(render->get_output_effect_name(), "sys_jitter");
    // Deleting the pack and rescanning makes the chosen effect unusable. The paint then keeps the
    // mixed blue and reports an error naming the effect.
    ASSERT_TRUE(wxRemoveFile(resources.path() + "effects/sys_jitter.fxpack"));
    effects->scan_effects();
    paint();
    EXPECT_TRUE(zvt_near(output_pixel(0.5f, 0.5f), 0, 0, 200))
        << testing::PrintToString(output_pixel(0.5f, 0.5f));
    EXPECT_GE(errors(), 1);
    EXPECT_TRUE(last_error().Contains("sys_jitter")) << last_error();
}

TEST_F(render_test, TheOutputTransformMovesAndScalesThePicture) {
    show_colour(0, 255, 255, 255);
    // Half the size: the corners of the render picture turn black.
    render->scale_slider.zvt_widget::set_value(float(std::pow(0.025, 0.2)));
    paint();
    EXPECT_TRUE(zvt_near(output_pixel(0.5f, 0.5f), 255, 255, 255));
    EXPECT_TRUE(zvt_near(output_pixel(0.1f, 0.1f), 0, 0, 0));
    // Full size again, moved right by a quarter of the output.
    render->reset_transform();
    // On the −1 to 1 range shown for the y slider, 0.625 is 0.25, a quarter of the output. The
    // left edge turns black and the right stays white.
    render->translationx_slider.zvt_widget::set_value(0.625f);
    paint();
    EXPECT_TRUE(zvt_near(output_pixel(0.1f, 0.5f), 0, 0, 0));
    EXPECT_TRUE(zvt_near(output_pixel(0.9f, 0.5f), 255, 255, 255));
}

} // namespace
