// Pixel grabbers: what a grab of a known output picture sends to the DMX
// device, a frame after the picture and for all grabbers at once, the grab's
// buffers and rectangle, and the "Keystone2Grabber" element.
#include "zvt_grabbertest.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using t_colours = std::array<zvt_rgba, 6>;

// Three columns, two rows: the bottom row first.
const t_colours six = {zvt_rgba{10, 20, 30, 255},    zvt_rgba{40, 50, 60, 255},
                       zvt_rgba{70, 80, 90, 255},    zvt_rgba{100, 110, 120, 255},
                       zvt_rgba{130, 140, 150, 255}, zvt_rgba{160, 170, 180, 255}};

// Every texel differs from its neighbours in each direction, so a cell read
// one texel off shows.
zvt_rgba texel_code(float u, float v) {
    // x and y are the texel's column and row in a 320 x 240 grid; the casts keep red and green
    // modulo 256, and blue mixes both so cells stay distinct where one wraps. For u = 0.5, v =
    // 0.25: x = 160, y = 60, blue = (1120 + 780) % 256 = 108.
    const int x = int(u * 320);
    const int y = int(v * 240);
    return zvt_rgba{(unsigned char)x, (unsigned char)y, (unsigned char)((x * 7 + y * 13) % 256), 255};
}

// The grab's bytes folded in order, for a grab too large to list.
unsigned long long folded(const std::vector<unsigned char>& bytes) {
    // A base-31 fold whose unsigned overflow wraps modulo 2^64; order counts, so {1, 2} folds to
    // 33 and {2, 1} to 63, and a pixel shifted by one place changes the result.
    unsigned long long sum = 0;
    for (unsigned char byte : bytes)
        sum = sum * 31 + byte;
    return sum;
}

} // namespace

// Gives the fixture's grabber list, layout, grab and universe helpers this suite's name.
class keystone2grabber_test : public zvt_grabbertest {};

TEST_F(keystone2grabber_test, ANewGrabberSamplesOnePixelAndSendsNothing) {
    // Before any lay_out the grabber has a 1 x 1 matrix and three channel bytes; the grab fills
    // them, yet with no sub-fixtures to map them onto nothing reaches the universe.
    zvt_keystone2grabber& grabber = add_grabber();
    EXPECT_EQ(grabber.get_element_type(), 5);
    EXPECT_FLOAT_EQ(grabber.fopacity, 0.8f);
    EXPECT_EQ(grabber.get_fixture().matrix_width, 1);
    EXPECT_EQ(grabber.get_channel_bytes().size(), 3u);
    make_texture([](float, float) { return zvt_rgba{255, 128, 0, 255}; });
    grab(texture);
    EXPECT_EQ(grabber.get_channel_bytes(), (std::vector<unsigned char>{255, 128, 0}));
    EXPECT_EQ(sent_universe(), "") << "no sub-fixtures";
}

TEST_F(keystone2grabber_test, ChannelsLandAtStartPlusTheirPlaceInTheFixturePlusOne) {
    make_texture([](float, float) { return zvt_rgba{255, 128, 0, 255}; });
    struct t_case {
        int start, pre, red_channel;
        // The universe keeps what earlier cases sent: no case's pre channels
        // were sent before.
    } cases[] = {{100, 1, 102}, {0, 2, 3}, {0, 0, 1}};
    for (const t_case& c : cases) {
        zvt_keystone2grabber& grabber = add_grabber();
        lay_out(grabber, 1, 1, c.pre, 0);
        grabber.dmx_start = c.start;
        grab(texture);
        const std::string universe = sent_universe();
        ASSERT_EQ(universe.size(), 512u);
        EXPECT_EQ(slot(universe, c.red_channel), 255) << c.start << " pre " << c.pre;
        EXPECT_EQ(slot(universe, c.red_channel + 1), 128);
        EXPECT_EQ(slot(universe, c.red_channel + 2), 0);
        for (int pre = 1; pre <= c.pre; ++pre)
            EXPECT_EQ(slot(universe, c.start + pre), 0) << "pre channels are skipped";
        // Only the next case's own grabber should take part in its grab; the universe itself is
        // not cleared.
        grabbers.clear();
    }
}

TEST_F(keystone2grabber_test, AStartAt510OffersThreeChannelsAndThe513thIsRefused) {
    make_texture([](float, float) { return zvt_rgba{200, 100, 50, 255}; });
    zvt_keystone2grabber& grabber = add_grabber();
    lay_out(grabber, 1, 1, 0, 0);
    // Red, green and blue ask for channels 511, 512 and 513; the first two are sent and the third
    // is reported.
    grabber.dmx_start = 510;
    grab(texture);
    EXPECT_EQ(last_error(), "Send DMX: second index out of range [ 1..512 ]");
    const std::string universe = sent_universe();
    ASSERT_EQ(universe.size(), 512u);
    EXPECT_EQ(slot(universe, 511), 200);
    EXPECT_EQ(slot(universe, 512), 100);
}

TEST_F(keystone2grabber_test, PixelsGoRowByRowFromTheBottomUp) {
    // The column is int(u * 3), held at 2 so u = 1 stays in the last column, and the row is 0
    // below v = 0.5, so six is laid out bottom row first.
    make_texture(
        [](float u, float v) { return six[std::size_t(std::min(2, int(u * 3)) + 3 * (v < 0.5f ? 0 : 1))]; });
    zvt_keystone2grabber& grabber = add_grabber();
    lay_out(grabber, 3, 2, 0, 0);
    grab(texture);
    const std::vector<unsigned char>& bytes = grabber.get_channel_bytes();
    ASSERT_EQ(bytes.size(), 18u);
    // Pixel i owns bytes 3i to 3i + 2, so the channel bytes follow six's own order.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ((zvt_rgba{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2], 255}), six[i]) << "pixel " << i;
    const std::string universe = sent_universe();
    ASSERT_EQ(universe.size(), 512u);
    // From start 0, channel n holds byte n - 1: channel 10 is byte 9, pixel 3's red, and channel
    // 12 its blue.
    EXPECT_EQ(slot(universe, 10), 100) << "pixel 3, the second row's first, at bytes 9 to 11";
    EXPECT_EQ(slot(universe, 12), 120);
}

TEST_F(keystone2grabber_test, EveryByteArrivesUnchanged) {
    // A 16 x 16 grab of cells whose red is their number; one red channel each.
    make_texture([](float u, float v) {
        // The cell in column c and row r of the 16 x 16 grid gets red 16r + c, so the 256 cells
        // carry each value 0 to 255 once.
        return zvt_rgba{(unsigned char)(int(v * 16) * 16 + int(u * 16)), 0, 0, 255};
    });
    zvt_keystone2grabber& grabber = add_grabber();
    lay_out(grabber, 16, 16, 0, 0);
    // One channel per sub-fixture makes 256 channels, which fit in the 512; three each would need
    // 768.
    for (zvt_subfixture& subfixture : grabber.get_fixture().subfixtures)
        subfixture.channels.resize(1);
    grab(texture);
    const std::string universe = sent_universe();
    ASSERT_EQ(universe.size(), 512u);
    for (int value = 0; value < 256; ++value)
        EXPECT_EQ(slot(universe, value + 1), value);
}

// The bytes below are what each grab rendered and read back on its own,
// one framebuffer per grabber, sent for this picture; the atlas must send
// the very same. The sixty whole-picture grabbers sample on texel edges,
// where a cell drawn at another window position picks the neighbour; the
// two small ones come after them, far into the atlas. Drawn layer by layer,
// as where the driver cannot pick a layer in the vertex shader, or all in
// one pass, the bytes are the same.
class keystone2grabber_paths : public zvt_grabbertest, public testing::WithParamInterface<bool> {};

TEST_P(keystone2grabber_paths, GrabbedTogetherEachGrabberSendsWhatAGrabOfItsOwnSent) {
    zvt_keystone2grabberatlas::t_options options;
    options.layer_by_layer = GetParam();
    atlas = std::make_unique<zvt_keystone2grabberatlas>(options);
    make_texture(texel_code);
    // Each of the sixty takes the whole picture at 20 x 20, so each sends 1200 bytes and all must
    // fold alike.
    for (int i = 0; i < 60; ++i)
        lay_out(add_grabber(), 20, 20, 0, 0);
    // A 4 x 3 grab of part of the picture: 12 pixels, 36 bytes.
    zvt_keystone2grabber& wide = add_grabber(0.13f, 0.21f, 0.47f, 0.58f);
    lay_out(wide, 4, 3, 0, 0);
    // A 5 x 2 grab further along: 10 pixels, 30 bytes.
    zvt_keystone2grabber& flat = add_grabber(0.6f, 0.1f, 0.93f, 0.35f);
    lay_out(flat, 5, 2, 0, 0);
    grab(texture);
    EXPECT_EQ(wide.get_channel_bytes(),
              (std::vector<unsigned char>{55, 65,  206, 82, 65,  139, 109, 65,  72,  136, 65,  5,
                                          55, 94,  71,  82, 94,  4,   109, 94,  193, 136, 94,  126,
                                          55, 124, 205, 82, 124, 138, 109, 124, 71,  136, 124, 4}));
    EXPECT_EQ(flat.get_channel_bytes(),
              (std::vector<unsigned char>{202, 39, 129, 223, 39, 20,  244, 39, 167, 9, 39, 58,  31, 39, 212,
                                          202, 69, 7,   223, 69, 154, 244, 69, 45,  9, 69, 192, 31, 69, 90}));
    // Sixty equal lists of 1200 bytes are compared through one fold each rather than listed.
    for (std::size_t i = 0; i < 60; ++i)
        EXPECT_EQ(folded(grabbers[i]->get_channel_bytes()), 14998631640524369872ull) << "grabber " << i;
}

INSTANTIATE_TEST_SUITE_P(drawn, keystone2grabber_paths, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "layer_by_layer" : "in_one_pass";
                         });

TEST_F(keystone2grabber_test, EachFrameSendsThePictureOfTheFrameBefore) {
    zvt_keystone2grabber& grabber = add_grabber();
    lay_out(grabber, 1, 1, 0, 0);
    make_texture([](float, float) { return zvt_rgba{10, 20, 30, 255}; });
    grab_frame(texture);
    EXPECT_EQ(sent_universe(), "") << "nothing read back yet";
    // make_texture below replaces texture, so the first picture's name is kept to be deleted at
    // the end.
    const GLuint first = texture;
    make_texture([](float, float) { return zvt_rgba{40, 50, 60, 255}; });
    // Each grab_frame sends what the frame before read back, so the second frame carries the first
    // picture's 10 and the third the second picture's 40.
    grab_frame(texture);
    EXPECT_EQ(slot(sent_universe(), 1), 10);
    grab_frame(texture);
    EXPECT_EQ(slot(sent_universe(), 1), 40);
    glDeleteTextures(1, &first);
}

// What a driver may refuse the atlas, each forced by what the atlas is told
// to make: it is told once, and nothing the driver did not draw is sent.
struct t_refusal {
    const char* label;
    int most_layers;
    GLenum layer_format;
    // The error text must begin with this; what follows it is not checked.
    const char* message_start;
};

class keystone2grabber_refusals : public zvt_grabbertest, public testing::WithParamInterface<t_refusal> {};

TEST_P(keystone2grabber_refusals, TheDriversRefusalIsToldOnceAndNothingIsSent) {
    zvt_keystone2grabberatlas::t_options options;
    options.most_layers = GetParam().most_layers;
    // Either 2 layers for 3 grabbers, or layers in GL_RGB9_E5, which OpenGL does not require to be
    // colour-renderable.
    options.layer_format = GetParam().layer_format;
    atlas = std::make_unique<zvt_keystone2grabberatlas>(options);
    make_texture([](float, float) { return zvt_rgba{70, 80, 90, 255}; });
    for (int i = 0; i < 3; ++i)
        lay_out(add_grabber(), 1, 1, 0, 0);
    // Five frames show that the refusal is not repeated and that no later frame sends after it.
    for (int frame = 0; frame < 5; ++frame) {
        grab_frame(texture);
        EXPECT_EQ(sent_universe(), "") << "frame " << frame;
    }
    EXPECT_EQ(errors(), 1);
    // rfind from position 0 matches only at the very start, so this checks a prefix.
    EXPECT_EQ(last_error().rfind(GetParam().message_start, 0), 0u) << last_error();
    // Each 1 x 1 grabber keeps its three bytes zeroed, as nothing was drawn to fill them.
    for (const auto& grabber : grabbers)
        EXPECT_EQ(grabber->get_channel_bytes(), (std::vector<unsigned char>(3, 0)));
}

INSTANTIATE_TEST_SUITE_P(
    forced, keystone2grabber_refusals,
    testing::Values(t_refusal{"more_grabbers_than_layers", 2, GL_RGBA8,
                              "Pixel grabbers: 3 of them have pixels, but the driver holds at most 2;"},
                    t_refusal{"layers_not_drawable", 0, GL_RGB9_E5,
                              "Pixel grabbers: the driver cannot draw into their layers"}),
    [](const testing::TestParamInfo<t_refusal>& info) { return info.param.label; });

TEST_F(keystone2grabber_test, FewerGrabbersThanTheLayersHoldAreSentAgain) {
    zvt_keystone2grabberatlas::t_options options;
    options.most_layers = 2;
    atlas = std::make_unique<zvt_keystone2grabberatlas>(options);
    make_texture([](float, float) { return zvt_rgba{70, 80, 90, 255}; });
    for (int i = 0; i < 3; ++i)
        lay_out(add_grabber(), 1, 1, 0, 0);
    // Three grabbers with pixels over two layers are refused and nothing is sent.
    grab(texture);
    EXPECT_EQ(sent_universe(), "");
    // Down to two, the next grab fits the layers, sends again and raises no second error.
    grabbers.pop_back();
    grab(texture);
    EXPECT_EQ(grabbers[0]->get_channel_bytes(), (std::vector<unsigned char>{70, 80, 90}));
    EXPECT_EQ(grabbers[1]->get_channel_bytes(), (std::vector<unsigned char>{70, 80, 90}));
    EXPECT_EQ(errors(), 1);
}

// Drawn layer by layer instead, which gives the same bytes.
TEST_F(keystone2grabber_test, AOnePassProgramThatDoesNotLinkIsToldOnceAndEachLayerIsDrawnOnItsOwn) {
    // Without this extension the one-pass program is never tried, so there is no link failure to
    // see.
    if (!GLEW_ARB_shader_viewport_layer_array)
        GTEST_SKIP() << "the driver draws layer by layer anyway";
    zvt_keystone2grabberatlas::t_options options;
    // no_such_thing is declared nowhere, so the one-pass program built from this shader fails.
    options.vertex_shader = "#version 450 compatibility\nvoid main() { gl_Position = no_such_thing; }\n";
    atlas = std::make_unique<zvt_keystone2grabberatlas>(options);
    make_texture([](float, float) { return zvt_rgba{70, 80, 90, 255}; });
    zvt_keystone2grabber& grabber = add_grabber();
    lay_out(grabber, 2, 1, 0, 0);
    // Over three frames the failure must be told once, and the layer-by-layer path must still
    // deliver the bytes a frame late.
    for (int frame = 0; frame < 3; ++frame)
        grab_frame(texture);
    EXPECT_EQ(grabber.get_channel_bytes(), (std::vector<unsigned char>{70, 80, 90, 70, 80, 90}));
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(
        last_error().rfind("Pixel grabbers: the program that draws all of them in one pass does not link", 0),
        0u)
        << last_error();
}

// A read of the sizes before would write past the new buffers or send
// stale pixels; a grabber that is gone must not be reached.
TEST_F(keystone2grabber_test, AGrabberSizedAnewOrGoneBetweenFramesGetsNothingFromTheReadBefore) {
    make_texture([](float, float) { return zvt_rgba{70, 80, 90, 255}; });
    lay_out(add_grabber(), 1, 1, 0, 0);
    zvt_keystone2grabber& kept = add_grabber();
    lay_out(kept, 1, 1, 0, 0);
    // This frame reads back both 1 x 1 grabbers at their old sizes.
    grab_frame(texture);
    // grabbers holds pointers, so kept stays valid when the first entry goes.
    grabbers.erase(grabbers.begin());
    lay_out(kept, 2, 1, 0, 0);
    grab_frame(texture);
    // The read made before the change is dropped: nothing is sent and kept's new six bytes stay
    // zeroed.
    EXPECT_EQ(sent_universe(), "");
    EXPECT_EQ(kept.get_channel_bytes(), (std::vector<unsigned char>(6, 0)));
    // The read started last frame at the new sizes arrives now with both pixels.
    grab_frame(texture);
    EXPECT_EQ(kept.get_channel_bytes(), (std::vector<unsigned char>{70, 80, 90, 70, 80, 90}));
}

TEST_F(keystone2grabber_test, OnceTheEditorShowsTheGrabItsTextureHoldsTheSentPixels) {
    make_texture(
        [](float u, float v) { return six[std::size_t(std::min(2, int(u * 3)) + 3 * (v < 0.5f ? 0 : 1))]; });
    zvt_keystone2grabber& grabber = add_grabber();
    lay_out(grabber, 3, 2, 0, 0);
    // draw makes the grab texture before any grab, as the editor showing the grab does.
    grabber.draw();
    ASSERT_NE(grabber.get_grab_texture(), 0u);
    grab(texture);
    int width = 0;
    int height = 0;
    const std::vector<unsigned char> shown =
        read_texture_pixels(grabber.get_grab_texture(), GL_RGB, width, height);
    // The texture may be larger than the 3 x 2 grab, so rows are stepped by its width.
    ASSERT_GE(width, 3);
    ASSERT_GE(height, 2);
    for (int i = 0; i < 6; ++i) {
        // Pixel i sits at row i / 3, column i % 3: pixel 4 is row 1, column 1, at byte (width + 1)
        // * 3.
        const unsigned char* p = &shown[std::size_t(((i / 3) * width + i % 3) * 3)];
        EXPECT_EQ((zvt_rgba{p[0], p[1], p[2], 255}), six[std::size_t(i)]) << "pixel " << i;
    }
}

TEST_F(keystone2grabber_test, AMatrixWithoutPixelsHoldsNothingAndSendsNothing) {
    make_texture([](float, float) { return zvt_rgba{255, 255, 255, 255}; });
    zvt_keystone2grabber& grabber = add_grabber();
    grab(texture);
    // A width of 0 gives no pixels, so the layout leaves no grab texture and no channel bytes.
    lay_out(grabber, 0, 5, 0, 0);
    EXPECT_EQ(grabber.get_grab_texture(), 0u);
    EXPECT_TRUE(grabber.get_channel_bytes().empty());
    // Five sub-fixtures added without a rebuild have no pixels behind them, so the grab sends
    // nothing.
    grabber.get_fixture().subfixtures.resize(5);
    grab(texture);
    EXPECT_EQ(sent_universe(), "");
}

TEST_F(keystone2grabber_test, AFixtureChangedWithoutARebuildNeverGrabsPastTheBuffers) {
    make_texture([](float, float) { return zvt_rgba{9, 8, 7, 255}; });
    zvt_keystone2grabber& grabber = add_grabber();
    lay_out(grabber, 2, 1, 0, 0);
    lay_out(grabber, 2, 1, 0, 0);
    // The fixture now claims 20 x 20 with 400 copies of sub-fixture 0, but without a rebuild the
    // buffers keep the 2 x 1 grab's six bytes.
    grabber.get_fixture().matrix_width = 20;
    grabber.get_fixture().matrix_height = 20;
    grabber.get_fixture().subfixtures.resize(400, grabber.get_fixture().subfixtures[0]);
    grab(texture);
    EXPECT_EQ(grabber.get_channel_bytes().size(), 6u);
    const std::string universe = sent_universe();
    ASSERT_EQ(universe.size(), 512u);
    // From start 0, channel 6 is the second pixel's blue, 7; channel 7 would belong to the third
    // sub-fixture, which has no pixel.
    EXPECT_EQ(slot(universe, 6), 7);
    EXPECT_EQ(slot(universe, 7), 0) << "sub-fixtures past the last pixel are skipped";
}

TEST_F(keystone2grabber_test, RebuildingSetsTheCornersTextureCoordinatesToTheGrabsShare) {
    zvt_keystone2grabber& grabber = add_grabber();
    lay_out(grabber, 3, 5, 0, 0);
    // 0.75 and 0.625 are the shares of the grab texture's width and height that the 3 x 5 pixels
    // fill; pivots 0 to 3 are bottom-left, top-left, bottom-right and top-right, and 45 bytes are
    // 15 pixels of three.
    EXPECT_EQ(grabber.get_pivot(0).get_texcoord(), (std::array<double, 2>{0.0, 0.0}));
    EXPECT_EQ(grabber.get_pivot(1).get_texcoord(), (std::array<double, 2>{0.0, 0.625}));
    EXPECT_EQ(grabber.get_pivot(2).get_texcoord(), (std::array<double, 2>{0.75, 0.0}));
    EXPECT_EQ(grabber.get_pivot(3).get_texcoord(), (std::array<double, 2>{0.75, 0.625}));
    EXPECT_EQ(grabber.get_channel_bytes().size(), 45u);
}

TEST_F(keystone2grabber_test, DraggingTheLeadingCornersKeepsTheRectangle) {
    zvt_keystone2grabber& grabber = add_grabber(0.2f, 0.2f, 0.6f, 0.7f);
    // Pivot 1, the top-left corner, is dragged left and up.
    grabber.get_pivot(1).transX = 0.1f;
    grabber.get_pivot(1).transY = 0.9f;
    // draw pulls pivot 0 to the new left edge and pivot 3 to the new top, so the four corners stay
    // a rectangle.
    grabber.draw();
    EXPECT_FLOAT_EQ(grabber.get_pivot(0).transX, 0.1f);
    EXPECT_FLOAT_EQ(grabber.get_pivot(0).transY, 0.2f);
    EXPECT_FLOAT_EQ(grabber.get_pivot(3).transX, 0.6f);
    EXPECT_FLOAT_EQ(grabber.get_pivot(3).transY, 0.9f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(keystone2grabber_test, ItsElementHoldsTheAttributesTheFixtureAndTheElementInOrder) {
    zvt_keystone2grabber& grabber = add_grabber(0.2f, 0.2f, 0.6f, 0.7f);
    grabber.damp_in = 3;
    grabber.damp_out = 4;
    grabber.dmx_start = 17;
    // A 2 x 1 fixture: two sub-fixtures and six channel bytes, which the loaded copy must rebuild.
    lay_out(grabber, 2, 1, 1, 1);
    TiXmlElement parent("parent");
    grabber.save_xml(&parent);
    const TiXmlElement* element = parent.FirstChildElement();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->ValueStr(), "Keystone2Grabber");
    EXPECT_EQ(std::string(element->FirstAttribute()->Name()), "damp_in");
    EXPECT_EQ(std::string(element->FirstAttribute()->Next()->Name()), "damp_out");
    EXPECT_EQ(std::string(element->LastAttribute()->Name()), "dmx_start_value");
    EXPECT_EQ(element->FirstChildElement()->ValueStr(), "ZVT_DMX_Fixture");
    EXPECT_EQ(element->FirstChildElement()->NextSiblingElement()->ValueStr(), "Keystone2Element");

    zvt_keystone2grabber loaded;
    // Loading rebuilds the buffers from the stored fixture, and saving the loaded copy gives the
    // very same text.
    loaded.load_xml(element, 0);
    EXPECT_EQ(loaded.dmx_start, 17);
    EXPECT_EQ(loaded.damp_out, 4);
    EXPECT_EQ(loaded.get_fixture().subfixtures.size(), 2u);
    EXPECT_EQ(loaded.get_channel_bytes().size(), 6u);
    EXPECT_FLOAT_EQ(loaded.get_pivot(1).transY, 0.7f);
    EXPECT_EQ(saved(loaded), saved(grabber));
}

TEST_F(keystone2grabber_test, WithoutAFixtureOnlyTheAttributesLoad) {
    TiXmlDocument document;
    // damp_out holds no number, and there is no ZVT_DMX_Fixture child.
    document.Parse("<Keystone2Grabber damp_in=\"1\" damp_out=\"x\" dmx_start_value=\"9\">"
                   "<Keystone2Element type=\"1\" fopacity=\"0.1\"/></Keystone2Grabber>");
    zvt_keystone2grabber grabber;
    grabber.damp_out = 5;
    // So damp_out keeps 5 and the Keystone2Element is skipped: fopacity and pivot 1's y stay as
    // constructed rather than taking 0.1.
    grabber.load_xml(document.RootElement(), 0);
    EXPECT_EQ(grabber.damp_in, 1);
    EXPECT_EQ(grabber.damp_out, 5);
    EXPECT_EQ(grabber.dmx_start, 9);
    EXPECT_FLOAT_EQ(grabber.fopacity, 0.8f) << "the element part stays as constructed";
    EXPECT_FLOAT_EQ(grabber.get_pivot(1).transY, 0.05f);
}

// The start channel is read into the range the grabber dialog offers, so the
// channel count of a frame's send stays far from overflowing.
TEST_F(keystone2grabber_test, AStoredStartChannelIsHeldToTheDialogsRange) {
    const struct {
        const char* text;
        int start;
    } cases[] = {{"0", 0},  {"37", 37},        {"511", 511}, {"512", 511}, {"2147483647", 511},
                 {"-1", 0}, {"-2147483648", 0}};
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse((std::string("<Keystone2Grabber dmx_start_value=\"") + c.text + "\"/>").c_str());
        zvt_keystone2grabber grabber;
        grabber.load_xml(document.RootElement(), 0);
        EXPECT_EQ(grabber.dmx_start, c.start) << c.text;
    }
}
