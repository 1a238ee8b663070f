#pragma once
// What the movie targets share: the input as a movie file in memory, the
// movie layer's result codes, and the opening every movie goes through.

#include "zvt_fuzzsupport.h"

#include "platform/zvt_moviedecoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zvt_fuzz {

inline zvt_moviedecoder::memory_file movie_in_memory(const uint8_t* data, std::size_t size) {
    return zvt_moviedecoder::memory_file{std::make_shared<const std::string>(text_of(data, size))};
}

inline bool is_movie_code(int result) {
    return result >= zvt_moviedecoder::ok && result <= zvt_moviedecoder::no_stream;
}

// True when the movie opened; a refused one must have answered with a code
// and be left closed.
template <class t_movie> bool open_movie(t_movie& movie) {
    const int opened = movie.open();
    require(is_movie_code(opened), "opening answers with a code");
    if (opened == zvt_moviedecoder::ok)
        return true;
    require(!movie.is_open(), "a refused movie is not open");
    return false;
}

} // namespace zvt_fuzz
