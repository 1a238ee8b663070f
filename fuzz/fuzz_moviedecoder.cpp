// Movie files from outside, read through the movie decoder from memory: any
// bytes open or are refused; what opens gives pictures of the size stated at
// the open in both layouts (also when the stream's pictures change size),
// sound in whole two-channel-at-most sample frames, times that are numbers,
// and seeks and steps back that answer with a code.
#include "zvt_fuzzmovie.h"

#include <cmath>
#include <string>

namespace {

constexpr int max_pictures = 12;
constexpr int max_sound_blocks = 12;
// Pictures larger than this are left undecoded: the fuzzer's memory limit,
// not the program's.
constexpr long long max_plane = 4096LL * 4096;

void check_pictures(zvt_moviedecoder& kit) {
    const int width = kit.get_width(), height = kit.get_height();
    zvt_fuzz::require(width >= 0 && height >= 0, "picture sides are not negative");
    if (static_cast<long long>(width) * height > max_plane)
        return;
    for (int i = 0; i < max_pictures; ++i) {
        const int result = kit.next_video_frame();
        zvt_fuzz::require(zvt_fuzz::is_movie_code(result), "picture results are result codes",
                          std::to_string(result));
        if (result != zvt_moviedecoder::ok)
            break;
        zvt_fuzz::require(std::isfinite(kit.get_video_time()), "picture times are numbers");
        zvt_fuzz::require(kit.get_width() == width && kit.get_height() == height,
                          "pictures keep the size of the open");
        const unsigned char* bgra = kit.get_bgra();
        if (bgra && width > 0 && height > 0) {
            volatile unsigned char last = bgra[static_cast<size_t>(width) * height * 4 - 1];
            (void)last;
        }
        const unsigned char* planes = kit.get_yvu();
        zvt_fuzz::require(!planes || (width % 2 == 0 && height % 2 == 0), "planes only for even sides");
        if (planes) {
            zvt_fuzz::require(kit.get_yvu_bytes() == width * height + 2 * (width * height / 4),
                              "three unpadded planes");
            volatile unsigned char last = planes[kit.get_yvu_bytes() - 1];
            (void)last;
        }
    }
    const int back = kit.previous_frame();
    zvt_fuzz::require(zvt_fuzz::is_movie_code(back), "a step back answers with a code");
    const int seek = kit.seek_video(kit.get_duration() * 500.0);
    zvt_fuzz::require(zvt_fuzz::is_movie_code(seek), "a seek answers with a code");
}

void check_sound(zvt_moviedecoder& kit) {
    const int channels = kit.get_channels();
    zvt_fuzz::require(channels >= 0 && channels <= 2, "at most two channels", std::to_string(channels));
    for (int i = 0; i < max_sound_blocks; ++i) {
        const int result = kit.next_audio_frame();
        zvt_fuzz::require(zvt_fuzz::is_movie_code(result), "sound results are result codes",
                          std::to_string(result));
        if (result != zvt_moviedecoder::ok)
            break;
        zvt_fuzz::require(channels > 0 && kit.get_audio_bytes() % (2 * channels) == 0,
                          "sound in whole 16-bit sample frames", std::to_string(kit.get_audio_bytes()));
        zvt_fuzz::require(std::isfinite(kit.get_audio_time()), "sound times are numbers");
    }
    const int seek = kit.seek_audio(0);
    zvt_fuzz::require(zvt_fuzz::is_movie_code(seek), "a sound seek answers with a code");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zvt_moviedecoder kit(zvt_fuzz::movie_in_memory(data, size));
    if (!zvt_fuzz::open_movie(kit))
        return 0;
    check_pictures(kit);
    if (kit.has_audio())
        check_sound(kit);
    kit.close();
    return 0;
}
