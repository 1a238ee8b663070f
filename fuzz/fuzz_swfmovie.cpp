// SWF movies: any bytes either give no movie and a reason, or a movie whose
// stage lies within the limits, whose version is not 0, which keeps no more
// frames than a header can state, whose background colours are RGB values,
// and which reads the same from a file as from memory.
#include "zvt_fuzzsupport.h"

#include "platform/zvt_swfinstance.h"
#include "platform/zvt_swfmovie.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = zvt_fuzz::text_of(data, size);
    const auto movie = zvt_swfmovie::parse(bytes);
    const std::string path = zvt_fuzz::scratch("input.swf");
    zvt_fuzz::write_file(path, bytes);
    const zvt_swfmovie::info from_file = zvt_swfmovie::get_movie_info(path);
    if (!movie) {
        zvt_fuzz::require(from_file.version == 0, "bytes that give no movie give no movie from a file");
        std::string why;
        zvt_swfmovie::parse(bytes, &why);
        zvt_fuzz::require(!why.empty(), "a refused movie says why");
        return 0;
    }
    const zvt_swfmovie::info& info = movie->get_info();
    zvt_fuzz::require(info.version > 0, "a movie has a version");
    zvt_fuzz::require(info.width > 0 && info.width <= zvt_swfmovie::max_stage_side && info.height > 0 &&
                          info.height <= zvt_swfmovie::max_stage_side,
                      "the stage lies within the limits",
                      std::to_string(info.width) + " x " + std::to_string(info.height));
    zvt_fuzz::require(info.frames_per_second >= 0.0f && info.frames_per_second < 256.0f &&
                          info.frame_count >= 0 && info.frame_count <= 0xffff,
                      "rate and frame count are 16-bit fields");
    zvt_fuzz::require(from_file.version == info.version && from_file.width == info.width &&
                          from_file.height == info.height && from_file.frame_count == info.frame_count,
                      "a file reads as its bytes do");
    zvt_fuzz::require(movie->get_shown_frames() <= static_cast<int>(zvt_swfmovie::max_shown_frames),
                      "no more frames kept than a header can state");
    for (int frame : {-1, 0, movie->get_shown_frames() - 1, movie->get_shown_frames(), 1 << 20})
        zvt_fuzz::require(movie->background_at(frame) <= 0xffffff, "backgrounds are RGB");
    zvt_swfinstance instance(movie);
    instance.advance(1e9f);
    zvt_fuzz::require(instance.get_current_frame() >= 0 &&
                          instance.get_current_frame() < std::max(info.frame_count, 1),
                      "the instance stays on the movie's frames");
    return 0;
}
