/*
 * Tests zvt_moviereader, which writes the frame of a given number into a caller's buffer as ARGB
 * rows, bottom row first. read_movie pairs a reader with a buffer sized from get_frame_bytes after
 * open, so open must come before frame_shown. The movies cover three containers, a change of size,
 * a variable rate and a cut file. get_seek_count shows that reading frames in order decodes
 * forward instead of seeking for each frame.
 */
#include "platform/zvt_moviereader.h"
#include "zvt_logcapture.h"
#include "zvt_testmovies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

using reader = zvt_moviereader;
using decoder = zvt_moviedecoder;
namespace movies = zvt_testmovies;

struct read_movie {
    reader movie;
    std::vector<unsigned char> argb;

    explicit read_movie(const std::string& path) : movie(path) {}

    int open() {
        const int result = movie.open();
        // The frame size is read only after open, so the buffer has to be sized here.
        argb.assign(static_cast<size_t>(movie.get_frame_bytes()), 0);
        return result;
    }
    // The frame the centre colour of frame n codes; -2 when reading fails.
    int frame_shown(int64_t n) {
        if (movie.read_frame(n, argb.data()) != decoder::ok)
            return -2;
        const unsigned char* centre =
            argb.data() +
            (static_cast<size_t>(movie.get_height() / 2) * movie.get_width() + movie.get_width() / 2) * 4;
        // ARGB puts alpha at byte 0, so red, green and blue are bytes 1, 2 and 3.
        return movies::frame_of_colour(centre[1], centre[2], centre[3]);
    }
};

class moviereader_containers : public ::testing::TestWithParam<const char*> {};

TEST_P(moviereader_containers, frames_in_order_and_at_random_match_their_colour) {
    read_movie movie(movies::counted_in(GetParam()));
    ASSERT_EQ(movie.open(), decoder::ok);
    EXPECT_EQ(movie.movie.get_width(), 320);
    EXPECT_EQ(movie.movie.get_height(), 240);
    EXPECT_EQ(movie.movie.get_frame_count(), 250);
    EXPECT_NEAR(movie.movie.get_frame_duration(), 0.04, 1e-6);
    for (int n = 0; n < 250; ++n)
        ASSERT_EQ(movie.frame_shown(n), n) << "frame " << n;
    // 250 reads in order may cost at most one seek.
    EXPECT_LE(movie.movie.get_seek_count(), 1) << "reading in order decodes forward";

    std::vector<int> order(250);
    for (int n = 0; n < 250; ++n)
        order[static_cast<size_t>(n)] = n;
    // The fixed seed 7 gives the same order every run. The first 40 frames of it are read at
    // random.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    order.resize(40);
    for (int n : order)
        ASSERT_EQ(movie.frame_shown(n), n) << "frame " << n;
    // 250 is one past the last frame and -1 is before the first, so both reads fail.
    EXPECT_EQ(movie.frame_shown(250), -2) << "past the last frame";
    EXPECT_EQ(movie.frame_shown(-1), -2);
}

// Each TEST_P runs once per container: mov, avi and mpg.
INSTANTIATE_TEST_SUITE_P(containers, moviereader_containers, ::testing::Values("mov", "avi", "mpg"));

TEST(moviereader_test, bytes_are_alpha_red_green_blue_with_the_bottom_row_first) {
    read_movie movie(movies::top_red_bottom_blue());
    ASSERT_EQ(movie.open(), decoder::ok);
    ASSERT_EQ(movie.movie.read_frame(0, movie.argb.data()), decoder::ok);
    const int width = movie.movie.get_width(), height = movie.movie.get_height();
    struct probe {
        int row;
        int a, r, g, b;
    };
    // Row 0 comes first in memory and holds the bottom of the picture, blue. The last row holds
    // the top, red. Alpha must be exactly 255 and colours within 6.
    for (const probe& p : {probe{0, 255, 0, 0, 255}, probe{height - 1, 255, 255, 0, 0}}) {
        const unsigned char* pixel = movie.argb.data() + (static_cast<size_t>(p.row) * width + width / 2) * 4;
        EXPECT_EQ(pixel[0], p.a) << "row " << p.row;
        EXPECT_NEAR(pixel[1], p.r, 6) << "row " << p.row;
        EXPECT_NEAR(pixel[2], p.g, 6) << "row " << p.row;
        EXPECT_NEAR(pixel[3], p.b, 6) << "row " << p.row;
    }
}

TEST(moviereader_test, frames_after_a_change_of_picture_size_fill_the_frame_of_the_open) {
    read_movie movie(movies::grown());
    ASSERT_EQ(movie.open(), decoder::ok);
    ASSERT_EQ(movie.movie.get_frame_bytes(), 64 * 48 * 4);
    for (int n : {0, 9, 10, 19, 3, 15}) {
        ASSERT_EQ(movie.movie.read_frame(n, movie.argb.data()), decoder::ok) << "frame " << n;
        ASSERT_EQ(movie.movie.get_frame_bytes(), 64 * 48 * 4);
        // A, R, G, B of the top row's last pixel, the last bytes of the frame.
        const unsigned char* last = movie.argb.data() + movie.argb.size() - 4;
        const bool blue = n >= 10;
        EXPECT_EQ(last[0], 255) << "frame " << n;
        EXPECT_NEAR(last[1], blue ? 0 : 255, 24) << "frame " << n;
        EXPECT_NEAR(last[3], blue ? 255 : 0, 24) << "frame " << n;
    }
}

TEST(moviereader_test, every_frame_of_a_variable_rate_movie_holds_the_picture_shown_at_its_time) {
    read_movie movie(movies::variable_rate());
    ASSERT_EQ(movie.open(), decoder::ok);
    ASSERT_EQ(movie.movie.get_frame_count(), 250);
    const double step = movie.movie.get_frame_duration();
    for (int n = 0; n < 250; ++n) {
        // Picture 2k is shown from 80k ms, picture 2k + 1 from 80k + 30 ms.
        const double ms = n * step * 1000 + 1e-6;
        const int k = static_cast<int>(ms / 80);
        const int expected = 2 * k + (ms - 80 * k >= 30 ? 1 : 0);
        ASSERT_EQ(movie.frame_shown(n), expected) << "frame " << n << " at " << ms << " ms";
    }
    EXPECT_LE(movie.movie.get_seek_count(), 1);
    // The first read seeks back from the end. Both reads must show the same picture.
    EXPECT_EQ(movie.frame_shown(3), movie.frame_shown(3)) << "asked again after a seek back";
}

TEST(moviereader_test, a_cut_off_movie_repeats_its_last_picture_and_says_so_once) {
    zvt_logcapture log(false, wxLOG_Warning);
    read_movie movie(movies::cut());
    ASSERT_EQ(movie.open(), decoder::ok);
    const int64_t count = movie.movie.get_frame_count();
    // The frame count comes from the length the file states, not from the pictures it holds.
    ASSERT_EQ(count, 250) << "the file still states its whole length";
    int last = -1;
    for (int64_t n = 0; n < count; ++n) {
        const int shown = movie.frame_shown(n);
        ASSERT_GE(shown, 0) << "frame " << n;
        last = shown;
    }
    EXPECT_LT(last, 200) << "the cut leaves fewer pictures";
    // Every frame past the cut repeats the last picture. Frame 0 read between them shows the
    // reader can still seek back.
    for (int64_t n : {int64_t{0}, count - 1, int64_t{0}, count - 2})
        EXPECT_EQ(movie.frame_shown(n), n == 0 ? 0 : last) << "frame " << n << " after a seek";
    read_movie fresh(movies::cut());
    ASSERT_EQ(fresh.open(), decoder::ok);
    // Frames from count - 1 on lie past the cut, and the first read asks for one of them.
    EXPECT_EQ(fresh.frame_shown(count - 1), last) << "a first read past the cut";
    // Warnings naming the file are counted: one from each of the two readers.
    const auto named = std::count_if(log.lines().begin(), log.lines().end(), [](const wxString& line) {
        return line.Contains(wxString(movies::cut()));
    });
    EXPECT_EQ(named, 2) << "once per reader\n" << log.text();
}

TEST(moviereader_test, files_without_pictures_do_not_open) {
    struct failing {
        std::string path;
        int result;
    };
    // A garbage file and a missing path give open_failed. A movie with sound only gives no_stream.
    for (const failing& f :
         {failing{movies::garbage(), decoder::open_failed}, failing{movies::sound_only(), decoder::no_stream},
          failing{"/nonexistent/movie.mov", decoder::open_failed}}) {
        reader movie(f.path);
        EXPECT_EQ(movie.open(), f.result) << f.path;
        EXPECT_FALSE(movie.is_open());
        std::vector<unsigned char> bytes(16);
        EXPECT_EQ(movie.read_frame(0, bytes.data()), decoder::not_open);
    }
}

TEST(moviereader_test, a_movie_in_memory_reads_like_its_file) {
    std::ifstream file(movies::counted_in("mov"), std::ios::binary);
    auto bytes =
        std::make_shared<std::string>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    reader movie(zvt_moviedecoder::memory_file{bytes});
    ASSERT_EQ(movie.open(), decoder::ok);
    std::vector<unsigned char> argb(static_cast<size_t>(movie.get_frame_bytes()));
    ASSERT_EQ(movie.read_frame(77, argb.data()), decoder::ok);
    // Centre of 320x240 at row 120, column 160, four bytes a pixel.
    const unsigned char* centre = argb.data() + (120 * 320 + 160) * 4;
    EXPECT_EQ(movies::frame_of_colour(centre[1], centre[2], centre[3]), 77);
}

} // namespace
