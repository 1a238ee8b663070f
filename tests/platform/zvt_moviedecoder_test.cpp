/*
 * Tests zvt_moviedecoder against generated movies. open reports the format. next_video_frame and
 * next_audio_frame step through pictures and sound until end_of_file. Seeks by milliseconds land
 * on exact frames and samples. Pictures come as BGRA and as packed Y, V, U planes. Most checks
 * find which frame is showing from the centre colour of the picture, which frame_of_colour turns
 * back into a frame number. A decoder that failed to open answers not_open to every read.
 */
#include "platform/zvt_moviedecoder.h"
#include "zvt_testenv.h"
#include "zvt_testmovies.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using decoder = zvt_moviedecoder;
namespace movies = zvt_testmovies;

// The frame the current picture's centre colour codes.
int shown_frame(decoder& movie) {
    const unsigned char* bgra = movie.get_bgra();
    // get_bgra gives null when there is no picture. -2 then fails any comparison against a frame
    // number instead of reading through null.
    if (!bgra)
        return -2;
    // Centre pixel at row height/2 and column width/2, four bytes each. For 320x240 that is (120 *
    // 320 + 160) * 4 = 154240. The size_t cast makes the product use size_t rather than int.
    const unsigned char* centre =
        bgra + (static_cast<size_t>(movie.get_height() / 2) * movie.get_width() + movie.get_width() / 2) * 4;
    // BGRA stores blue first, so red, green and blue are bytes 2, 1 and 0.
    return movies::frame_of_colour(centre[2], centre[1], centre[0]);
}

// Decodes all remaining sound; the byte count.
long long drain_sound(decoder& movie, int& last_result) {
    long long bytes = 0;
    // Only blocks that came back ok are counted. The first other result stays in last_result, so
    // callers can tell an end_of_file from an error.
    while ((last_result = movie.next_audio_frame()) == decoder::ok)
        bytes += movie.get_audio_bytes();
    return bytes;
}

TEST(moviedecoder_test, a_counted_movie_reports_its_format) {
    decoder movie(movies::counted());
    ASSERT_EQ(movie.open(), decoder::ok);
    // Opening an open decoder again still answers ok.
    EXPECT_EQ(movie.open(), decoder::ok) << "open again leaves it open";
    EXPECT_EQ(movie.get_width(), 320);
    EXPECT_EQ(movie.get_height(), 240);
    EXPECT_DOUBLE_EQ(movie.get_frame_rate(), 25.0);
    // 25 frames a second is 40 ms a frame, the step the seek tests multiply frame numbers by.
    EXPECT_EQ(static_cast<int>(1000 / movie.get_frame_rate()), 40);
    // 250 frames at 25 a second means a duration of 10.
    EXPECT_EQ(static_cast<unsigned>(movie.get_duration() * movie.get_frame_rate()), 250u);
    EXPECT_TRUE(movie.is_yuv420());
    EXPECT_TRUE(movie.has_audio());
    EXPECT_EQ(movie.get_channels(), 2);
    EXPECT_EQ(movie.get_sample_rate(), 44100);
    EXPECT_GT(movie.get_audio_bitrate(), 0);
    EXPECT_EQ(movie.get_video_time(), 0.0);
}

TEST(moviedecoder_test, every_frame_comes_in_order_then_the_end_of_file) {
    decoder movie(movies::counted());
    ASSERT_EQ(movie.open(), decoder::ok);
    int frames = 0;
    int result = decoder::ok;
    // get_frame_number must name the picture just read, counting from zero.
    while ((result = movie.next_video_frame()) == decoder::ok) {
        ASSERT_EQ(shown_frame(movie), frames) << "at " << movie.get_video_time();
        ASSERT_EQ(movie.get_frame_number(), static_cast<uint64_t>(frames));
        ++frames;
    }
    EXPECT_EQ(result, decoder::end_of_file);
    EXPECT_EQ(frames, 250);
    // Reading after the end keeps answering end_of_file and does not clear the last picture.
    EXPECT_EQ(movie.next_video_frame(), decoder::end_of_file);
    EXPECT_EQ(shown_frame(movie), 249) << "the last picture stays";
}

TEST(moviedecoder_test, seeks_land_on_the_frame_asked_for_not_its_key_frame) {
    decoder movie(movies::counted());
    ASSERT_EQ(movie.open(), decoder::ok);
    // Jumps go both forward and backward, and the neighbours 24, 25 and 26 come in a row, so each
    // seek must reach the exact frame whatever was read before.
    for (int frame : {137, 3, 249, 25, 24, 26, 0, 201, 100, 1, 99}) {
        // seek_video takes milliseconds: frame 137 is 137 * 40 = 5480 ms.
        ASSERT_EQ(movie.seek_video(frame * 40.0), decoder::ok) << frame;
        // Right after a seek, get_frame_number already names the frame the next read gives.
        EXPECT_EQ(movie.get_frame_number(), static_cast<uint64_t>(frame));
        ASSERT_EQ(movie.next_video_frame(), decoder::ok);
        EXPECT_EQ(shown_frame(movie), frame);
        // Frame 249 is the last. Reading on from it gives end_of_file and leaves 249 showing,
        // which is why std::min caps the expected frame.
        ASSERT_EQ(movie.next_video_frame(), frame == 249 ? decoder::end_of_file : decoder::ok);
        EXPECT_EQ(shown_frame(movie), std::min(frame + 1, 249));
    }
    EXPECT_EQ(movie.seek_video(-1), decoder::seek_failed);
    // 123 * 40 + 39 = 4959 ms lies inside frame 123's span of 4920 to 4959 ms, so that frame is
    // the one shown.
    EXPECT_EQ(movie.seek_video(123 * 40.0 + 39), decoder::ok) << "inside a frame's time";
    movie.next_video_frame();
    EXPECT_EQ(shown_frame(movie), 123);
    // set_frame_number moves by frame number instead of by time.
    EXPECT_EQ(movie.set_frame_number(7), decoder::ok);
    movie.next_video_frame();
    EXPECT_EQ(shown_frame(movie), 7);
}

TEST(moviedecoder_test, previous_frame_steps_back_one_at_a_time_to_the_first) {
    decoder movie(movies::counted());
    ASSERT_EQ(movie.open(), decoder::ok);
    // After reading frame 52, each previous_frame shows one frame less and sets the frame number
    // to match.
    ASSERT_EQ(movie.seek_video(52 * 40.0), decoder::ok);
    ASSERT_EQ(movie.next_video_frame(), decoder::ok);
    for (int frame = 51; frame >= 48; --frame) {
        ASSERT_EQ(movie.previous_frame(), decoder::ok);
        EXPECT_EQ(shown_frame(movie), frame);
        EXPECT_EQ(movie.get_frame_number(), static_cast<uint64_t>(frame));
    }
    // 40 ms is frame 1. One step back from it reaches frame 0, and a further step gives
    // end_of_file with frame 0 still shown.
    movie.seek_video(40);
    movie.next_video_frame();
    ASSERT_EQ(movie.previous_frame(), decoder::ok);
    EXPECT_EQ(shown_frame(movie), 0);
    EXPECT_EQ(movie.previous_frame(), decoder::end_of_file);
    EXPECT_EQ(shown_frame(movie), 0);
}

TEST(moviedecoder_test, planes_come_unpadded_y_then_v_then_u) {
    decoder movie(movies::counted());
    ASSERT_EQ(movie.open(), decoder::ok);
    ASSERT_EQ(movie.seek_video(17 * 40.0), decoder::ok);
    ASSERT_EQ(movie.next_video_frame(), decoder::ok);
    // 76800 Y bytes, then V and U of a quarter each, 19200 bytes apiece, 115200 bytes in all.
    const int plane = 320 * 240;
    EXPECT_EQ(movie.get_yvu_bytes(), plane * 3 / 2);
    const unsigned char* y = movie.get_yvu();
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(movie.get_y(), y);
    EXPECT_EQ(movie.get_v(), y + plane);
    EXPECT_EQ(movie.get_u(), y + plane + plane / 4);
    // Limited-range BT.601, as the encoder stored the flat colour.
    const movies::colour c = movies::counted_colour(17);
    const double luma = 16 + (65.481 * c.r + 128.553 * c.g + 24.966 * c.b) / 255;
    const double cb = 128 + (-37.797 * c.r - 74.203 * c.g + 112.0 * c.b) / 255;
    const double cr = 128 + (112.0 * c.r - 93.786 * c.g - 18.214 * c.b) / 255;
    // Samples taken at the first byte, the centre (row 120, column 160) and the last byte. 2.5
    // allows for the encoder's rounding.
    for (int i : {0, plane / 2 + 160, plane - 1})
        EXPECT_NEAR(y[i], luma, 2.5) << i;
    // The chroma planes are 160x120. Index 9600 is row 60, column 0, and 19199 is the last byte. V
    // holds Cr and U holds Cb.
    for (int i : {0, plane / 8, plane / 4 - 1}) {
        EXPECT_NEAR(movie.get_v()[i], cr, 2.5) << i;
        EXPECT_NEAR(movie.get_u()[i], cb, 2.5) << i;
    }
}

// What the libraries log while a test runs.
std::string library_log;
// Has the signature av_log_set_callback expects. FFmpeg levels grow as messages get less severe,
// so anything above AV_LOG_WARNING is dropped. vsnprintf cuts a line at 1023 characters.
void keep_library_line(void*, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_WARNING)
        return;
    char line[1024];
    std::vsnprintf(line, sizeof line, format, arguments);
    library_log += line;
}

// Motion JPEG keeps full-range YUV: its pictures come in their colours, the
// planes in limited range, and the scaler into BGRA is made once, not with a
// warning for every picture.
TEST(moviedecoder_test, full_range_pictures_convert_without_a_new_scaler_each) {
    // A 0.4 s clip at 25 a second is 10 pictures of 64x48, each byte of the colour 224.
    const std::string path = zvt_testenv::make_temp_dir("mjpeg") + "/grey.avi";
    const std::string make =
        "ffmpeg -loglevel error -y -f lavfi -i color=c=0xE0E0E0:size=64x48:rate=25 -t 0.4 -c:v mjpeg " + path;
    // Needs ffmpeg on the path. system gives 0 only when the command succeeded.
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    decoder movie(path);
    ASSERT_EQ(movie.open(), decoder::ok);
    // Centre pixel index: row 24 of 48, column 32 of 64, so 24 * 64 + 32 = 1568.
    const size_t centre = 24 * 64 + 32;
    library_log.clear();
    // The callback catches only what the decoding loop logs. The default is put back after it, so
    // other tests log as usual.
    av_log_set_callback(keep_library_line);
    int frames = 0;
    for (; frames < 10 && movie.next_video_frame() == decoder::ok; ++frames) {
        const unsigned char* bgra = movie.get_bgra();
        if (!bgra)
            break;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(bgra[centre * 4 + channel], 224, 3) << frames;
    }
    av_log_set_callback(av_log_default_callback);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(library_log.find("deprecated pixel format"), std::string::npos) << library_log;
    const unsigned char* y = movie.get_yvu();
    ASSERT_NE(y, nullptr);
    // Limited range maps 0 to 255 onto 16 to 235, so 224 becomes about 16 + 219 * 224 / 255 =
    // 208.4.
    EXPECT_NEAR(y[centre], 16 + 219 * 224 / 255.0, 3) << "limited range";
}

TEST(moviedecoder_test, sound_comes_as_the_samples_of_the_whole_play_time) {
    struct sound_case {
        std::string path;
        int rate;
        double seconds;
    };
    // Two ten-second movies at 44100 and 48000 Hz, and one two-second movie with six channels.
    for (const sound_case& c : {sound_case{movies::counted(), 44100, 10},
                                {movies::counted_48000(), 48000, 10},
                                {movies::six_channels(), 48000, 2}}) {
        decoder movie(c.path);
        ASSERT_EQ(movie.open(), decoder::ok) << c.path;
        EXPECT_EQ(movie.get_sample_rate(), c.rate);
        EXPECT_EQ(movie.get_channels(), 2) << "more than two are mixed to two: " << c.path;
        int result = decoder::ok;
        const long long bytes = drain_sound(movie, result);
        EXPECT_EQ(result, decoder::end_of_file);
        // Two channels of 16-bit samples are rate * 4 bytes a second. For example 44100 * 4 * 10 =
        // 1764000 bytes, with 1% slack.
        const double expected = c.rate * 2 * 2 * c.seconds;
        EXPECT_NEAR(bytes, expected, expected * 0.01) << c.path;
        // After the last block, audio time is within 30 ms of the play time.
        EXPECT_NEAR(movie.get_audio_time(), c.seconds, 0.03) << c.path;
        EXPECT_EQ(movie.next_audio_frame(), decoder::end_of_file);
    }
}

TEST(moviedecoder_test, the_six_channel_tone_is_heard_in_the_mix) {
    decoder movie(movies::six_channels());
    ASSERT_EQ(movie.open(), decoder::ok);
    // This movie is not YUV 4:2:0, yet a picture still comes as BGRA at the end.
    EXPECT_FALSE(movie.is_yuv420());
    int loudest = 0;
    // Scans until the audio time passes half a second, or until the sound ends first.
    while (movie.next_audio_frame() == decoder::ok && movie.get_audio_time() < 0.5) {
        const short* samples = reinterpret_cast<const short*>(movie.get_audio_buffer());
        // Signed 16-bit samples, so there are half as many samples as bytes.
        for (int i = 0; i < movie.get_audio_bytes() / 2; ++i)
            loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    }
    // A peak over 3000 shows the six-channel tone survives the mix down to two channels.
    EXPECT_GT(loudest, 3000);
    ASSERT_EQ(movie.next_video_frame(), decoder::ok);
    EXPECT_NE(movie.get_bgra(), nullptr);
}

TEST(moviedecoder_test, sound_seeks_land_on_the_sample_asked_for) {
    decoder movie(movies::counted_48000());
    ASSERT_EQ(movie.open(), decoder::ok);
    // seek_audio also takes milliseconds, and it sets the audio time exactly to the time asked
    // for.
    ASSERT_EQ(movie.seek_audio(3000), decoder::ok);
    EXPECT_DOUBLE_EQ(movie.get_audio_time(), 3.0);
    ASSERT_EQ(movie.next_audio_frame(), decoder::ok);
    // 440 Hz left: the sine starts a period at 3 s, so the first sample is
    // about 0 and the next ones rise.
    const short* samples = reinterpret_cast<const short*>(movie.get_audio_buffer());
    EXPECT_NEAR(samples[0], 0, 200);
    EXPECT_GT(samples[20], 5000);
    const double block_end = movie.get_audio_time();
    // Each block moves the time on by its stereo 16-bit samples: bytes / 4 / 48000 seconds.
    EXPECT_NEAR(block_end, 3.0 + movie.get_audio_bytes() / 4.0 / 48000, 1e-6);

    // seek_audio_forward only reads ahead, so a time behind the current one fails.
    EXPECT_EQ(movie.seek_audio_forward(1000), decoder::seek_failed) << "reading forward cannot go back";
    ASSERT_EQ(movie.seek_audio_forward(5250), decoder::ok);
    EXPECT_DOUBLE_EQ(movie.get_audio_time(), 5.25);
    // seek_audio can go back, unlike seek_audio_forward.
    ASSERT_EQ(movie.seek_audio(1000), decoder::ok);
    EXPECT_DOUBLE_EQ(movie.get_audio_time(), 1.0);
    int result = decoder::ok;
    // From 1 s to the 10 s end is 9 s, so 48000 * 4 * 9 = 1728000 bytes.
    EXPECT_NEAR(drain_sound(movie, result), 48000 * 4 * 9.0, 48000 * 4 * 0.01);
}

TEST(moviedecoder_test, a_silent_movie_has_pictures_only) {
    decoder movie(movies::silent());
    ASSERT_EQ(movie.open(), decoder::ok);
    EXPECT_FALSE(movie.has_audio());
    EXPECT_EQ(movie.get_channels(), 0);
    // Without sound, next_audio_frame answers neither ok nor end_of_file.
    EXPECT_NE(movie.next_audio_frame(), decoder::ok);
    EXPECT_NE(movie.next_audio_frame(), decoder::end_of_file);
    int frames = 0;
    while (movie.next_video_frame() == decoder::ok)
        ++frames;
    EXPECT_EQ(frames, 50);
}

TEST(moviedecoder_test, odd_sizes_give_bgra_but_no_planes) {
    decoder movie(movies::odd_sized());
    ASSERT_EQ(movie.open(), decoder::ok);
    EXPECT_EQ(movie.get_width(), 321);
    EXPECT_EQ(movie.get_height(), 241);
    ASSERT_EQ(movie.next_video_frame(), decoder::ok);
    // At 321x241 the planes are not given (null), while the BGRA picture still is.
    EXPECT_EQ(movie.get_yvu(), nullptr);
    const unsigned char* bgra = movie.get_bgra();
    ASSERT_NE(bgra, nullptr);
    // The last pixel starts at (321 * 241 - 1) * 4. Its R is above 220, its G below 30 and its
    // alpha 255.
    const unsigned char* last = bgra + (321 * 241 - 1) * 4;
    EXPECT_GT(last[2], 220);
    EXPECT_LT(last[1], 30);
    EXPECT_EQ(last[3], 255);
}

TEST(moviedecoder_test, pictures_that_change_size_come_at_the_size_of_the_open) {
    decoder movie(movies::grown());
    ASSERT_EQ(movie.open(), decoder::ok);
    ASSERT_EQ(movie.get_width(), 64);
    ASSERT_EQ(movie.get_height(), 48);
    int pictures = 0;
    // Width, height and plane size stay those of the open for every picture. From picture 10 on,
    // the last pixel turns from red to blue.
    while (movie.next_video_frame() == decoder::ok) {
        ASSERT_EQ(movie.get_width(), 64) << "picture " << pictures;
        ASSERT_EQ(movie.get_height(), 48) << "picture " << pictures;
        const unsigned char* bgra = movie.get_bgra();
        ASSERT_NE(bgra, nullptr) << "picture " << pictures;
        const unsigned char* planes = movie.get_yvu();
        ASSERT_NE(planes, nullptr) << "picture " << pictures;
        ASSERT_EQ(movie.get_yvu_bytes(), 64 * 48 * 3 / 2);
        // The last pixel: the whole picture is there at the opened size.
        const unsigned char* last = bgra + (64 * 48 - 1) * 4;
        const bool blue = pictures >= 10;
        EXPECT_NEAR(last[0], blue ? 255 : 0, 24) << "picture " << pictures;
        EXPECT_NEAR(last[2], blue ? 0 : 255, 24) << "picture " << pictures;
        ++pictures;
    }
    EXPECT_EQ(pictures, 20);
}

// MP3 may switch between mono and stereo or change its rate from one frame
// to the next: the sound keeps coming whole at the channels and rate of the
// open, and the pictures all come.
TEST(moviedecoder_test, sound_that_changes_channels_or_rate_midway_comes_as_at_the_open) {
    struct change {
        int channels, rate, next_channels, next_rate;
    };
    for (const change& c : {change{2, 44100, 1, 44100}, {1, 32000, 2, 32000}, {2, 44100, 2, 32000}}) {
        const std::string path = movies::sound_changing(c.channels, c.rate, c.next_channels, c.next_rate);
        decoder movie(path);
        ASSERT_EQ(movie.open(), decoder::ok) << path;
        ASSERT_TRUE(movie.has_audio()) << path;
        // The reported channels and rate are those at the start, before the sound changes.
        EXPECT_EQ(movie.get_channels(), c.channels) << path;
        EXPECT_EQ(movie.get_sample_rate(), c.rate) << path;
        int result = decoder::ok;
        const long long bytes = drain_sound(movie, result);
        EXPECT_EQ(result, decoder::end_of_file) << path;
        // Two seconds, and the delay and padding the encoder put into each.
        const double seconds = static_cast<double>(bytes) / (c.rate * c.channels * 2);
        EXPECT_GE(seconds, 2.0) << path;
        EXPECT_LE(seconds, 2.15) << path;
        int pictures = 0;
        // Pictures are read only after all the sound is drained, and all 50 still come.
        while (movie.next_video_frame() == decoder::ok && movie.get_bgra())
            ++pictures;
        EXPECT_EQ(pictures, 50) << path;
    }
}

TEST(moviedecoder_test, a_cut_movie_plays_to_its_cut_then_ends) {
    decoder movie(movies::cut());
    ASSERT_EQ(movie.open(), decoder::ok);
    int frames = 0;
    int result = decoder::ok;
    while ((result = movie.next_video_frame()) == decoder::ok) {
        ASSERT_EQ(shown_frame(movie), frames);
        ++frames;
    }
    EXPECT_EQ(result, decoder::end_of_file);
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 250);
    EXPECT_EQ(shown_frame(movie), frames - 1) << "the last picture stays";
    // The sound also stops early. Its last result is end_of_file or an error, never ok.
    long long bytes = drain_sound(movie, result);
    EXPECT_GT(bytes, 0);
    EXPECT_NE(result, decoder::ok);
}

TEST(moviedecoder_test, files_that_are_no_movie_are_refused) {
    for (const std::string& path : {movies::garbage(), std::string("/nonexistent/movie.mp4")}) {
        decoder movie(path);
        EXPECT_NE(movie.open(), decoder::ok) << path;
        EXPECT_FALSE(movie.is_open());
        // After a failed open every read gives not_open, get_bgra gives null and the width is 0.
        EXPECT_EQ(movie.next_video_frame(), decoder::not_open);
        EXPECT_EQ(movie.next_audio_frame(), decoder::not_open);
        EXPECT_EQ(movie.get_bgra(), nullptr);
        EXPECT_EQ(movie.get_width(), 0);
    }
}

TEST(moviedecoder_test, a_movie_in_memory_reads_and_seeks_as_its_file_does) {
    const auto bytes = std::make_shared<const std::string>(zvt_testenv::read_file(movies::counted_48000()));
    // memory_file holds the bytes through a shared pointer, and the decoder reads them in place of
    // a file.
    decoder movie(decoder::memory_file{bytes});
    ASSERT_EQ(movie.open(), decoder::ok);
    EXPECT_EQ(movie.get_width(), 320);
    EXPECT_EQ(static_cast<unsigned>(movie.get_duration() * movie.get_frame_rate()), 250u);
    for (int frame : {180, 4, 77}) {
        ASSERT_EQ(movie.seek_video(frame * 40.0), decoder::ok);
        ASSERT_EQ(movie.next_video_frame(), decoder::ok);
        EXPECT_EQ(shown_frame(movie), frame);
    }
    ASSERT_EQ(movie.seek_audio(9000), decoder::ok);
    int result = decoder::ok;
    // 9000 ms into a 10 s movie leaves one second: exactly 48000 * 2 * 2 = 192000 bytes.
    EXPECT_EQ(drain_sound(movie, result), 48000LL * 2 * 2) << "the last second of sound";

    const auto garbage = std::make_shared<const std::string>(zvt_testenv::read_file(movies::garbage()));
    decoder refused(decoder::memory_file{garbage});
    EXPECT_NE(refused.open(), decoder::ok);
    EXPECT_FALSE(refused.is_open());
}

} // namespace
