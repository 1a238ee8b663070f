/*
 * Tests the FFmpeg-backed media. It covers opening and format detection, refusal of unreadable
 * files, the bounded stock of preloaded decoders, and decoders per user handed out through
 * set_user. It also covers the fallback textures drawn before a decoder has a picture, the first
 * picture shown to clips waiting in a bank, seeking, and the ending of decoder threads. Users are
 * widgets linked through zvt_wptr; tests that check drawn pictures read textures back with
 * glGetTexImage. Thread counts come from /proc/self/task, so those tests compare counts before and
 * after instead of absolute numbers. SetUp turns audio output off.
 */
#include "media/zvt_ffmpegmedia.h"

#include "gl/zvt_streamtexture.h"
#include "media/t_decoder.h"
#include "media/zvt_syncmaster.h"
#include "platform/zvt_moviedecoder.h"
#include "widgets/zvt_widget.h"
#include "zvt_logcapture.h"
#include "zvt_mediatest.h"
#include "zvt_registryscope.h"
#include "zvt_testmovies.h"

#include <chrono>
#include <filesystem>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace movies = zvt_testmovies;

// A clip as the FFmpeg media sees one: a widget that drives its decoder,
// playing at the start of the movie.
class playing_clip : public zvt_widget, public zvt_syncmaster {
public:
    zvt_wtype get_type() const override { return WT_CLIP; }
    double get_audio_gain() override { return 1.0; }
    void get_audio_sync(double& media, double& jump) override {
        media = 0.0;
        jump = -1.0;
    }
    int getAudioStartChannel() override { return 0; }
};

// A clip in the preload bank until it is opened.
class bank_clip : public playing_clip {
public:
    bool waits_in_bank() const override { return waiting; }
    bool waiting = true;
};

// A widget that is no sync master: its decoder is never driven.
class plain_user : public zvt_widget {
public:
    zvt_wtype get_type() const override { return WT_CLIP; }
};

// Each entry under /proc/self/task is one thread of this process.
int ffmpeg_thread_count() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The lower-left width x rows texels of a pool texture, 4 bytes each.
std::vector<unsigned char> texels(GLuint texture, int width, int rows) {
    GLint full_width = 0, full_height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texture's full size is read because the picture covers only its lower-left part, and
    // each row of the readback spans the full width.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &full_width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &full_height);
    std::vector<unsigned char> all(static_cast<size_t>(full_width) * full_height * 4);
    // Pack alignment 1 makes the row stride exactly full_width × 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, all.data());
    std::vector<unsigned char> shown;
    for (int row = 0; row < rows; ++row) {
        // Row r starts at r × full_width × 4, and width × 4 bytes are taken from it. With a full
        // width of 512 and a width of 320, row 2 starts at byte 4096 and gives bytes 4096–5375.
        const auto start = all.begin() + static_cast<long>(row) * full_width * 4;
        shown.insert(shown.end(), start, start + width * 4);
    }
    return shown;
}

class ffmpegmedia_test : public zvt_mediatest {
protected:
    void SetUp() override {
        zvt_mediatest::SetUp();
        // The decoders' sound goes nowhere.
        store->set_int("/audiomanager/out/", "open_audio", 0);
    }

    zvt_ffmpegmedia* open(const std::string& path) {
        // Null if opening fails or the cache makes a media of another kind.
        return dynamic_cast<zvt_ffmpegmedia*>(cache->open_media(path));
    }

    zvt_registryscope registry;
};

TEST_F(ffmpegmedia_test, a_movie_opens_with_its_format_and_system_effect) {
    struct format_case {
        std::string path;
        unsigned width, height, frames;
        int frame_ms;
        const char* effect;
    };
    // The counted movie gets the YUV 4:2:0 system effect. The six-channel, odd-sized and
    // sound-only movies get none, and the sound-only one reports zero size and zero frames.
    for (const format_case& c : {format_case{movies::counted(), 320, 240, 250, 40, "sys_yuv420bgra"},
                                 format_case{movies::six_channels(), 320, 240, 50, 40, "0-No-Effect"},
                                 format_case{movies::odd_sized(), 321, 241, 25, 40, "0-No-Effect"},
                                 format_case{movies::sound_only(), 0, 0, 0, 0, "0-No-Effect"}}) {
        zvt_ffmpegmedia* media = open(c.path);
        ASSERT_NE(media, nullptr) << c.path << " " << last_error();
        EXPECT_EQ(media->get_type(), zvt_mediakind::ffmpeg);
        EXPECT_EQ(media->get_width(), c.width) << c.path;
        EXPECT_EQ(media->get_height(), c.height) << c.path;
        EXPECT_EQ(media->get_frame_count(), c.frames) << c.path;
        EXPECT_EQ(media->get_frame_ms(), c.frame_ms) << c.path;
        EXPECT_EQ(media->get_system_effect(), c.effect) << c.path;
        EXPECT_TRUE(media->plays_per_user());
        EXPECT_EQ(media->ready_decoder_count(), 0u) << "no decoder until a clip plays it";
        // A first picture exists exactly when the movie has a picture.
        EXPECT_EQ(media->get_first_picture() != 0, c.width > 0) << c.path;
    }
    // Each of the four opens added one name to the cache.
    EXPECT_EQ(cache->get_movie_names().size(), 4u);
    EXPECT_EQ(errors(), 0);
}

TEST_F(ffmpegmedia_test, what_ffmpeg_cannot_open_is_refused_and_nothing_kept) {
    zvt_ffmpegmedia garbage;
    EXPECT_FALSE(garbage.open(movies::garbage()));
    EXPECT_EQ(garbage.get_error_text(), "cannot open stream");
    EXPECT_EQ(garbage.ready_decoder_count(), 0u);

    EXPECT_EQ(cache->open_media(movies::garbage()), nullptr);
    EXPECT_EQ(last_error(), "Cannot open this media type: " + movies::garbage());
    EXPECT_TRUE(cache->get_movie_names().empty());
}

// A hand-edited stock past what the output's layers can start at once is
// made no larger: each decoder holds the file and its threads.
TEST_F(ffmpegmedia_test, a_hand_edited_stock_of_ready_decoders_is_bounded) {
    zvt_ffmpegmedia* media = open(movies::silent());
    ASSERT_NE(media, nullptr);
    // In this order, a stock made without bound fails before the largest int.
    const std::pair<int, size_t> cases[] = {{-5, 0}, {25, 24}, {std::numeric_limits<int>::max(), 24}};
    // A negative stock makes no decoders; 25 and the largest int are both cut to 24.
    for (const auto& [stock, made] : cases) {
        store->set_int("/media/ffmpeg/", "preloaded_decoders", stock);
        media->preload();
        ASSERT_EQ(media->ready_decoder_count(), made) << stock;
        // The stock is stopped after each case, so the next one starts empty.
        media->stop_cached_decoders();
    }
}

TEST_F(ffmpegmedia_test, users_take_ready_decoders_and_the_last_one_leaving_empties_the_stock) {
    zvt_ffmpegmedia* media = open(movies::silent());
    ASSERT_NE(media, nullptr);
    // A stock of three is asked for before any user exists.
    store->set_int("/media/ffmpeg/", "preloaded_decoders", 3);
    media->preload();
    EXPECT_EQ(media->ready_decoder_count(), 3u);

    playing_clip first;
    {
        zvt_logcapture log(false, wxLOG_Max);
        // The first user is served from the stock, as the debug log records.
        media->set_user(true, zvt_wptr<zvt_widget>(&first));
        EXPECT_TRUE(log.text().Contains("zvt_ffmpegmedia::create_new_decoder / serve CACHED decoder"));
    }
    EXPECT_EQ(media->ready_decoder_count(), 2u);
    EXPECT_EQ(media->user_decoder_count(), 1u);

    // The only user leaving empties the stock as well.
    media->set_user(false, zvt_wptr<zvt_widget>(&first));
    EXPECT_EQ(media->user_decoder_count(), 0u);
    EXPECT_EQ(media->ready_decoder_count(), 0u) << "the only user left: the stock goes too";

    media->set_user(true, zvt_wptr<zvt_widget>(&first));
    EXPECT_EQ(media->user_decoder_count(), 1u) << "a freshly made decoder";
    {
        zvt_logcapture log(false, wxLOG_Max);
        // Removing a widget that never attached is only logged.
        plain_user stranger;
        media->set_user(false, zvt_wptr<zvt_widget>(&stranger));
        EXPECT_TRUE(log.text().Contains("remove non-existing decoder?"));
    }
    media->set_user(false, zvt_wptr<zvt_widget>(&first));
}

TEST_F(ffmpegmedia_test, a_user_without_a_decoder_gets_one_and_the_fallback_for_this_paint) {
    struct fallback_case {
        std::string path;
        GLuint (*fallback)();
    };
    for (const fallback_case& c :
         {fallback_case{movies::counted(), &zvt_texturepool::black_texture},
          fallback_case{movies::six_channels(), &zvt_texturepool::placeholder_texture}}) {
        zvt_ffmpegmedia* media = open(c.path);
        ASSERT_NE(media, nullptr);
        plain_user user;
        const zvt_wptr<zvt_widget> link(&user);
        // Position, seek and speed for a user without a decoder are answered without creating one.
        EXPECT_EQ(media->get_position(link), 0.0);
        media->seek(link, 10);
        media->set_speed(link, 2.0);
        EXPECT_EQ(media->user_decoder_count(), 0u) << "seek and speed make no decoder";

        // Starting at 7 shows that the call overwrote the texture.
        GLuint texture = 7;
        media->loadFrameIntoTexture(texture, link);
        // The first paint creates the decoder and draws the fallback: black for the counted movie,
        // the placeholder for the six-channel one.
        EXPECT_EQ(texture, c.fallback()) << c.path;
        EXPECT_EQ(media->user_decoder_count(), 1u);
        texture = 7;
        media->loadFrameIntoTexture(texture, link);
        EXPECT_EQ(texture, zvt_texturepool::black_texture()) << "the decoder's stream, black until a picture";
        media->set_user(false, link);
    }
}

TEST_F(ffmpegmedia_test, a_clip_waiting_in_the_bank_sees_the_first_picture_and_runs_no_thread) {
    struct picture_case {
        std::string path;
        bool yuv420;
    };
    for (const picture_case& c :
         {picture_case{movies::counted(), true}, picture_case{movies::six_channels(), false}}) {
        // Finished decoders are reaped before the baseline is taken, so it counts no threads that
        // are about to end.
        t_decoder::reap_finished_decoders(true);
        const int before = ffmpeg_thread_count();
        zvt_ffmpegmedia* media = open(c.path);
        ASSERT_NE(media, nullptr);
        bank_clip clip;
        const zvt_wptr<zvt_widget> link(&clip);
        media->set_user(true, link);
        // The seek does not change what the waiting clip shows; the first picture is still drawn.
        media->seek(link, 10);
        GLuint texture = 0;
        media->loadFrameIntoTexture(texture, link);
        EXPECT_EQ(texture, media->get_first_picture()) << c.path;
        EXPECT_EQ(media->user_decoder_count(), 0u) << c.path;
        EXPECT_EQ(ffmpeg_thread_count(), before) << c.path << ": opening and waiting start no thread";

        // Byte for byte the picture a decoder of the movie starts with.
        zvt_moviedecoder kit(c.path);
        ASSERT_EQ(kit.open(), zvt_moviedecoder::ok);
        ASSERT_EQ(kit.next_video_frame(), zvt_moviedecoder::ok);
        const int rows =
            c.yuv420 ? zvt_streamtexture::yuv420_rows(kit.get_width(), kit.get_height()) : kit.get_height();
        // expected holds width × rows × 4 bytes; for 4:2:0 only get_yvu_bytes of them are copied,
        // and the rest stay zero.
        std::vector<unsigned char> expected(static_cast<size_t>(kit.get_width()) * rows * 4);
        const size_t bytes = c.yuv420 ? size_t(kit.get_yvu_bytes()) : expected.size();
        std::copy_n(c.yuv420 ? kit.get_yvu() : kit.get_bgra(), bytes, expected.begin());
        // The texture's lower-left part must equal that picture byte for byte.
        EXPECT_TRUE(texels(texture, kit.get_width(), rows) == expected) << c.path;

        // Opened from the bank, the clip plays through a decoder of its own.
        clip.waiting = false;
        // Once no longer waiting, the clip gets its own decoder, and the thread count rises above
        // the baseline.
        media->loadFrameIntoTexture(texture, link);
        EXPECT_EQ(media->user_decoder_count(), 1u) << c.path;
        EXPECT_GT(ffmpeg_thread_count(), before) << c.path;
        media->set_user(false, link);
    }
}

TEST_F(ffmpegmedia_test, a_sound_only_file_draws_black_never_texture_zero) {
    zvt_ffmpegmedia* media = open(movies::sound_only());
    ASSERT_NE(media, nullptr);
    playing_clip clip;
    const zvt_wptr<zvt_widget> link(&clip);
    media->set_user(true, link);
    // Five paints 20 ms apart give the decoder time to run, and each one must still yield the
    // black texture, never 0.
    for (int i = 0; i < 5; ++i) {
        GLuint texture = 0;
        media->loadFrameIntoTexture(texture, link);
        EXPECT_EQ(texture, zvt_texturepool::black_texture());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    media->set_user(false, link);
}

TEST_F(ffmpegmedia_test, the_played_position_follows_a_seek) {
    zvt_ffmpegmedia* media = open(movies::counted());
    ASSERT_NE(media, nullptr);
    playing_clip clip;
    const zvt_wptr<zvt_widget> link(&clip);
    media->set_user(true, link);
    media->seek(link, 100);
    const double position = media->get_position(link);
    // A seek to 100 reads back between 100 and 104, leaving room for the decoder to have moved on
    // a little.
    EXPECT_GE(position, 100.0);
    EXPECT_LE(position, 104.0);
    media->set_user(false, link);
}

TEST_F(ffmpegmedia_test, no_decoder_thread_is_left_after_replacing_and_destroying) {
    const int before = ffmpeg_thread_count();
    zvt_ffmpegmedia* media = open(movies::counted());
    ASSERT_NE(media, nullptr);
    playing_clip clip;
    const zvt_wptr<zvt_widget> link(&clip);
    media->set_user(true, link);
    const int playing = ffmpeg_thread_count();
    // A second attach for the same user replaces its decoder, so the count stays at one.
    media->set_user(true, link);
    EXPECT_EQ(media->user_decoder_count(), 1u) << "the second attach replaced the decoder";
    // cache->update() runs in each wait step so the replaced decoder is reaped; the count then
    // returns to what it was with one decoder.
    EXPECT_TRUE(zvt_testenv::wait_until([&] {
        cache->update();
        return ffmpeg_thread_count() == playing;
    })) << "the replaced decoder's threads end and it is reaped";
    // The media goes with the cache while its user still holds a decoder.
    global_mediacache = nullptr;
    cache.reset();
    // Only the cache's own threads went with it: compression and cache loader.
    EXPECT_EQ(ffmpeg_thread_count(), before - 2);
}

} // namespace
