#include "zvt_logcapture.h"
#include "zvt_testpicture.h"
#include "zvt_tracktest.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using compose_test = zvt_tracktest;

bool near(const zvt_rgba& pixel, int r, int g, int b) {
    return std::abs(pixel.r - r) <= 2 && std::abs(pixel.g - g) <= 2 && std::abs(pixel.b - b) <= 2 &&
           pixel.a == 255;
}

TEST_F(compose_test, TheFragmentShaderDeclaresAndBlendsTheFilledSlotsOnly) {
    // Modes of their own: the bundle's first and last are one statement.
    write_modes("modes\n"
                "BUFCOL = mix(BUFCOL, LAYCOL, OPACITY * LAYCOL.a);//first\n"
                "BUFCOL = mix(BUFCOL, vec4(LAYCOL.rgb, 1.0), OPACITY);//last\n");
    make_manager();
    zvt_track& t = track(0);
    compose(t);
    EXPECT_EQ(t.get_fragment_source(), "\n"
                                       "void main()\n"
                                       "{\n"
                                       "\tvec4 c = vec4(0.0,0.0,0.0,1.0);\n"
                                       "\tgl_FragColor = c;\n"
                                       "}\n"
                                       "\n");
    EXPECT_TRUE(near(track_pixel(t, 0.5f, 0.5f), 0, 0, 0));

    t.add_layer(zvt_wptr<zvt_clip>(), 0);
    t.add_layer(zvt_wptr<zvt_clip>(), 2)->mode_list.select(99); // beyond the table: the last mode
    compose(t);
    EXPECT_EQ(t.get_fragment_source(),
              "\n"
              "uniform sampler2D L0;\n"
              "uniform float opacityL0;\n"
              "uniform sampler2D L2;\n"
              "uniform float opacityL2;\n"
              "void main()\n"
              "{\n"
              "\tvec4 c = vec4(0.0,0.0,0.0,1.0);\n"
              "\tc = mix(c, texture2D(L0,gl_TexCoord[0].xy), opacityL0 * "
              "texture2D(L0,gl_TexCoord[0].xy).a);\n"
              "\tc = mix(c, vec4(texture2D(L2,gl_TexCoord[2].xy).rgb, 1.0), opacityL2);\n"
              "\tgl_FragColor = c;\n"
              "}\n"
              "\n");
    EXPECT_NE(t.get_program(), 0u);
}

TEST_F(compose_test, ALayerIsMixedByItsOpacity) {
    zvt_track& t = track(0);
    zvt_clip& red = picture_clip(255, 0, 0, 255, 0, 0);
    const zvt_wptr<zvt_layer> layer = t.add_layer(zvt_wptr<zvt_clip>(&red), 0);
    compose(t);
    EXPECT_TRUE(near(track_pixel(t, 0.5f, 0.5f), 255, 0, 0))
        << testing::PrintToString(track_pixel(t, 0.5f, 0.5f));
    layer->opacity_slider.set_value(0.5f);
    compose(t);
    EXPECT_TRUE(near(track_pixel(t, 0.5f, 0.5f), 128, 0, 0))
        << testing::PrintToString(track_pixel(t, 0.5f, 0.5f));

    // Above it, a clip without media shows black, not the unit's last texture.
    zvt_clip& empty = make_clip();
    t.add_layer(zvt_wptr<zvt_clip>(&empty), 1);
    compose(t);
    EXPECT_TRUE(near(track_pixel(t, 0.5f, 0.5f), 0, 0, 0))
        << testing::PrintToString(track_pixel(t, 0.5f, 0.5f));
}

// The track's picture is drawn into a texture bound on the unit that was
// selected last; with all eight slots filled that unit is the top layer's.
TEST_F(compose_test, AFullTrackShowsItsTopLayer) {
    zvt_track& t = track(0);
    const unsigned char colours[zvt_track::slot_count][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                                             {255, 255, 0}, {0, 255, 255}, {255, 0, 255},
                                                             {128, 64, 0},  {64, 128, 192}};
    for (int slot = 0; slot < zvt_track::slot_count; ++slot) {
        const unsigned char* c = colours[slot];
        t.add_layer(zvt_wptr<zvt_clip>(&picture_clip(c[0], c[1], c[2], c[0], c[1], c[2])), slot);
        compose(t);
        EXPECT_TRUE(near(track_pixel(t, 0.5f, 0.5f), c[0], c[1], c[2]))
            << "slot " << slot << ": " << testing::PrintToString(track_pixel(t, 0.5f, 0.5f));
    }
    t.delete_layer(6);
    compose(t);
    EXPECT_TRUE(near(track_pixel(t, 0.5f, 0.5f), 64, 128, 192))
        << testing::PrintToString(track_pixel(t, 0.5f, 0.5f));
}

// A picture's alpha weighs it as its layer's opacity does, in every mode of
// the bundle's list, and leaves the track as opaque as its black start: the
// output draws a track's alpha as its cover, so a picture's alpha that got
// into it would darken the picture once more.
TEST_F(compose_test, APicturesAlphaWeighsItsLayerAndTheTrackStaysOpaque) {
    struct t_case {
        const char* mode;
        int index;
        float opacity;
        zvt_rgba colour;
    };
    // A colour above the lower one in red, below it in green and equal in
    // blue, at alpha 128: lighten and darken each take a channel of their
    // own, where a plain mix or the lower layer alone would show otherwise.
    const zvt_rgba lower{128, 192, 128, 255};
    const zvt_rgba upper{224, 96, 128, 128};
    const t_case cases[] = {
        {"normal", 0, 1.0f, {176, 144, 128, 255}},    {"normal", 0, 0.5f, {152, 168, 128, 255}},
        {"add", 1, 1.0f, {240, 240, 192, 255}},       {"subtract", 2, 1.0f, {16, 144, 64, 255}},
        {"multiply", 3, 1.0f, {120, 132, 96, 255}},   {"screen", 4, 1.0f, {184, 204, 160, 255}},
        {"difference", 5, 1.0f, {112, 144, 64, 255}}, {"lighten", 6, 1.0f, {176, 192, 128, 255}},
        {"darken", 7, 1.0f, {128, 144, 128, 255}},    {"alpha", 8, 1.0f, {176, 144, 128, 255}}};
    constexpr int tolerance = 3;
    auto distance = [](const zvt_rgba& x, const zvt_rgba& y) {
        return std::max({std::abs(x.r - y.r), std::abs(x.g - y.g), std::abs(x.b - y.b)});
    };
    // Normal and alpha are one statement.
    auto plain = [](const std::string& mode) { return mode == "normal" || mode == "alpha"; };
    // Each row tells its mode from every other one and from either layer
    // alone: a mode that drew another's picture would miss its row.
    for (const t_case& c : cases) {
        EXPECT_GT(std::min(distance(c.colour, lower), distance(c.colour, upper)), 2 * tolerance)
            << c.mode << " shows a layer alone";
        for (const t_case& other : cases)
            if (&other != &c && !(plain(c.mode) && plain(other.mode))) {
                EXPECT_GT(distance(c.colour, other.colour), 2 * tolerance)
                    << c.mode << " looks like " << other.mode;
            }
    }

    const std::string path = folder + "translucent.png";
    ASSERT_TRUE(zvt_testpicture::translucent(64, 32, upper).save(path));
    zvt_clip& translucent = make_clip();
    ASSERT_TRUE(translucent.open_media_file(path));
    zvt_track& t = track(0);
    t.add_layer(zvt_wptr<zvt_clip>(&picture_clip(lower.r, lower.g, lower.b, lower.r, lower.g, lower.b)), 0);
    const zvt_wptr<zvt_layer> above = t.add_layer(zvt_wptr<zvt_clip>(&translucent), 1);
    for (const t_case& c : cases) {
        above->mode_list.select(c.index);
        above->opacity_slider.set_value(c.opacity);
        manager->mark_track_changed(manager->get_track(0));
        compose(t);
        const zvt_rgba seen = track_pixel(t, 0.5f, 0.5f);
        EXPECT_TRUE(distance(seen, c.colour) <= tolerance && seen.a == 255)
            << c.mode << " at opacity " << c.opacity << ": " << testing::PrintToString(seen) << ", "
            << testing::PrintToString(c.colour) << " expected";
    }
}

TEST_F(compose_test, TranslationAndRepeatReachTheTrackPicture) {
    zvt_track& t = track(0);
    zvt_clip& two = picture_clip(255, 0, 0, 0, 255, 0);
    const zvt_wptr<zvt_layer> layer = t.add_layer(zvt_wptr<zvt_clip>(&two), 0);
    layer->translationx_slider.set_value(0.75f);
    compose(t);
    EXPECT_TRUE(near(track_pixel(t, 0.25f, 0.5f), 0, 255, 0))
        << testing::PrintToString(track_pixel(t, 0.25f, 0.5f));
    layer->repeatmode_button.set_index(zvt_layer::REPEAT_XY);
    compose(t);
    EXPECT_TRUE(near(track_pixel(t, 0.25f, 0.5f), 255, 0, 0))
        << testing::PrintToString(track_pixel(t, 0.25f, 0.5f));
}

TEST_F(compose_test, ChangesOfOneFrameLinkOnce) {
    zvt_track& t = track(0);
    t.add_layer(zvt_wptr<zvt_clip>(), 0);
    const zvt_wptr<zvt_layer> other = t.add_layer(zvt_wptr<zvt_clip>(), 1);
    compose(t);
    const GLuint first = t.get_program();
    compose(t);
    EXPECT_EQ(t.get_program(), first);
    EXPECT_FALSE(t.needs_rebuild());

    // A new blend mode and a deletion in one frame.
    t.get_layer(0)->mode_list.select(1);
    manager->mark_track_changed(manager->get_track(0));
    t.delete_layer(1);
    EXPECT_TRUE(t.needs_rebuild());
    compose(t);
    EXPECT_FALSE(t.needs_rebuild());
    const GLuint second = t.get_program();
    EXPECT_NE(second, 0u);
    compose(t);
    EXPECT_EQ(t.get_program(), second);
}

TEST_F(compose_test, AProgramThatFailsToLinkIsReportedAndTheLastGoodOneStays) {
    write_modes("modes\n"
                "BUFCOL = LAYCOL;//replace\n"
                "BUFCOL = no_such_thing(LAYCOL);//broken\n");
    make_manager();
    zvt_track& t = track(0);
    zvt_clip& red = picture_clip(255, 0, 0, 255, 0, 0);
    const zvt_wptr<zvt_layer> layer = t.add_layer(zvt_wptr<zvt_clip>(&red), 0);
    compose(t);
    const GLuint good = t.get_program();
    ASSERT_NE(good, 0u);
    zvt_logcapture log(false);
    layer->mode_list.select(1);
    manager->mark_track_changed(manager->get_track(0));
    compose(t);
    compose(t);
    EXPECT_EQ(t.get_program(), good);
    EXPECT_EQ(error_count(), 1);
    EXPECT_TRUE(
        store->get_string("/stability/", "lasterror", "").StartsWith("Shader compile error in track:/err:"));
    EXPECT_TRUE(near(track_pixel(t, 0.5f, 0.5f), 255, 0, 0));
}

} // namespace
