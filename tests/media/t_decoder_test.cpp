#include "media/t_decoder.h"

#include "media/zvt_syncmaster.h"
#include "media/zvt_audiomanager.h"
#include "media/zvt_audiooutput.h"
#include "platform/zvt_moviedecoder.h"
#include "zvt_audiohome.h"
#include "zvt_jackserver.h"
#include "zvt_recordedinput.h"
#include "zvt_mediatest.h"
#include "zvt_testmovies.h"

#include <atomic>
#include <chrono>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

namespace movies = zvt_testmovies;
using clock_type = std::chrono::steady_clock;

// A clip as the decoder sees it: the test sets the media time, a jump and
// the start channel; the decoder's thread reads them.
class scripted_clip : public zvt_syncmaster {
public:
    double get_audio_gain() override { return 1.0; }
    void get_audio_sync(double& media, double& jump) override {
        media = media_ms;
        jump = jump_ms.exchange(-1.0);
    }
    int getAudioStartChannel() override { return channel; }

    std::atomic<double> media_ms{0.0};
    std::atomic<double> jump_ms{-1.0};
    std::atomic<int> channel{0};
};

// Counts what reaches each output channel, as a stream of the given rate.
class counting_output : public zvt_audiooutput {
public:
    explicit counting_output(double rate) : rate(rate) {}
    int get_channel_count() const override { return 4; }
    double get_samplerate() const override { return rate; }
    void push_samples(zvt_audioemitter*, const short* samples, unsigned long count, int channel,
                      double) override {
        std::lock_guard<std::mutex> hold(lock);
        received[channel] += static_cast<long>(count);
        for (unsigned long i = 0; i < count; ++i)
            audible[channel] += samples[i] != 0;
    }
    void signoff(zvt_audioemitter*) override { ++signoffs; }

    long samples_on(int channel) {
        std::lock_guard<std::mutex> hold(lock);
        return received[channel];
    }
    long audible_on(int channel) {
        std::lock_guard<std::mutex> hold(lock);
        return audible[channel];
    }

    double rate;
    std::mutex lock;
    std::map<int, long> received;
    std::map<int, long> audible;
    std::atomic<int> signoffs{0};
};

int thread_count() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

class decoder_test : public zvt_mediatest {
protected:
    std::unique_ptr<t_decoder> make(const std::string& path, zvt_audiooutput* output) {
        auto decoder = std::make_unique<t_decoder>(std::make_unique<zvt_moviedecoder>(path), false, output);
        decoder->start();
        return decoder;
    }

    // The frame the texture shows at its centre; -1 for none.
    static int shown_frame(GLuint texture) {
        const zvt_rgba centre = texel(texture, 160, 120);
        return movies::frame_of_colour(centre.r, centre.g, centre.b);
    }

    // Texture requests every 10 ms until the shown frame satisfies done.
    static int request_until(t_decoder& decoder, const std::function<bool(int)>& done, int bound_ms = 3000) {
        const auto until = clock_type::now() + std::chrono::milliseconds(bound_ms);
        int frame = -1;
        while (clock_type::now() < until) {
            const GLuint texture = decoder.request_texture();
            frame = texture == zvt_texturepool::black_texture() ? -1 : shown_frame(texture);
            if (done(frame))
                return frame;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return frame;
    }

    // Plays for the time at speed 1, the clip's media time following the
    // clock from start_ms; a texture request every 40 ms. The clip ends at
    // the time the clock has run, which a sleep on a busy machine may take
    // past the time asked.
    static void play(t_decoder& decoder, scripted_clip& clip, double start_ms, int ms) {
        const auto begin = clock_type::now();
        for (;;) {
            const double elapsed =
                std::chrono::duration<double, std::milli>(clock_type::now() - begin).count();
            clip.media_ms = start_ms + elapsed;
            if (elapsed >= ms)
                break;
            decoder.request_texture();
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }

    counting_output output{44100};
    scripted_clip clip;
};

TEST_F(decoder_test, black_until_a_picture_then_the_frame_sought) {
    auto decoder = make(movies::counted(), &output);
    EXPECT_EQ(decoder->request_texture(), zvt_texturepool::black_texture()) << "no clip yet, no picture";
    decoder->request_seek(-40);
    EXPECT_EQ(decoder->get_frame_number(), 0u) << "a negative time is refused";

    decoder->set_clip(&clip);
    for (int frame : {120, 30, 200, 75}) {
        clip.media_ms = frame * 40.0;
        decoder->request_seek(frame * 40);
        // Where the seek goes, or a picture of it if one was shown already.
        const uint64_t position = decoder->get_frame_number();
        EXPECT_GE(position, static_cast<uint64_t>(frame));
        EXPECT_LE(position, static_cast<uint64_t>(frame + 3));
        // Pictures not ahead of the sound read so far (a few hundredths of a
        // second) are dropped, so the first one shown is at most three on.
        const int shown = request_until(*decoder, [frame](int f) { return f >= frame && f <= frame + 3; });
        EXPECT_GE(shown, frame);
        EXPECT_LE(shown, frame + 3);
    }
}

TEST_F(decoder_test, a_burst_of_seeks_returns_at_once_and_the_last_one_is_shown) {
    auto decoder = make(movies::counted(), &output);
    decoder->set_clip(&clip);
    ASSERT_GE(request_until(*decoder, [](int f) { return f >= 0; }), 0);
    // As in a paint that took a thousand "Position" messages: each seek in
    // the movie costs milliseconds and waits for the unpacker's pass, so the
    // burst could only return this soon if none was made here.
    const int last = 180;
    const auto begin = clock_type::now();
    for (int i = 0; i < 1000; ++i) {
        clip.media_ms = (i % 200) * 40.0;
        decoder->request_seek((i % 200) * 40);
    }
    clip.media_ms = last * 40.0;
    decoder->request_seek(last * 40);
    const uint64_t position = decoder->get_frame_number();
    decoder->request_texture();
    const double burst_ms = std::chrono::duration<double, std::milli>(clock_type::now() - begin).count();
    EXPECT_LT(burst_ms, 200.0) << "1,001 requests and a texture request, nothing waited for the movie";
    EXPECT_GE(position, static_cast<uint64_t>(last)) << "where the last seek goes";
    EXPECT_LE(position, static_cast<uint64_t>(last + 3));

    const int shown = request_until(*decoder, [](int f) { return f >= last && f <= last + 3; });
    EXPECT_GE(shown, last);
    EXPECT_LE(shown, last + 3);
}

TEST_F(decoder_test, the_sound_emitted_follows_the_played_time_at_the_output_rate) {
    for (const std::string& path : {movies::counted(), movies::counted_48000()}) {
        counting_output out(44100);
        scripted_clip player;
        auto decoder = make(path, &out);
        decoder->set_clip(&player);
        player.jump_ms = 2000.0;
        player.media_ms = 2000.0;
        play(*decoder, player, 2000.0, 1500);
        const double played_s = (player.media_ms - 2000.0) / 1000.0;
        for (int channel : {0, 1}) {
            const double seconds = out.samples_on(channel) / 44100.0;
            EXPECT_NEAR(seconds, played_s, 0.12) << path << " channel " << channel;
        }
        EXPECT_EQ(out.samples_on(2), 0) << "stereo on channels 0 and 1";
        EXPECT_EQ(out.signoffs, 0);
        decoder.reset();
        EXPECT_EQ(out.signoffs, 1) << "signed off once when stopped";
    }
}

TEST_F(decoder_test, a_new_start_channel_signs_off_once_and_moves_the_sound) {
    auto decoder = make(movies::counted(), &output);
    decoder->set_clip(&clip);
    clip.channel = 2;
    play(*decoder, clip, 0.0, 400);
    EXPECT_EQ(output.signoffs, 0) << "the first block never signs off";
    const long before = output.samples_on(0);
    clip.channel = 0;
    play(*decoder, clip, 400.0, 400);
    EXPECT_EQ(output.signoffs, 1);
    EXPECT_GT(output.samples_on(0), before + 44100 / 10);
}

TEST_F(decoder_test, backwards_each_request_shows_an_earlier_picture) {
    auto decoder = make(movies::counted(), &output);
    decoder->set_clip(&clip);
    clip.media_ms = 100 * 40.0;
    decoder->request_seek(100 * 40);
    decoder->set_speed(-2);
    std::vector<int> frames;
    int last = request_until(*decoder, [](int f) { return f >= 0 && f <= 100; });
    for (int i = 0; i < 8; ++i) {
        last = request_until(*decoder, [last](int f) { return f >= 0 && f < last; });
        frames.push_back(last);
    }
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], frames[i - 1] - 1);
    EXPECT_LT(frames.back(), 100);
    EXPECT_EQ(output.samples_on(0), 0) << "no sound backwards";
}

// A clip that stands (its "stop" mode, a paused playlist) sets speed 0 and
// keeps its time: the picture holds however often it is asked for, and
// speed 1 goes on from it. Pictures dropped at speed 0 played the movie on,
// twice as fast, and left it ahead of the clip when it went on.
TEST_F(decoder_test, at_speed_0_the_picture_holds_and_speed_1_goes_on_from_it) {
    for (const std::string& path : {movies::counted(), movies::counted_in("mov")}) {
        counting_output out(44100);
        scripted_clip player;
        auto decoder = make(path, &out);
        decoder->set_clip(&player);
        play(*decoder, player, 0.0, 800);
        decoder->set_speed(0);
        // A request the thread took before the speed changed may still
        // show the picture after.
        request_until(
            *decoder, [](int) { return false; }, 100);
        const int held = request_until(*decoder, [](int f) { return f >= 0; });
        const int later = request_until(
            *decoder, [held](int f) { return f != held; }, 1000);
        EXPECT_EQ(later, held) << path << ": 100 requests at speed 0";
        EXPECT_NEAR(held, player.media_ms / 40.0, 4.0) << path << ": the picture of the clip's time";

        decoder->set_speed(1);
        const double stood_ms = player.media_ms;
        const int first = request_until(*decoder, [held](int f) { return f > held; });
        EXPECT_GT(first, held) << path;
        EXPECT_LE(first, held + 4) << path << ": the next pictures";
        play(*decoder, player, stood_ms, 400);
        EXPECT_NEAR(request_until(
                        *decoder, [](int) { return false; }, 40),
                    held + 10, 4.0)
            << path;
    }
}

TEST_F(decoder_test, a_cut_movie_plays_to_its_cut_then_holds_its_last_picture_in_silence) {
    int last_frame = -1;
    {
        zvt_moviedecoder kit(movies::cut());
        ASSERT_EQ(kit.open(), zvt_moviedecoder::ok);
        while (kit.next_video_frame() == zvt_moviedecoder::ok)
            last_frame = static_cast<int>(kit.get_frame_number());
    }
    ASSERT_GT(last_frame, 20);
    auto decoder = make(movies::cut(), &output);
    decoder->set_clip(&clip);
    const double from_ms = (last_frame - 10) * 40.0;
    clip.jump_ms = from_ms;
    play(*decoder, clip, from_ms, 1000);
    const long audible = output.audible_on(0);
    EXPECT_GT(audible, 0) << "sound up to the cut";
    play(*decoder, clip, from_ms + 1000, 500);
    EXPECT_EQ(output.audible_on(0), audible) << "silence after it";
    EXPECT_GT(output.samples_on(0), 44100 * 14 / 10) << "the silence is played, not skipped";
    // Pictures the sound overtook under load are dropped, so the last one
    // shown lies near the cut; it stays.
    const int held = shown_frame(decoder->request_texture());
    EXPECT_GT(held, last_frame - 10);
    EXPECT_LE(held, last_frame);
    play(*decoder, clip, from_ms + 1500, 200);
    EXPECT_EQ(shown_frame(decoder->request_texture()), held);
}

// A seek that reads past the data of a cut file (it states the whole
// length) fails: it is reported and the movie stays where it was, instead of
// showing nothing from wherever the seek stopped. The end the file states
// (where a clip at its key-out seeks) lands on its last picture, no failure.
TEST_F(decoder_test, a_seek_the_movie_cannot_make_is_reported_and_the_picture_stays) {
    auto decoder = make(movies::cut(), &output);
    decoder->set_clip(&clip);
    clip.media_ms = 12 * 40.0;
    decoder->request_seek(12 * 40);
    const auto near_12 = [](int f) { return f >= 12 && f <= 15; };
    ASSERT_TRUE(near_12(request_until(*decoder, near_12)));
    const int errors_before = errors();
    // The clip stays where it is, as the movie should.
    decoder->request_seek(200 * 40);
    const auto until = clock_type::now() + std::chrono::seconds(15);
    while ((decoder->get_frame_number() >= 200u || errors() == errors_before) && clock_type::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(errors(), errors_before + 1) << "one report of the failed seek";
    EXPECT_TRUE(last_error().Contains("Movie seek to 8.000 s failed")) << last_error();
    EXPECT_LE(decoder->get_frame_number(), 15u) << "the movie stays where it was";
    // Reading up to where the cut file ends, and back, takes seconds on a
    // busy machine: the bound is generous. The pictures then go on from
    // there as far as the sound read ahead of them (a quarter second, which
    // a busy machine fills before the first picture is shown), but nowhere
    // near where the failed seek stopped reading (about picture 100).
    const auto near_where_it_was = [](int f) { return f >= 12 && f <= 30; };
    const int shown = request_until(*decoder, near_where_it_was, 15000);
    EXPECT_TRUE(near_where_it_was(shown)) << "picture " << shown << " shown (-1: none)";

    auto whole = make(movies::counted(), &output);
    whole->set_clip(&clip);
    clip.media_ms = 249 * 40.0;
    whole->request_seek(10000);
    request_until(
        *whole, [](int) { return false; }, 500);
    EXPECT_EQ(errors(), errors_before + 1) << "the stated end is no failure: " << last_error();
}

TEST_F(decoder_test, pictures_after_the_end_of_the_sound_follow_the_clip) {
    auto decoder = make(movies::short_sound(), &output);
    decoder->set_clip(&clip);
    play(*decoder, clip, 0.0, 2100);
    // The clip stays past the end: the last picture comes however long a
    // busy machine takes to decode it.
    EXPECT_EQ(request_until(
                  *decoder, [](int f) { return f == 49; }, 15000),
              49)
        << "the last of 2 s";
}

// A silent movie painted seldom, as a loaded machine paints: a paint shows
// one picture, so those whose time passed between two paints are dropped,
// and the picture shown is the one of the clip's time. Without that the
// movie ran at a third of its speed and its clip wrapped before its last
// second was seen. The clock is the test's: each paint publishes its time,
// which the texture the next paint takes shows.
TEST_F(decoder_test, a_silent_movie_painted_seldom_shows_the_picture_of_its_clock) {
    constexpr double movie_ms = 10000.0;
    for (int paints_per_second : {8, 12}) {
        scripted_clip player;
        auto decoder = make(movies::counted_in("mov"), nullptr);
        decoder->set_clip(&player);
        const double paint_ms = 1000.0 / paints_per_second;
        const int paints = static_cast<int>(std::ceil(movie_ms / paint_ms));
        int worst_off = 0;
        int last_before_wrap = -1;
        int last_shown = -1;
        int held_back = 0;
        auto next_paint = clock_type::now();
        for (int paint = 0; paint <= paints; ++paint) {
            std::this_thread::sleep_until(next_paint);
            next_paint += std::chrono::microseconds(static_cast<long>(paint_ms * 1000));
            // The paint publishes its clip's time, then asks for the texture.
            player.media_ms = std::min(paint * paint_ms, movie_ms - 1.0);
            const GLuint texture = decoder->request_texture();
            const int shown = texture == zvt_texturepool::black_texture() ? -1 : shown_frame(texture);
            // The picture the previous paint asked for, at its clock, or,
            // where the decoder's thread got to it only after this paint
            // published its own, at that one. A texture unchanged since the
            // paint before tells only that the thread has not run since, and
            // one more than two frames behind that it could not decode its
            // way there in time: a busy machine may hold the thread back a
            // paint now and then, under the sanitizers by a few frames.
            const bool unchanged = shown == last_shown;
            last_shown = shown;
            if (paint >= 2 && unchanged) {
                ++held_back;
            } else if (paint >= 2) {
                const int asked = static_cast<int>((paint - 1) * paint_ms / 40.0);
                const int now = static_cast<int>(std::min(paint * paint_ms, movie_ms - 1.0) / 40.0);
                const int off = shown < asked ? asked - shown : std::max(0, shown - now);
                worst_off = std::max(worst_off, off);
                held_back += off > 2;
                EXPECT_LE(shown, now + 1) << paints_per_second << " paints/s at paint " << paint << ": early";
                last_before_wrap = std::max(last_before_wrap, shown);
            }
        }
        // A movie held to a picture a paint falls behind by a frame or two
        // every paint, without bound: 168 frames by the movie's end.
        EXPECT_LE(worst_off, 12) << paints_per_second << " paints/s: frames off the clock's picture at worst";
        EXPECT_LE(held_back, paints / 10)
            << paints_per_second << " paints/s: paints the thread missed or more than two frames behind";
        // Its last second is pictures 225 to 249 (25 a second); a movie at a
        // third of its speed wraps near picture 83. The thread, held back a
        // few frames now and then, may miss the very last ones.
        EXPECT_GE(last_before_wrap, 225) << paints_per_second << " paints/s: the last second seen";
        // The clip wraps: the movie starts again with it.
        player.media_ms = 0.0;
        player.jump_ms = 0.0;
        EXPECT_LE(request_until(*decoder, [](int f) { return f >= 0 && f <= 2; }), 2) << paints_per_second;
    }
}

TEST_F(decoder_test, a_retired_decoder_ends_its_threads_and_the_media_cache_reaps_it) {
    const int before = thread_count();
    auto decoder = make(movies::counted(), &output);
    decoder->set_clip(&clip);
    play(*decoder, clip, 0.0, 200);
    EXPECT_GT(thread_count(), before);
    // Retiring waits for none of the threads; they end soon after, within
    // what a busy machine needs.
    const auto begin = clock_type::now();
    t_decoder::retire(std::move(decoder));
    EXPECT_LT(clock_type::now() - begin, std::chrono::milliseconds(500));
    EXPECT_TRUE(zvt_testenv::wait_until(
        [&] {
            cache->update();
            // Threads of earlier tests may still be ending: only none may be left over.
            return thread_count() <= before;
        },
        5000));

    // Never attached, never woken: stopping alone ends it, at the latest
    // when the media cache goes.
    t_decoder::retire(make(movies::silent(), nullptr));
    global_mediacache = nullptr;
    cache.reset();
    // The cache's own threads went with it (compression and cache loader)
    // and the retired decoder left none behind.
    EXPECT_LE(thread_count(), before - 2);
}

// The program's audio manager on a JACK server's dummy driver, paced in real
// time, its first output looped back into its first input.
class decoder_paced_test : public decoder_test {
protected:
    static void SetUpTestSuite() { jack = new zvt_jackserver; }
    static void TearDownTestSuite() {
        delete jack;
        jack = nullptr;
    }
    void SetUp() override {
        decoder_test::SetUp();
        ASSERT_TRUE(jack->running()) << "no JACK dummy server could be started";
    }

    static zvt_jackserver* jack;
    zvt_audiohome home{""};
};

zvt_jackserver* decoder_paced_test::jack = nullptr;

TEST_F(decoder_paced_test, late_paints_delay_no_sound) {
    Singleton<zvt_audiomanager>::scoped manager;
    ASSERT_EQ(manager->get_channel_count(), 2) << "JACK's system device";
    const std::string connect = "jack_connect -s " + jack->name() + " PortAudio:out_0 PortAudio:in_0";
    ASSERT_EQ(std::system(connect.c_str()), 0);
    zvt_recordedinput input(44100 * 30);
    manager->set_input_listener(&input);

    auto decoder = make(movies::counted(), nullptr);
    decoder->set_clip(&clip);
    // Eight paints a second, as a loaded machine paints: unevenly, one
    // 200 ms after the one before. The clip's time follows the stream and is
    // published at each paint only, as a clip does.
    const double begin = input.played_ms();
    double due = begin;
    for (int paint = 0; paint < 36; ++paint) {
        due += std::array<double, 3>{50.0, 200.0, 125.0}[paint % 3];
        ASSERT_TRUE(zvt_testenv::wait_until([&] { return input.played_ms() >= due; }, 20000))
            << "the stream stopped playing";
        clip.media_ms = input.played_ms() - begin;
        decoder->request_texture();
    }
    const double ended = input.played_ms();
    ASSERT_TRUE(zvt_testenv::wait_until([&] { return input.played_ms() >= ended + 800.0; }, 20000));
    manager->set_input_listener(nullptr);
    decoder.reset();

    const std::vector<short> heard = input.heard();
    EXPECT_GT(heard.size(), 44100u * 4) << "4.5 s played";
    EXPECT_LT(zvt_recordedinput::longest_gap(heard), 44100u / 50) << "no gap of 20 ms or more";
}

} // namespace
