/*
 * Builds SWF movies in memory with zvt_testswf and checks that zvt_swfmovie reads their header and
 * tags in unpacked, zlib and LZMA packing. It also checks that truncated, mislabelled, damaged and
 * oversized input is refused with a reason, and that memory stays bounded while unpacking a highly
 * compressible file. zvt_swfinstance is then driven over parsed movies to check frame advance,
 * looping and clamping, and the background it draws in a GL test context.
 */
#include "platform/zvt_swfinstance.h"
#include "platform/zvt_swfmovie.h"

#include "zvt_gltestcontext.h"
#include "zvt_testenv.h"
#include "zvt_testswf.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

namespace {

// The static makes the folder once per process, so every parameterised run writes into the same
// folder; the trailing slash lets callers append a file name.
std::string folder() {
    static const std::string made = zvt_testenv::make_temp_dir("swf") + "/";
    return made;
}

// The rate is 8.8 fixed point: 25 × 256 + 128 = 6528 reads as 25.5 frames per second, which the
// header test expects back. The stage is 550 × 400 and the background colour 0x336699.
zvt_testswf::movie described(const std::string& signature) {
    zvt_testswf::movie m;
    m.signature = signature;
    m.width = 550;
    m.height = 400;
    m.rate = 25 * 256 + 128;
    m.frames = 3;
    m.background = 0x336699;
    return m;
}

class zvt_swfheader : public testing::TestWithParam<const char*> {};

// Beyond the header, the loaded movie must report three shown frames and its background colour;
// asking for frame 7 of 3 must still give a colour.
TEST_P(zvt_swfheader, reads_stage_rate_and_frames_of_each_packing) {
    const std::string path = zvt_testswf::write(folder() + GetParam() + ".swf", described(GetParam()));
    const zvt_swfmovie::info info = zvt_swfmovie::get_movie_info(path);
    EXPECT_EQ(info.version, 10);
    EXPECT_EQ(info.width, 550);
    EXPECT_EQ(info.height, 400);
    EXPECT_FLOAT_EQ(info.frames_per_second, 25.5f);
    EXPECT_EQ(info.frame_count, 3);
    const auto movie = zvt_swfmovie::load(path);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->get_shown_frames(), 3);
    EXPECT_EQ(movie->background_at(0), 0x336699u);
    EXPECT_EQ(movie->background_at(7), 0x336699u) << "past the tags the last frame's colour holds";
}

// Every proper prefix, from 0 bytes to one short of the whole, must fail, so no length in the
// header or tags may be followed past the end of the input; the whole file must then parse.
TEST_P(zvt_swfheader, refuses_every_truncation_of_the_file) {
    const std::string whole = zvt_testswf::bytes(described(GetParam()));
    for (size_t keep = 0; keep < whole.size(); ++keep)
        EXPECT_FALSE(zvt_swfmovie::parse(whole.substr(0, keep))) << "cut to " << keep << " bytes";
    EXPECT_TRUE(zvt_swfmovie::parse(whole));
}

// 0xffff is the largest count a 16-bit header field holds and is kept; one ShowFrame more,
// 0x10000, is refused with the stated reason.
TEST_P(zvt_swfheader, keeps_no_more_frames_than_a_header_can_state) {
    zvt_testswf::movie most = described(GetParam());
    most.frames = 0xffff;
    most.shown = 0xffff;
    const auto kept = zvt_swfmovie::parse(zvt_testswf::bytes(most));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->get_shown_frames(), 0xffff);

    zvt_testswf::movie more = most;
    more.shown = 0x10000;
    std::string why;
    EXPECT_FALSE(zvt_swfmovie::parse(zvt_testswf::bytes(more), &why));
    EXPECT_EQ(why, "the movie shows more than 65535 frames");
}

// FWS is the unpacked signature, CWS the zlib-packed one and ZWS the LZMA-packed one.
INSTANTIATE_TEST_SUITE_P(packings, zvt_swfheader, testing::Values("FWS", "CWS", "ZWS"));

// 67 million ShowFrame tags, 128 MiB unpacked, from a file of about a
// megabyte: refused once the frames pass what a header can state, after
// unpacking that far only.
TEST(zvt_swfmovie, a_small_file_unpacking_to_a_huge_movie_is_refused_without_unpacking_it) {
    const std::string packed = zvt_testswf::packed_show_frames(zvt_swfmovie::max_movie_bytes / 2);
    // 8u << 20 is 8 MiB, which keeps the packed input far below the size it unpacks to.
    ASSERT_LT(packed.size(), 8u << 20);
    rusage before{};
    // ru_maxrss is a peak and only grows, so its difference across the parse is the extra peak the
    // parse caused.
    getrusage(RUSAGE_SELF, &before);
    std::string why;
    EXPECT_FALSE(zvt_swfmovie::parse(packed, &why));
    EXPECT_EQ(why, "the movie shows more than 65535 frames");
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // Kilobytes: the peak grows by less than half of the claimed movie.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024)
        << "the peak grew by " << after.ru_maxrss - before.ru_maxrss << " kB";
}

TEST(zvt_swfmovie, refuses_bad_files) {
    const std::string plain = zvt_testswf::bytes(described("FWS"));
    const std::string packed = zvt_testswf::bytes(described("CWS"));
    zvt_testswf::movie no_width = described("FWS");
    no_width.width = 0;
    zvt_testswf::movie too_high = described("CWS");
    too_high.height = zvt_swfmovie::max_stage_side + 1;
    // Byte 12 lies past the 8-byte header, inside the zlib stream, so flipping its bits damages
    // the packed data rather than the header.
    std::string damaged = packed;
    damaged[12] = static_cast<char>(damaged[12] ^ 0x55);
    // Byte 3 is the version byte after the three signature letters.
    std::string version_zero = plain;
    version_zero[3] = '\0';
    // Bytes 4 to 7 hold the little-endian file length; setting the top byte to 0x7f makes the
    // claim at least 0x7f000000 bytes.
    std::string huge_claim = packed;
    huge_claim[7] = '\x7f';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", zvt_testenv::repeated("\x13\x37 not a movie ", 20)},
        {"empty", ""},
        {"compressed data labelled plain", "FWS" + packed.substr(3)},
        {"plain data labelled compressed", "CWS" + plain.substr(3)},
        {"plain data labelled LZMA", "ZWS" + plain.substr(3)},
        {"damaged zlib stream", damaged},
        {"version 0", version_zero},
        {"zero stage width", zvt_testswf::bytes(no_width)},
        {"oversized stage", zvt_testswf::bytes(too_high)},
        {"claims more bytes than allowed", huge_claim},
    };
    // Each case must fail and must also give a non-empty reason.
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(zvt_swfmovie::parse(c.bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // A file that cannot be read yields info with version 0.
    EXPECT_EQ(zvt_swfmovie::get_movie_info(folder() + "missing.swf").version, 0);
}

// max_stage_side itself is accepted while max_stage_side + 1 is refused above, so the limit is
// inclusive.
TEST(zvt_swfmovie, the_largest_stage_is_accepted) {
    zvt_testswf::movie m = described("FWS");
    m.width = m.height = zvt_swfmovie::max_stage_side;
    const auto movie = zvt_swfmovie::parse(zvt_testswf::bytes(m));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->get_info().width, zvt_swfmovie::max_stage_side);
}

// Builds an unpacked movie with the given frame count and 8.8 fixed-point rate.
std::shared_ptr<const zvt_swfmovie> movie_of(uint16_t frames, uint16_t rate) {
    zvt_testswf::movie m = described("FWS");
    m.frames = frames;
    m.rate = rate;
    return zvt_swfmovie::parse(zvt_testswf::bytes(m));
}

// 10 × 256 is 10 frames per second over 4 frames: 0.25 s is 2.5 frames, so frame 2; 0.27 s stays
// at 2; 0.3 s reaches 3; 0.4 s is 4 frames, which wraps to 0 and sets the loop flag. restart
// clears the flag, goto_frame past the end clamps to 3, and a negative step leaves the frame where
// it is.
TEST(zvt_swfinstance, advances_by_the_rate_and_loops) {
    zvt_swfinstance instance(movie_of(4, 10 * 256));
    instance.advance(0.25f);
    EXPECT_EQ(instance.get_current_frame(), 2);
    instance.advance(0.02f);
    EXPECT_EQ(instance.get_current_frame(), 2) << "the rest of a frame is kept";
    instance.advance(0.03f);
    EXPECT_EQ(instance.get_current_frame(), 3);
    EXPECT_FALSE(instance.has_looped());
    instance.advance(0.1f);
    EXPECT_EQ(instance.get_current_frame(), 0);
    EXPECT_TRUE(instance.has_looped());
    instance.restart();
    EXPECT_FALSE(instance.has_looped());
    instance.goto_frame(9);
    EXPECT_EQ(instance.get_current_frame(), 3) << "clamped to the last frame";
    instance.advance(-3.0f);
    EXPECT_EQ(instance.get_current_frame(), 3);
}

// At 120 frames per second a day is 10,368,000 frames, and modulo 7 that is frame 6, so a large
// clock must land on the exact frame. A rate of 0 must keep the movie at frame 0 without looping.
TEST(zvt_swfinstance, a_whole_day_of_clock_and_a_rate_of_zero_are_harmless) {
    zvt_swfinstance running(movie_of(7, 120 * 256));
    running.advance(86400.0f);
    EXPECT_TRUE(running.has_looped());
    EXPECT_EQ(running.get_current_frame(), (86400 * 120) % 7);
    zvt_swfinstance still(movie_of(7, 0));
    still.advance(10.0f);
    EXPECT_EQ(still.get_current_frame(), 0);
    EXPECT_FALSE(still.has_looped());
}

class zvt_swfdisplay : public zvt_gltest {};

// The viewport is 20 × 20 from (10, 10), so (15, 15) is inside it and (5, 5) outside; 0x336699
// splits into red 0x33, green 0x66 and blue 0x99.
TEST_F(zvt_swfdisplay, fills_its_viewport_with_the_background) {
    zvt_swfinstance instance(movie_of(1, 256));
    instance.set_viewport(10, 10, 20, 20);
    instance.display();
    EXPECT_EQ(read_pixel(15, 15), (zvt_rgba{0x33, 0x66, 0x99, 255}));
    EXPECT_EQ(read_pixel(5, 5), (zvt_rgba{0, 0, 0, 255})) << "nothing outside the viewport";
    GLboolean scissor = GL_TRUE;
    glGetBooleanv(GL_SCISSOR_TEST, &scissor);
    EXPECT_EQ(scissor, GL_FALSE) << "state left as found";
}

} // namespace
