/*
 * Drives a t_unpacker against a decoder opened on test movies and checks what lands in its picture
 * and sound queues. The fixture's start opens the decoder, optionally seeks it, and hands it over.
 * wait_for polls the queues under the video lock and then the audio lock, and sound_bytes and
 * pop_picture_frame read them. The tests cover queue limits in YUV 4:2:0, BGRA pictures of a
 * silent movie, stepping back without sound, a seek during play, silence after the last sound, and
 * ending an unpacker that never had a movie.
 */
#include "core/zvt_config.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_singleton.h"
#include "media/t_unpacker.h"
#include "platform/zvt_moviedecoder.h"
#include "zvt_tempresources.h"
#include "zvt_testmovies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

namespace movies = zvt_testmovies;
using lock = std::lock_guard<std::recursive_mutex>;

class unpacker_test : public testing::Test {
protected:
    // Opens the movie and hands it to a running unpacker.
    void start(const std::string& path, bool yuv420, double seek_ms = -1, bool forward = true) {
        kit = std::make_unique<zvt_moviedecoder>(path);
        ASSERT_EQ(kit->open(), zvt_moviedecoder::ok);
        // A negative seek_ms, the default, leaves the movie at its start. Video and audio are both
        // moved so their queues begin at the same time.
        if (seek_ms >= 0) {
            ASSERT_EQ(kit->seek_video(seek_ms), zvt_moviedecoder::ok);
            ASSERT_EQ(kit->seek_audio(seek_ms), zvt_moviedecoder::ok);
        }
        // forward is passed to set_audio_enabled. The stepping-back test passes false and then
        // expects no sound and pictures counting down.
        unpacker->set_audio_enabled(forward);
        unpacker->set_kit(kit.get(), yuv420);
    }

    // Waits up to 10 s for the condition, checked under both locks.
    bool wait_for(const std::function<bool()>& condition) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            {
                // The locks are taken video first, then audio, the same order as the seek in the
                // stepping-back test. The condition runs while both queues are held.
                lock video(unpacker->get_video_lock());
                lock audio(unpacker->get_audio_lock());
                if (condition())
                    return true;
            }
            // Both locks are released before the sleep, so the unpacker can fill the queues
            // between checks.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Callers hold the audio lock, either inside wait_for or on their own.
    int sound_bytes() const {
        int sum = 0;
        for (const t_unpacked_audioframe& block : unpacker->get_audio_frames())
            sum += block.size;
        return sum;
    }

    // The frame the front picture (BGRA) codes, popping it.
    int pop_picture_frame() {
        lock video(unpacker->get_video_lock());
        const t_unpacked_videoframe& front = unpacker->get_video_frames().front();
        // This is the centre pixel of a 320 by 240 picture at 4 bytes a pixel: (120 × 320 + 160) ×
        // 4 = 154240. It only makes sense for BGRA pictures, and the queue must not be empty.
        const unsigned char* centre = front.data + (120 * 320 + 160) * 4;
        // BGRA stores blue first, so red, green and blue are bytes 2, 1 and 0.
        const int frame = movies::frame_of_colour(centre[2], centre[1], centre[0]);
        unpacker->pop_video_frame();
        return frame;
    }

    zvt_tempresources resources{"unpacker"};
    Singleton<zvt_config>::scoped store;
    Singleton<zvt_heapmanager>::scoped heap;
    std::unique_ptr<zvt_moviedecoder> kit;
    // Declared last: ends before the movie it reads.
    std::unique_ptr<t_unpacker> unpacker = std::make_unique<t_unpacker>();
};

TEST_F(unpacker_test, three_pictures_and_a_quarter_second_of_sound_wait_ahead) {
    start(movies::counted(), true);
    ASSERT_TRUE(wait_for([&] { return unpacker->get_video_frames().size() == 3; }));
    // After three pictures, 50 ms more give the unpacker time to queue a fourth if it would.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lock video(unpacker->get_video_lock());
    lock audio(unpacker->get_audio_lock());
    EXPECT_EQ(unpacker->get_video_frames().size(), 3u) << "no more than three";
    // 44 × 250 = 11000 bytes. The upper bound allows up to 8192 bytes beyond that, so below 19192.
    EXPECT_GE(sound_bytes(), 44 * 250);
    EXPECT_LT(sound_bytes(), 44 * 250 + 8192) << "not much more than the target";
    const double sound_time = unpacker->get_audio_frames().front().time;
    for (const t_unpacked_videoframe& picture : unpacker->get_video_frames()) {
        // 320 × 240 × 3 / 2 = 115200 bytes: a full-size Y plane plus two quarter-size chroma
        // planes.
        EXPECT_EQ(picture.size, 320 * 240 * 3 / 2) << "Y, V and U planes";
        EXPECT_GT(picture.time, sound_time) << "pictures behind the sound are dropped";
    }
}

TEST_F(unpacker_test, a_silent_movie_queues_every_picture_in_bgra) {
    // This decoder lives in the test body and is destroyed before the fixture's members, so the
    // unpacker is reset at the end of the test.
    zvt_moviedecoder silent_kit(movies::silent());
    ASSERT_EQ(silent_kit.open(), zvt_moviedecoder::ok);
    unpacker->set_kit(&silent_kit, false);
    ASSERT_TRUE(wait_for([&] { return unpacker->get_video_frames().size() == 3; }));
    {
        lock video(unpacker->get_video_lock());
        EXPECT_TRUE(unpacker->get_audio_frames().empty());
        double time = 0;
        for (const t_unpacked_videoframe& picture : unpacker->get_video_frames()) {
            EXPECT_EQ(picture.size, 320 * 240 * 4);
            EXPECT_NEAR(picture.time, time, 1e-6) << "frames 0, 1, 2";
            // Pictures are expected 0.04 s apart.
            time += 0.04;
        }
    }
    // Ends before the movie it reads.
    unpacker.reset();
}

TEST_F(unpacker_test, pictures_follow_as_they_are_taken_and_step_back_without_sound) {
    // BGRA is used so pop_picture_frame can read colours. The seek to 4000 ms is frame 100 at 40
    // ms a frame, and stepping back, the first picture queued is expected to be frame 99.
    start(movies::counted(), false, 100 * 40.0, false);
    // Nine pictures, 99 down to 91, each popped as soon as it is queued.
    for (int frame = 99; frame > 90; --frame) {
        ASSERT_TRUE(wait_for([&] { return !unpacker->get_video_frames().empty(); }));
        EXPECT_EQ(pop_picture_frame(), frame);
    }
    EXPECT_TRUE(unpacker->get_audio_frames().empty()) << "no sound decoded backwards";

    unpacker->set_audio_enabled(true);
    {
        // A seek as the decoder makes it: both locks, queues cleared, movie moved.
        lock video(unpacker->get_video_lock());
        lock audio(unpacker->get_audio_lock());
        unpacker->clear_video_frames();
        unpacker->clear_audio_frames();
        // 8000 ms is frame 200 at 40 ms a frame.
        ASSERT_EQ(kit->seek_video(200 * 40.0), zvt_moviedecoder::ok);
        ASSERT_EQ(kit->seek_audio(200 * 40.0), zvt_moviedecoder::ok);
    }
    ASSERT_TRUE(wait_for([&] { return unpacker->get_video_frames().size() == 3; }));
    const int first = pop_picture_frame();
    // The first picture may be a few frames past 200. The next one must follow it by exactly one,
    // so pictures run forward once sound is enabled.
    EXPECT_GE(first, 200);
    EXPECT_LE(first, 203);
    EXPECT_EQ(pop_picture_frame(), first + 1);
}

TEST_F(unpacker_test, after_the_last_sound_exact_silence_fills_the_queue) {
    // The seek to 9900 ms is 100 ms before the 10 s mark that the test treats as the end of the
    // sound.
    start(movies::counted_48000(), false, 9900);
    // 48 × 250 = 12000 bytes is the queue size expected for this movie.
    const int target = 48 * 250;
    long long silent_bytes = 0;
    int rounds = 0;
    // rounds++ is compared before it is incremented, so the loop runs at most 200 rounds. It stops
    // once 48000 bytes of silence have been seen.
    while (silent_bytes < 4 * target && rounds++ < 200) {
        ASSERT_TRUE(wait_for([&] { return sound_bytes() >= target; }));
        lock audio(unpacker->get_audio_lock());
        EXPECT_EQ(sound_bytes() % 4, 0);
        const t_unpacked_audioframe& front = unpacker->get_audio_frames().front();
        bool zero = true;
        for (int i = 0; i < front.size; ++i)
            zero = zero && front.data[i] == 0;
        // A block counts as silence only if every byte is zero and it starts no earlier than 1 ms
        // before 10 s.
        if (zero && front.time >= 10.0 - 1e-3) {
            silent_bytes += front.size;
            EXPECT_EQ(sound_bytes(), target) << "silence tops up to the target exactly";
        }
        // Popping the front lets the unpacker top the queue up again before the next round.
        unpacker->pop_audio_frame();
    }
    EXPECT_GE(silent_bytes, 4 * target);
}

TEST_F(unpacker_test, an_unpacker_without_a_movie_ends_when_asked) {
    const auto begin = std::chrono::steady_clock::now();
    // set_kit was never called. Delete followed by Wait must return within 500 ms and leave the
    // picture queue empty.
    unpacker->Delete();
    unpacker->Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(500));
    EXPECT_TRUE(unpacker->get_video_frames().empty());
}

} // namespace
