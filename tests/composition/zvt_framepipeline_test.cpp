#include "zvt_oscmessage.h"
#include "zvt_rendertest.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include "composition/zvt_framepipeline.h"
#include "composition/zvt_layer.h"
#include "composition/zvt_track.h"
#include "core/zvt_globals.h"
#include "core/zvt_outputgeometry.h"
#include "gl/zvt_glhelpers.h"
#include "gl/zvt_texturepool.h"
#include "media/zvt_livecapture.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Red, green and blue exactly; alpha is what the additive mix leaves.
testing::AssertionResult frame_rgb(const zvt_rgba& pixel, const zvt_rgba& expected) {
    if (pixel.r == expected.r && pixel.g == expected.g && pixel.b == expected.b)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(pixel);
}

class framepipeline_test : public zvt_rendertest {
public:
    // What the cases of the picture table set up with.
    using zvt_rendertest::show_colour;
    using zvt_rendertest::track;

    zvt_framepipeline& pipeline() { return *services.pipeline; }
    // A frame as the program renders it, without any widget drawn.
    void render_frame() {
        ++frame_counter;
        pipeline().render_frame(*render);
    }
    std::vector<unsigned char> output_bytes() {
        int width = 0;
        int height = 0;
        return read_texture_pixels(pipeline().get_output_texture(), GL_BGR, width, height);
    }
    // A layer above the bottom one playing a picture of one colour.
    zvt_layer& add_colour_layer(int index, int slot, zvt_rgba colour) {
        const std::string path =
            folder + "layer" + std::to_string(index) + "_" + std::to_string(slot) + ".png";
        EXPECT_TRUE(zvt_testpicture(64, 48, colour).save(path));
        clips.push_back(std::make_unique<zvt_clip>());
        EXPECT_TRUE(clips.back()->open_media_file(path)) << path;
        return *track(index).add_layer(zvt_wptr<zvt_clip>(clips.back().get()), slot).get();
    }
    // A layer above the bottom one, in the layer's first blend mode, playing
    // a text description: its picture stays transparent until a title is
    // written into it.
    void add_text_layer(int index, int slot) {
        const std::string path = folder + "title.zvttext";
        zvt_testenv::write_file(path, "<ZentravisText><Text/></ZentravisText>");
        clips.push_back(std::make_unique<zvt_clip>());
        EXPECT_TRUE(clips.back()->open_media_file(path)) << path;
        track(index).add_layer(zvt_wptr<zvt_clip>(clips.back().get()), slot);
    }

protected:
    // Sends the selection to the list as a peer's "Mode" message would.
    static void send_mode(zvt_listbox& list, int index) {
        const float before = list.get_value();
        list.select(index);
        const float value = list.get_value();
        list.zvt_widget::set_value(before);
        const zvt_oscmessage message("/mode",
                                     [value](osc::OutboundPacketStream& stream) { stream << value; });
        list.receive_osc(message.received(), "");
    }

public:
    // The output effect that turns the picture to its negative by the amount.
    void use_amount_effect(float amount) {
        write_amount_effect();
        render->effect_choice.select_text("Amount");
        render->on_command({float(zvt_render::CONTROL_EFFECT), 0.0f, 0.0f, 1.0f});
        ASSERT_EQ(render->get_output_effect_name(), "Amount");
        render->get_effect_parameter(0)->set_value(amount);
    }
};

struct frame_case {
    const char* label;
    std::function<void(framepipeline_test&)> set_up;
    zvt_rgba centre;
};

class framepipeline_picture_test : public framepipeline_test,
                                   public testing::WithParamInterface<frame_case> {};

// The widget's paint and the pipeline on its own draw the same bytes, and
// where blending is exact, the colour the shows's parts make.
TEST_P(framepipeline_picture_test, ThePipelineAloneDrawsWhatTheWidgetPaintDraws) {
    const frame_case& c = GetParam();
    c.set_up(*this);
    paint();
    const std::vector<unsigned char> widget_path = output_bytes();
    render_frame();
    const std::vector<unsigned char> pipeline_path = output_bytes();
    ASSERT_FALSE(widget_path.empty());
    EXPECT_TRUE(widget_path == pipeline_path);
    EXPECT_NE(render->get_output_texture(), 0u);
    EXPECT_TRUE(frame_rgb(output_pixel(0.5f, 0.5f), c.centre));
    EXPECT_EQ(pipeline().get_failure_count(), 0);
    EXPECT_EQ(errors(), 0) << last_error();
}

INSTANTIATE_TEST_SUITE_P(
    frames, framepipeline_picture_test,
    testing::Values(frame_case{"TrackOfTwoLayers",
                               [](framepipeline_test& t) {
                                   t.show_colour(0, 255, 0, 0);
                                   t.add_colour_layer(0, 1, {0, 0, 255, 255});
                               },
                               {0, 0, 255, 255}},
                    frame_case{"TrackOfTwoLayersAdded",
                               [](framepipeline_test& t) {
                                   t.show_colour(0, 200, 0, 0);
                                   t.add_colour_layer(0, 1, {0, 0, 255, 255}).mode_list.select(1);
                               },
                               {200, 0, 255, 255}},
                    frame_case{"TextClipOverAPicture",
                               [](framepipeline_test& t) {
                                   t.show_colour(0, 255, 0, 0);
                                   t.add_text_layer(0, 1);
                               },
                               {255, 0, 0, 255}},
                    frame_case{"MixOfTwoTracks",
                               [](framepipeline_test& t) {
                                   t.show_colour(0, 100, 0, 0);
                                   t.show_colour(1, 0, 80, 0);
                                   t.track(0).set_fader(1.0f);
                                   t.track(1).set_fader(1.0f);
                               },
                               {100, 80, 0, 255}},
                    frame_case{"OutputEffect",
                               [](framepipeline_test& t) {
                                   t.show_colour(0, 200, 100, 0);
                                   t.use_amount_effect(1.0f);
                               },
                               {55, 155, 255, 255}}),
    [](const testing::TestParamInfo<frame_case>& info) { return std::string(info.param.label); });

TEST_F(framepipeline_test, AFrameReadsItsContextOnceAndTimesItsStages) {
    set_output_size(320, 240);
    show_colour(0, 10, 20, 30);
    frame_counter = 41;
    render_frame();
    const zvt_framecontext& context = pipeline().get_context();
    EXPECT_EQ(context.frame_number, 42);
    const auto [rw, rh] = zvt_outputgeometry::render_size();
    EXPECT_EQ(context.render_width, rw);
    EXPECT_EQ(context.render_height, rh);
    const auto [s, t] = zvt_outputgeometry::render_texcoords();
    EXPECT_DOUBLE_EQ(context.s, s);
    EXPECT_DOUBLE_EQ(context.t, t);
    EXPECT_TRUE(context.loopback_open);
    using stage = zvt_framepipeline::t_stage;
    for (stage ran : {stage::program, stage::clips, stage::tracks, stage::mix})
        EXPECT_GT(pipeline().get_stage_ms(ran), 0.0) << zvt_framepipeline::stage_name(ran);
    EXPECT_EQ(pipeline().get_stage_ms(stage::loopback), 0.0) << "no clip shows the loopback";
    EXPECT_EQ(pipeline().get_stage_ms(stage::screenshot), 0.0) << "none asked for";
    zvt_livecapture loopback;
    ASSERT_TRUE(loopback.open(zvt_livecapture::loopback_name));
    zvt_clip viewer;
    viewer.set_media(&loopback);
    render_frame();
    EXPECT_GT(pipeline().get_stage_ms(stage::loopback), 0.0);
    store->set_bool("/media/virtual/", "open", false);
    render_frame();
    EXPECT_FALSE(pipeline().get_context().loopback_open);
    EXPECT_EQ(pipeline().get_stage_ms(stage::loopback), 0.0);
}

// The copy is a pass of its own every paint, so it is made only while a
// clip shows the loopback source.
TEST_F(framepipeline_test, TheLoopbackCopyIsMadeOnlyWhileAClipShowsIt) {
    using stage = zvt_framepipeline::t_stage;
    zvt_livecapture loopback;
    ASSERT_TRUE(loopback.open(zvt_livecapture::loopback_name));
    const auto shown = [&] {
        GLuint texture = 0;
        loopback.loadFrameIntoTexture(texture, zvt_wptr<zvt_widget>());
        return texture;
    };
    show_colour(0, 40, 160, 220);
    render_frame();
    EXPECT_EQ(pipeline().get_stage_ms(stage::loopback), 0.0);
    EXPECT_EQ(pipeline().get_virtual_texture(), 0u);
    zvt_clip viewer;
    viewer.set_media(&loopback);
    EXPECT_EQ(shown(), zvt_texturepool::black_texture()) << "no copy made yet";
    render_frame();
    EXPECT_GT(pipeline().get_stage_ms(stage::loopback), 0.0);
    ASSERT_NE(pipeline().get_virtual_texture(), 0u);
    EXPECT_EQ(shown(), pipeline().get_virtual_texture());
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{320, 240}, std::pair{634, 474}})
        EXPECT_TRUE(zvt_near(texel(shown(), x, y), 40, 160, 220))
            << testing::PrintToString(texel(shown(), x, y));
    viewer.set_media(nullptr);
    render_frame();
    EXPECT_EQ(pipeline().get_stage_ms(stage::loopback), 0.0);
    EXPECT_EQ(shown(), zvt_texturepool::black_texture()) << "no old picture for the next one";
    EXPECT_EQ(pipeline().get_failure_count(), 0);
    EXPECT_EQ(errors(), 0) << last_error();
}

// A clip that starts to show the loopback renders before the paint's copy,
// and still gets the last paint's output, as when the copy was made every
// paint.
TEST_F(framepipeline_test, AClipThatStartsToShowTheLoopbackGetsTheLastOutput) {
    zvt_livecapture loopback;
    ASSERT_TRUE(loopback.open(zvt_livecapture::loopback_name));
    show_colour(0, 40, 160, 220);
    render_frame();
    ASSERT_EQ(pipeline().get_virtual_texture(), 0u);
    show_colour(0, 200, 0, 0);
    clips.push_back(std::make_unique<zvt_clip>());
    zvt_clip& viewer = *clips.back();
    viewer.set_media(&loopback);
    ASSERT_NE(track(1).add_layer(zvt_wptr<zvt_clip>(&viewer), 0).get(), nullptr);
    render_frame();
    const zvt_rgba seen = texel(GLuint(viewer.get_output_texture()), 10, 10);
    EXPECT_TRUE(zvt_near(seen, 40, 160, 220)) << testing::PrintToString(seen);
    viewer.set_media(nullptr);
    EXPECT_EQ(errors(), 0) << last_error();
}

// Two textures take turns, so the last output stays whole while the next is drawn.
TEST_F(framepipeline_test, TheOutputTexturesAreKeptAndTakeTurns) {
    show_colour(0, 255, 0, 0);
    render_frame();
    const GLuint first = pipeline().get_output_texture();
    render_frame();
    const GLuint second = pipeline().get_output_texture();
    render_frame();
    EXPECT_NE(first, second);
    EXPECT_EQ(pipeline().get_output_texture(), first);
    EXPECT_TRUE(frame_rgb(texel(second, 1, 1), zvt_rgba{255, 0, 0, 255}));
}

// The output effect draws into the pipeline's other output texture, not
// into one of the pool's; the mixed picture stays beneath it.
TEST_F(framepipeline_test, TheOutputEffectDrawsIntoTheOtherOutputTexture) {
    show_colour(0, 200, 100, 0);
    render_frame();
    const GLuint first = pipeline().get_output_texture();
    render_frame();
    const GLuint second = pipeline().get_output_texture();
    use_amount_effect(1.0f);
    for (int frame = 0; frame < 3; ++frame) {
        render_frame();
        const GLuint shown = pipeline().get_output_texture();
        ASSERT_TRUE(shown == first || shown == second);
        EXPECT_TRUE(frame_rgb(texel(shown, 1, 1), zvt_rgba{55, 155, 255, 255}));
        EXPECT_TRUE(frame_rgb(texel(shown == first ? second : first, 1, 1), zvt_rgba{200, 100, 0, 255}));
    }
    EXPECT_EQ(pipeline().get_failure_count(), 0);
}

// The second mode has no functions: a program that uses it cannot be built.
const char* const breakable_modes = "wipe modes\n"
                                    "//--plain\n"
                                    "vec2 coord_plain(float s, vec2 c) { return c; }\n"
                                    "float color_plain(float s, vec2 c, vec4 k) { return 1.0; }\n"
                                    "//--missing\n";

TEST_F(framepipeline_test, AFailingStageIsReportedOnceCountedAndTheOutputKeepsItsLastPicture) {
    zvt_testenv::write_file(resources.path() + "layer-wipe-track/wipemodes.txt", breakable_modes);
    make_widgets();
    show_colour(0, 0, 200, 0);
    track(0).set_fader(1.0f);
    track(0).mode_list.element_count = unsigned(render->get_wipe_mode_names().size());
    render_frame();
    ASSERT_TRUE(frame_rgb(output_pixel(0.5f, 0.5f), zvt_rgba{0, 200, 0, 255}));
    ASSERT_EQ(errors(), 0) << last_error();
    show_colour(0, 0, 0, 200);
    track(0).mode_list.select(1);
    render_frame();
    render_frame();
    EXPECT_TRUE(frame_rgb(output_pixel(0.5f, 0.5f), zvt_rgba{0, 200, 0, 255})) << "the last good picture";
    EXPECT_EQ(pipeline().get_failure_count(), 3) << "the build, and the mix of both frames";
    EXPECT_TRUE(last_error().StartsWith("Output mix: no output program")) << last_error();
    EXPECT_EQ(errors(), 3) << "the link report, the build and the mix, once";
    track(0).mode_list.select(0);
    render_frame();
    EXPECT_TRUE(frame_rgb(output_pixel(0.5f, 0.5f), zvt_rgba{0, 0, 200, 255}));
    EXPECT_EQ(pipeline().get_failure_count(), 3);
}

// A peer may send a mode many times between two paints; the program it
// changes is built once, at the frame, for the last mode sent.
TEST_F(framepipeline_test, ModesSentManyTimesInOnePaintBuildEachProgramOnce) {
    show_colour(0, 200, 0, 0);
    zvt_layer& top = add_colour_layer(0, 1, {0, 0, 255, 255});
    track(0).set_fader(0.4f);
    // The track's list learns the number of wipe modes when the program draws it.
    track(0).mode_list.element_count = unsigned(render->get_wipe_mode_names().size());
    ASSERT_EQ(render->get_wipe_mode_names()[1], "wipeleft");
    render_frame();
    render_frame();
    ASSERT_EQ(pipeline().get_programs_built(), 0);
    for (int i = 0; i < 100; ++i) {
        send_mode(top.mode_list, i % 3);
        send_mode(track(0).mode_list, i % 2 == 0 ? 1 : 0);
    }
    send_mode(top.mode_list, 1);
    send_mode(track(0).mode_list, 1);
    render_frame();
    EXPECT_EQ(pipeline().get_programs_built(), 2) << "the track's program and the output program";
    EXPECT_EQ(top.get_blend_mode(), 1);
    EXPECT_NE(render->get_fragment_text().find("coord_wipeleft(TSTAT0"), std::string::npos);
    // Added layers (200, 0, 255), shown left of the wipe only.
    EXPECT_TRUE(frame_rgb(output_pixel(0.1f, 0.5f), zvt_rgba{200, 0, 255, 255}));
    EXPECT_TRUE(frame_rgb(output_pixel(0.9f, 0.5f), zvt_rgba{0, 0, 0, 255}));
    render_frame();
    EXPECT_EQ(pipeline().get_programs_built(), 0);
    EXPECT_EQ(errors(), 0) << last_error();
}

// A picture shown without effects is sampled by its track as it is stored,
// with no copy; the output is what the plain effect's copy of it gave, byte
// for byte, around and beyond layers scaled down, moved and turned.
TEST_F(framepipeline_test, APlainPictureIsShownAsItsCopyWasWithoutTheCopy) {
    set_output_size(320, 240);
    write_pack("Same.fxpack",
               "uniform sampler2D zvt_tex_plus_0_zvt;\n"
               "void main() { gl_FragColor = texture2D(zvt_tex_plus_0_zvt, gl_TexCoord[0].st); }\n");
    effects->scan_effects();
    show_picture(0, 255, 0, 0, 0, 255, 0, 40, 24);
    zvt_layer& bottom = *track(0).get_layer(0).get();
    bottom.scale_slider.set_value(0.631f); // half the size
    zvt_layer& top = add_colour_layer(0, 1, {0, 0, 255, 255});
    top.scale_slider.set_value(0.7248f); // a quarter
    top.rotation_slider.set_value(0.6f);
    top.translationy_slider.set_value(0.4f);
    top.opacity_slider.set_value(0.5f);
    render_frame();
    const std::vector<unsigned char> direct = output_bytes();
    std::vector<GLuint> stored;
    for (zvt_layer* layer : {&bottom, &top})
        stored.push_back(GLuint(layer->get_clip()->get_output_texture()));
    for (zvt_layer* layer : {&bottom, &top}) {
        layer->get_clip()->effect_names.Clear();
        layer->get_clip()->effect_names.Add("Same");
    }
    render_frame();
    EXPECT_TRUE(direct == output_bytes());
    for (zvt_layer* layer : {&bottom, &top})
        EXPECT_EQ(std::count(stored.begin(), stored.end(), GLuint(layer->get_clip()->get_output_texture())),
                  0)
            << "a pass made the copy";
    // Half the blue layer over: the red and green halves, their edges drawn
    // out to the left and below, and the black beyond the stored picture to
    // the right and above (where the blue one shows black too).
    const struct {
        float u, v;
        zvt_rgba colour;
    } places[] = {{0.02f, 0.5f, {128, 0, 128, 255}},
                  {0.35f, 0.5f, {128, 0, 128, 255}},
                  {0.65f, 0.5f, {0, 128, 128, 255}},
                  {0.98f, 0.5f, {0, 0, 0, 255}},
                  {0.5f, 0.98f, {0, 0, 0, 255}}};
    for (const auto& place : places)
        EXPECT_TRUE(frame_rgb(output_pixel(place.u, place.v), place.colour)) << place.u << ", " << place.v;
    EXPECT_EQ(pipeline().get_failure_count(), 0);
    EXPECT_EQ(errors(), 0) << last_error();
}

// A track without layers is black in the mix without a pass drawing it; a
// show without layers composes nothing at all.
TEST_F(framepipeline_test, EmptyTracksAreNotComposed) {
    for (int i = 0; i < zvt_trackmanager::track_count; ++i)
        track(i).set_fader(1.0f);
    render_frame();
    EXPECT_EQ(pipeline().get_tracks_composed(), 0);
    EXPECT_TRUE(frame_rgb(output_pixel(0.5f, 0.5f), {0, 0, 0, 255}));
    show_colour(1, 0, 90, 0);
    render_frame();
    EXPECT_EQ(pipeline().get_tracks_composed(), 1);
    EXPECT_EQ(track(0).get_texture(), zvt_texturepool::black_texture());
    for (const auto& [u, v] : {std::pair{0.5f, 0.5f}, {0.01f, 0.01f}, {0.99f, 0.99f}})
        EXPECT_TRUE(frame_rgb(output_pixel(u, v), {0, 90, 0, 255})) << u << ", " << v;
    track(1).clear_layers();
    render_frame();
    EXPECT_EQ(pipeline().get_tracks_composed(), 0);
    EXPECT_TRUE(frame_rgb(output_pixel(0.5f, 0.5f), {0, 0, 0, 255}));
    EXPECT_EQ(pipeline().get_programs_built(), 0) << "no program for no layers";
    EXPECT_EQ(pipeline().get_failure_count(), 0);
    EXPECT_EQ(errors(), 0) << last_error();
}

} // namespace
