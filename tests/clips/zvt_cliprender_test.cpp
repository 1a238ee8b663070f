/*
 * Tests how a clip draws its current frame into an output texture: pictures, clips without media,
 * effect chains, blended slow motion of cached movies, and the JPEG preview it sends back over
 * OSC. Each test makes clips through the fixture, advances the frame counter with next_frame,
 * calls render_frame and reads texels of the output texture back. A second render under the same
 * frame counter value does nothing, so each render meant to take effect follows its own
 * next_frame. Tests that attach a medium living on the stack detach it before it goes out of
 * scope, since the fixture keeps the clips until TearDown.
 */
#include "zvt_cliptest.h"

#include "control/zvt_osc.h"
#include "zvt_replysession.h"

#include <gtest/gtest.h>
#include <oscpack/osc/OscReceivedElements.h>

#include <cstdlib>
#include <string>

#include "gl/zvt_freeimage.h"

namespace {

class cliprender_test : public zvt_cliptest {
protected:
    // The matrices render_frame leaves as it found them.
    void SetUp() override {
        zvt_cliptest::SetUp();
        // After a fatal failure in the base setup, no GL call runs against a fixture that did not
        // come up.
        if (HasFatalFailure())
            return;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Texels read back are compared as opaque colours, with alpha always 255.
    static zvt_rgba rgba(unsigned char r, unsigned char g, unsigned char b) { return zvt_rgba{r, g, b, 255}; }
};

TEST_F(cliprender_test, a_picture_clip_renders_the_picture_and_a_clip_without_media_black) {
    zvt_clip& clip = make_clip();
    // A 16 x 8 picture, so the texels read at (3, 3) and at the last one, (15, 7), show that the
    // whole picture reached the output and not one corner.
    clip.set_media(picture(10, 20, 30, 16, 8));
    next_frame();
    clip.render_frame();
    ASSERT_GT(clip.get_output_texture(), 0);
    EXPECT_EQ(texel(GLuint(clip.get_output_texture()), 3, 3), rgba(10, 20, 30));
    EXPECT_EQ(texel(GLuint(clip.get_output_texture()), 15, 7), rgba(10, 20, 30));

    zvt_clip& empty = make_clip();
    empty.render_frame();
    // A clip with no media outputs the pool's shared black texture, not a texture of its own.
    EXPECT_EQ(GLuint(empty.get_output_texture()), zvt_texturepool::black_texture());
    EXPECT_EQ(texel(GLuint(empty.get_output_texture()), 0, 0), rgba(0, 0, 0));
}

TEST_F(cliprender_test, a_second_render_in_one_paint_changes_nothing_and_the_playhead_moves_once) {
    zvt_fakemedium movie(250, 40);
    zvt_clip& clip = make_clip();
    clip.set_media(&movie);
    // The speeds the medium already received, so that only calls made by the renders below are
    // counted.
    const std::size_t steps = movie.speeds.size();
    set_clock(1000);
    next_frame();
    clip.render_frame();
    // At clock 1000 ms, speed 1 on 40 ms frames moves 25 frames, and 25 / 250 = 0.1.
    EXPECT_NEAR(clip.get_position(), 0.1, 1e-4);
    EXPECT_EQ(movie.speeds.size(), steps + 1);
    // Scissoring is switched on between two renders of one paint to see whether the second render
    // touches GL state.
    glEnable(GL_SCISSOR_TEST);
    set_clock(2000);
    // The clock moved but the frame counter did not, so this render is skipped as a whole: no
    // playhead step and no speed call.
    clip.render_frame();
    EXPECT_NEAR(clip.get_position(), 0.1, 1e-4);
    EXPECT_EQ(movie.speeds.size(), steps + 1);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST)) << "not even the scissor state";
    next_frame();
    // A new paint at clock 2000 adds another second: 50 frames, 0.2.
    clip.render_frame();
    EXPECT_NEAR(clip.get_position(), 0.2, 1e-4);
    // This render ran, and it leaves scissoring switched off.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    clip.set_media(nullptr);
}

TEST_F(cliprender_test, an_empty_chain_renders_as_the_plain_one_and_a_missing_effect_gives_no_texture) {
    zvt_clip& clip = make_clip();
    clip.set_media(picture(90, 60, 30));
    // With no effect names the chain is empty and the output is the picture as drawn.
    clip.effect_names.Clear();
    next_frame();
    clip.render_frame();
    ASSERT_GT(clip.get_output_texture(), 0);
    EXPECT_EQ(texel(GLuint(clip.get_output_texture()), 2, 2), rgba(90, 60, 30));

    // Plain entries mixed with a system effect still give an output texture.
    clip.effect_names.Add("0-No-Effect");
    clip.effect_names.Add("sys_jitter");
    clip.effect_names.Add("0-No-Effect");
    next_frame();
    clip.render_frame();
    EXPECT_GT(clip.get_output_texture(), 0) << "later plain entries are skipped";

    // One unknown name fails the whole chain: the output becomes no_effect and the error text goes
    // to the config store.
    clip.effect_names.Add("Nowhere");
    next_frame();
    clip.render_frame();
    EXPECT_EQ(clip.get_output_texture(), zvt_effectmanager::no_effect);
    EXPECT_EQ(store->get_string("/stability/", "lasterror", ""), "effect Nowhere does not exist");
}

// A cached movie whose first frame is red and every other one blue.
class zvt_fakecachedmovie : public zvt_fakemedium {
public:
    // Ten 40 ms frames, quicktime as both type and storage, 16 x 16.
    zvt_fakecachedmovie()
        : zvt_fakemedium(10, 40, zvt_mediakind::quicktime, zvt_mediakind::quicktime, 16, 16) {}
    // The two textures belong to the medium and go back to the pool with it.
    ~zvt_fakecachedmovie() override {
        zvt_texturepool::release_texture(red);
        zvt_texturepool::release_texture(blue);
    }
    // Answering true sends the clip down the cached-movie path that the slow-motion test
    // exercises.
    bool is_cached_movie() override { return true; }
    void loadFrameIntoTexture(GLuint& frame_or_texture, zvt_wptr<zvt_widget>) override {
        // The parameter carries the request in and the texture out: zero in gives red, any other
        // value blue.
        frame_or_texture = frame_or_texture == 0 ? red : blue;
    }
    // Kept out of the constructor so the textures are made only when a test asks; until then red
    // and blue are 0.
    void make_frames() {
        red = filled(200, 0, 0);
        blue = filled(0, 0, 200);
    }

private:
    static GLuint filled(unsigned char r, unsigned char g, unsigned char b) {
        const GLuint texture =
            zvt_texturepool::acquire_texture(16, 16, 2, zvt_texturepool::mode_plain, GL_RGBA, false);
        std::vector<unsigned char> pixels(16 * 16 * 4);
        // Four bytes per pixel, R, G, B and an opaque alpha.
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = r;
            pixels[i + 1] = g;
            pixels[i + 2] = b;
            pixels[i + 3] = 255;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Leaves no texture bound for the code that follows.
        glBindTexture(GL_TEXTURE_2D, 0);
        return texture;
    }
    GLuint red = 0;
    GLuint blue = 0;
};

// A speed slider value and the colour expected in the middle of the output.
struct slowmotion_case {
    float speed_slider;
    zvt_rgba colour;
};

class slowmotion_test : public cliprender_test, public testing::WithParamInterface<slowmotion_case> {};

// Half-way between frames 0 and 1, slow speeds blend the two; other speeds
// show the frame under the playhead.
TEST_P(slowmotion_test, slow_speeds_of_cached_movies_blend_neighbouring_frames) {
    zvt_fakecachedmovie movie;
    // The frames exist before attaching, so the clip's first load already gets real textures.
    movie.make_frames();
    zvt_clip& clip = make_clip();
    clip.set_media(&movie);
    clip.speed_slider.set_value(GetParam().speed_slider);
    // Puts the playhead half-way between frames 0 and 1, as the assertion below requires.
    clip.position_slider.set_value(0.5f / 9.999f);
    next_frame();
    clip.render_frame();
    ASSERT_NEAR(clip.get_current_frame(), 0.5f, 1e-4f);
    // An even blend of red 200 and blue 200 gives 100 in both channels; without blending frame 0
    // shows, red 200 and blue 0.
    const zvt_rgba got = texel(GLuint(clip.get_output_texture()), 8, 8);
    // Only red and blue are checked, each within 2 to allow for rounding in the blend.
    EXPECT_NEAR(got.r, GetParam().colour.r, 2);
    EXPECT_NEAR(got.b, GetParam().colour.b, 2);
    clip.set_media(nullptr);
}

// Slider 0.5 stands still; 0.55, 0.45 and 0.5002 blend while 0.6, 0.5 and 0.50004 show frame 0
// unblended, so the bound for blending lies between 0.50004 and 0.5002 on the slider.
INSTANTIATE_TEST_SUITE_P(
    speeds, slowmotion_test,
    testing::Values(slowmotion_case{0.55f, {100, 0, 100, 255}}, slowmotion_case{0.45f, {100, 0, 100, 255}},
                    slowmotion_case{0.5002f, {100, 0, 100, 255}}, slowmotion_case{0.6f, {200, 0, 0, 255}},
                    slowmotion_case{0.5f, {200, 0, 0, 255}}, slowmotion_case{0.50004f, {200, 0, 0, 255}}));

class clippreview_test : public cliprender_test {
protected:
    void SetUp() override {
        cliprender_test::SetUp();
        if (HasFatalFailure())
            return;
        // The reply session is made only after the base setup succeeded.
        replies = std::make_unique<zvt_replysession>();
    }
    void TearDown() override {
        // The reply session goes before the base TearDown stops the services.
        replies.reset();
        cliprender_test::TearDown();
    }

    // Asks for the preview as a peer would; the reply's arguments before
    // the blob, and the JPEG. False when nothing came.
    bool ask_preview(zvt_clip& clip, const char* id, std::vector<std::string>& head, std::string& jpeg) {
        // An OSC message to /zvt/preload/1 whose arguments are the id when it is not empty, then
        // "preview".
        const std::string request = zvt_oscmsg("/zvt/preload/1", [&](osc::OutboundPacketStream& s) {
            if (*id)
                s << id;
            s << "preview";
        });
        osc::ReceivedPacket packet(request.data(), osc::osc_bundle_element_size_t(request.size()));
        next_frame();
        // The clip must accept the request even when no reply follows, as for a clip without
        // media.
        EXPECT_TRUE(clip.receive_osc(osc::ReceivedMessage(packet), id));
        std::string bytes;
        // Waits with a limit of 1000; no reply in that time returns false.
        if (!replies->peer.receive(bytes, 1000))
            return false;
        osc::ReceivedPacket answer(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
        // The reply arrives as a bundle; only its first element is read, as a message.
        osc::ReceivedMessage message(*osc::ReceivedBundle(answer).ElementsBegin());
        EXPECT_STREQ(message.AddressPattern(), "/zvt/reply");
        // Strings and timetags go to head in their order, a timetag as the text "timetag N"; the
        // blob becomes the JPEG and other argument types are dropped.
        for (auto arg = message.ArgumentsBegin(); arg != message.ArgumentsEnd(); ++arg) {
            if (arg->IsString()) {
                head.push_back(arg->AsString());
            } else if (arg->IsTimeTag()) {
                head.push_back("timetag " + std::to_string(arg->AsTimeTag()));
            } else if (arg->IsBlob()) {
                const void* data = nullptr;
                osc::osc_bundle_element_size_t size = 0;
                arg->AsBlob(data, size);
                jpeg.assign(static_cast<const char*>(data), std::size_t(size));
            }
        }
        return true;
    }
    // The JPEG's size and its colour in the middle.
    static bool decode(std::string& jpeg, int& width, int& height, RGBQUAD& middle) {
        // The memory stream reads the string's bytes in place.
        FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(jpeg.data()), DWORD(jpeg.size()));
        FIBITMAP* bitmap = FreeImage_LoadFromMemory(FIF_JPEG, memory);
        FreeImage_CloseMemory(memory);
        if (!bitmap)
            return false;
        width = int(FreeImage_GetWidth(bitmap));
        height = int(FreeImage_GetHeight(bitmap));
        // The middle pixel, at (width / 2, height / 2); false only when the bytes do not decode as
        // a JPEG.
        FreeImage_GetPixelColor(bitmap, unsigned(width / 2), unsigned(height / 2), &middle);
        FreeImage_Unload(bitmap);
        return true;
    }

    std::unique_ptr<zvt_replysession> replies;
};

// The source picture's size, the message id, and the JPEG size expected back.
struct preview_case {
    int width, height;
    const char* id;
    int jpeg_width, jpeg_height;
};

class clippreview_size_test : public clippreview_test, public testing::WithParamInterface<preview_case> {};

TEST_P(clippreview_size_test, the_preview_comes_as_a_small_jpeg_of_the_picture) {
    const preview_case& c = GetParam();
    zvt_clip& clip = make_clip();
    clip.set_media(picture(200, 40, 90, c.width, c.height));
    std::vector<std::string> head;
    std::string jpeg;
    ASSERT_TRUE(ask_preview(clip, c.id, head, jpeg));
    // The reply echoes the request address and timetag 1, with the id in front when one was sent.
    std::vector<std::string> expected_head{"/zvt/preload/1", "timetag 1"};
    if (*c.id)
        expected_head.insert(expected_head.begin(), c.id);
    EXPECT_EQ(head, expected_head);
    EXPECT_LE(jpeg.size(), 4096u);
    int width = 0, height = 0;
    RGBQUAD middle{};
    ASSERT_TRUE(decode(jpeg, width, height, middle));
    EXPECT_EQ(width, c.jpeg_width);
    EXPECT_EQ(height, c.jpeg_height);
    // Each channel within 8 of the source colour, allowing for JPEG loss.
    EXPECT_NEAR(middle.rgbRed, 200, 8);
    EXPECT_NEAR(middle.rgbGreen, 40, 8);
    EXPECT_NEAR(middle.rgbBlue, 90, 8);
    EXPECT_EQ(clip.get_preview_width(), 128);
    EXPECT_TRUE(clip.has_preview_texture());
}

// The preview is 128 wide, and only the filled part of the texture is encoded: 128 x 0.703125 = 90
// and 128 x 0.5625 = 72.
INSTANTIATE_TEST_SUITE_P(pictures, clippreview_size_test,
                         testing::Values(preview_case{128, 128, "", 128, 128},
                                         preview_case{128, 128, "MSGID9", 128, 128},
                                         // 720 x 576 fills 0.703125 x 0.5625 of its 1024 x 1024 texture.
                                         preview_case{720, 576, "", 90, 72}));

TEST_F(clippreview_test, a_clip_without_media_sends_no_preview) {
    zvt_clip& clip = make_clip();
    std::vector<std::string> head;
    std::string jpeg;
    // Without media no reply comes within the limit.
    EXPECT_FALSE(ask_preview(clip, "", head, jpeg));
    clip.update_preview();
    EXPECT_FALSE(clip.has_preview_texture()) << "the black stand-in is no picture";
}

TEST_F(clippreview_test, a_busy_picture_is_stepped_down_in_quality_until_it_fits) {
    const std::string path = folder + "noise.png";
    FIBITMAP* bitmap = FreeImage_Allocate(128, 128, 24);
    // A fixed seed makes the noise, and so the JPEG sizes, the same on every run.
    std::srand(7);
    for (unsigned y = 0; y < 128; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, int(y));
        // 24 bits a pixel: 3 bytes each, 384 bytes a row.
        for (unsigned x = 0; x < 128 * 3; ++x)
            row[x] = BYTE(std::rand() & 255);
    }
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, bitmap, path.c_str()));
    FIMEMORY* best = FreeImage_OpenMemory();
    ASSERT_TRUE(FreeImage_SaveToMemory(FIF_JPEG, bitmap, best, JPEG_QUALITYGOOD));
    // Makes sure the picture really is too large at good quality; otherwise the test would pass
    // without any step down.
    EXPECT_GT(FreeImage_TellMemory(best), 4096) << "too large at the first step";
    FreeImage_CloseMemory(best);
    FreeImage_Unload(bitmap);
    zvt_clip& clip = make_clip();
    clip.set_media(global_mediacache->open_media(path));
    std::vector<std::string> head;
    std::string jpeg;
    ASSERT_TRUE(ask_preview(clip, "", head, jpeg));
    EXPECT_LE(jpeg.size(), 4096u);
    int width = 0, height = 0;
    RGBQUAD middle{};
    EXPECT_TRUE(decode(jpeg, width, height, middle));
    // Still 128 wide, so the size bound was met by quality alone, not by scaling.
    EXPECT_EQ(width, 128);
}

} // namespace
