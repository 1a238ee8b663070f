/*
 * Opens SWF movies written by a test helper through the media cache. It checks their reported
 * size, frame timing, rendering into textures, frame positioning against the canvas clock, pointer
 * mapping and the refusal of broken files. frame_time_ms is the canvas clock a render reads, and
 * the fixture zeroes it before and after each test so no test starts from another's clock. render
 * sets that clock, renders the asked frame and reads back the frame the movie instance shows.
 */
#include "media/zvt_cached_swf.h"
#include "platform/zvt_swfinstance.h"
#include "zvt_logcapture.h"
#include "zvt_mediatest.h"
#include "zvt_testswf.h"

namespace {

class swf_test : public zvt_mediatest {
protected:
    void SetUp() override {
        zvt_mediatest::SetUp();
        frame_time_ms = 0;
    }
    void TearDown() override {
        frame_time_ms = 0;
        zvt_mediatest::TearDown();
    }

    zvt_cached_swf* open(const std::string& name, const zvt_testswf::movie& description) {
        return dynamic_cast<zvt_cached_swf*>(
            cache->open_media(zvt_testswf::write(folder + name, description)));
    }
    // The rate is fixed point with 8 fraction bits, so 10 * 256 is 10 frames a second.
    zvt_cached_swf* open_frames(const std::string& name, int frames) {
        zvt_testswf::movie m;
        m.frames = static_cast<uint16_t>(frames);
        m.rate = 10 * 256;
        return open(name, m);
    }
    // Renders frame at the canvas clock and answers the frame the movie shows.
    static int render(zvt_cached_swf& media, int clock_ms, int frame) {
        frame_time_ms = clock_ms;
        media.loadFrame(frame, 0);
        return media.get_instance()->get_current_frame();
    }
    static GLuint texture_of(zvt_cached_media& media, GLuint frame = 0) {
        media.loadFrameIntoTexture(frame, zvt_wptr<zvt_widget>());
        return frame;
    }
};

// The frame time is 1000 over the frame rate, truncated: 12 frames a second gives 83 ms, 25 gives
// 40 ms, and a rate of 0 gives 0. Each signature is a different packing of the same movie.
TEST_F(swf_test, frame_duration_comes_from_the_rate_of_every_packing) {
    struct rate_case {
        const char* signature;
        uint16_t rate;
        int frame_ms;
    };
    for (rate_case c :
         {rate_case{"FWS", 12 * 256, 83}, {"CWS", 25 * 256, 40}, {"ZWS", 0, 0}, {"FWS", 0, 0}}) {
        zvt_testswf::movie m;
        m.signature = c.signature;
        m.rate = c.rate;
        m.width = 320;
        m.height = 240;
        m.frames = 5;
        // Signature and rate both go into the name, so the two FWS cases are separate files and
        // all four are listed.
        const std::string name = std::string(c.signature) + std::to_string(c.rate) + ".swf";
        zvt_cached_swf* media = open(name, m);
        ASSERT_NE(media, nullptr) << name;
        EXPECT_EQ(media->get_type(), zvt_mediakind::swf);
        EXPECT_EQ(media->get_kind(), zvt_mediakind::swf);
        EXPECT_EQ(media->get_frame_ms(), c.frame_ms) << name;
        EXPECT_EQ(media->get_width(), 320u);
        EXPECT_EQ(media->get_height(), 240u);
        EXPECT_EQ(media->get_frame_count(), 5u);
    }
    EXPECT_EQ(cache->get_swf_names().size(), 4u);
    EXPECT_EQ(errors(), 0);
}

// The texture stays black until the first render. A render leaves the framebuffer binding, the
// viewport, blending and the GL error state as it found them. After cache->update the next render
// still fills a texture.
TEST_F(swf_test, a_render_fills_a_frame_texture_with_the_background_and_restores_the_state) {
    zvt_testswf::movie m;
    m.width = 100;
    m.height = 50;
    zvt_cached_swf* media = open("red.swf", m);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(texture_of(*media), zvt_texturepool::black_texture()) << "black before the first render";
    // An odd viewport, to see that the render puts it back.
    glViewport(3, 4, 50, 60);
    media->loadFrame(0, 0);
    const GLuint texture = texture_of(*media);
    EXPECT_EQ(texel(texture, 0, 0), (zvt_rgba{255, 0, 0, 255}));
    EXPECT_EQ(texel(texture, 99, 49), (zvt_rgba{255, 0, 0, 255}));
    GLint binding = -1, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &binding);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(binding, 0);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 60);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    cache->update();
    media->loadFrame(0, 0);
    EXPECT_EQ(texel(texture_of(*media), 50, 25), (zvt_rgba{255, 0, 0, 255})) << "a new texture every paint";
}

// With ASlimit 10, only movies longer than 10 frames are moved to the asked frame; shorter ones
// ignore it and run by the clock. At 1000 ms, ten has advanced 10 frames from frame 0 and wrapped
// back to 0. eleven is placed on 7, then placed on 3 and advanced one frame for 100 ms.
TEST_F(swf_test, movies_longer_than_the_limit_are_put_on_the_asked_frame) {
    store->set_int("/media/swf/", "ASlimit", 10);
    zvt_cached_swf* ten = open_frames("ten.swf", 10);
    zvt_cached_swf* eleven = open_frames("eleven.swf", 11);
    zvt_cached_swf* one = open_frames("one.swf", 1);
    ASSERT_TRUE(ten && eleven && one);
    // 10 frames a second: each 100 ms of clock is one frame on.
    EXPECT_EQ(render(*ten, 0, 7), 0);
    EXPECT_EQ(render(*ten, 300, 7), 3);
    EXPECT_EQ(render(*ten, 1000, 2), 0) << "ran past its last frame and restarted";
    EXPECT_EQ(render(*eleven, 0, 7), 7);
    EXPECT_EQ(render(*eleven, 100, 3), 4) << "positioned, then advanced";
    EXPECT_EQ(render(*one, 0, 5), 0);
    EXPECT_EQ(render(*one, 100, 5), 0);
}

// The first render advances by the whole clock since 0: 500 ms at 10 frames a second gives frame
// 5.
TEST_F(swf_test, the_first_render_advances_by_the_whole_clock) {
    zvt_cached_swf* media = open_frames("first.swf", 10);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(render(*media, 500, 0), 5);
}

// Input comes as fractions of the stage with y up, and the movie gets pixels with y down,
// truncated. On 200 x 100, (0.5, 0.25) gives 100, 75, and x = 0.999 gives 199. In the table, kind
// 0 sets the button, -1 clears it, and kind 3 leaves the position where it was.
TEST_F(swf_test, pointer_input_reaches_the_movie_in_pixels_from_the_top) {
    zvt_testswf::movie m;
    m.width = 200;
    m.height = 100;
    zvt_cached_swf* media = open("mouse.swf", m);
    ASSERT_NE(media, nullptr);
    const zvt_swfinstance& movie = *media->get_instance();
    const struct {
        float x, y;
        int kind;
        int px, py, buttons;
    } cases[] = {{0.0f, 1.0f, 0, 0, 0, 1},      {0.0f, 0.0f, 0, 0, 100, 1},  {0.5f, 0.25f, -1, 100, 75, 0},
                 {0.999f, 0.5f, 1, 199, 50, 0}, {0.2f, 0.2f, 3, 199, 50, 0}, {0.1f, 0.5f, -2, 20, 50, 0}};
    for (const auto& c : cases) {
        media->mouse_input(c.x, c.y, c.kind);
        EXPECT_EQ(movie.get_mouse_x(), c.px) << "kind " << c.kind;
        EXPECT_EQ(movie.get_mouse_y(), c.py) << "kind " << c.kind;
        EXPECT_EQ(movie.get_mouse_buttons(), c.buttons) << "kind " << c.kind;
    }
}

// Each broken file must log the flash error and give its own reason. The cases are garbage bytes,
// a compressed movie three bytes short, a stage of height 0, and 0x10000 frames, one more than
// 65535.
TEST_F(swf_test, unreadable_files_are_reported_and_refused) {
    zvt_testswf::movie zero_stage;
    zero_stage.height = 0;
    const std::string cut = zvt_testswf::bytes(zvt_testswf::movie{"CWS"});
    zvt_testswf::movie endless{"CWS"};
    endless.shown = 0x10000;
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {{"garbage.swf", "\x01\x02 this is no movie at all", "the file is no SWF movie"},
                 {"cut.swf", cut.substr(0, cut.size() - 3), "the movie is damaged or cut short"},
                 {"flat.swf", zvt_testswf::bytes(zero_stage),
                  "the stage is empty or wider or higher than 8192 pixels"},
                 {"endless.swf", zvt_testswf::bytes(endless), "the movie shows more than 65535 frames"}};
    for (const auto& c : cases) {
        // Captures the log for one case only, so each case's text is checked on its own.
        zvt_logcapture log(true);
        const std::string path = folder + c.name;
        zvt_testenv::write_file(path, c.bytes);
        EXPECT_EQ(cache->open_media(path), nullptr) << c.name;
        EXPECT_NE(log.text().Find("flash error: can't get info"), wxNOT_FOUND)
            << c.name << ": " << log.text();
        EXPECT_EQ(last_error(), "not opening " + path + "  / " + c.why);
    }
    EXPECT_TRUE(cache->get_swf_names().empty());
}

// open 0 refuses every movie, and setting it back to 1 accepts them again.
TEST_F(swf_test, the_open_setting_refuses_every_movie) {
    store->set_int("/media/swf/", "open", 0);
    EXPECT_EQ(open_frames("refused.swf", 3), nullptr);
    store->set_int("/media/swf/", "open", 1);
    EXPECT_NE(open_frames("accepted.swf", 3), nullptr);
}

} // namespace
