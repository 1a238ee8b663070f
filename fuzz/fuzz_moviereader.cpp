// Movie files from outside, read frame by frame through the movie reader
// from memory: any bytes open or are refused; what opens states a frame
// count and a frame duration that are usable, delivers frames in order, at
// random and again after the end, each answer a result code, and answers
// end_of_file for frames outside the count.
#include "zvt_fuzzmovie.h"

#include "platform/zvt_moviereader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int64_t max_frames_read = 12;
// Pictures larger than this are left undecoded: the fuzzer's memory limit,
// not the program's.
constexpr long long max_frame_bytes = 4096LL * 4096 * 4;

void read_and_check(zvt_moviereader& movie, int64_t n, std::vector<unsigned char>& pixels) {
    const int result = movie.read_frame(n, pixels.data());
    zvt_fuzz::require(zvt_fuzz::is_movie_code(result), "frame reads answer with a code",
                      std::to_string(result));
    if (n < 0 || n >= movie.get_frame_count())
        zvt_fuzz::require(result == zvt_moviedecoder::end_of_file, "frames outside the count are refused",
                          std::to_string(n));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zvt_moviereader movie(zvt_fuzz::movie_in_memory(data, size));
    if (!zvt_fuzz::open_movie(movie))
        return 0;
    zvt_fuzz::require(movie.get_width() > 0 && movie.get_height() > 0, "an open movie has pictures");
    zvt_fuzz::require(movie.get_frame_count() >= 0, "the frame count is not negative");
    zvt_fuzz::require(std::isfinite(movie.get_frame_duration()) && movie.get_frame_duration() > 0,
                      "the frame duration is a positive number");
    if (static_cast<long long>(movie.get_frame_bytes()) > max_frame_bytes)
        return 0;
    std::vector<unsigned char> pixels(static_cast<size_t>(movie.get_frame_bytes()));
    const int64_t count = movie.get_frame_count();
    for (int64_t n = 0; n < std::min(count, max_frames_read); ++n)
        read_and_check(movie, n, pixels);
    for (int64_t n : {count - 1, count / 2, int64_t{0}, count, int64_t{-1}})
        read_and_check(movie, n, pixels);
    movie.close();
    return 0;
}
