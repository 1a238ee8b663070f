#pragma once
// Frames of a movie one at a time, as the cached movie media stores them:
// width x height x 4 bytes A, R, G, B, the picture's bottom row first.
//
// Frame n is the picture shown at n x frame duration, also in movies whose
// pictures do not fall on that grid. Requests at or shortly after the last
// one decode forward; others seek to the key frame at or before the time.
//
// Result codes are those of zvt_moviedecoder; reading past the last frame
// gives end_of_file. One object serves one thread at a time.

#include "platform/zvt_moviedecoder.h"

#include <cstdint>
#include <string>
#include <vector>

class zvt_moviereader {
public:
    explicit zvt_moviereader(const std::string& path);
    explicit zvt_moviereader(zvt_moviedecoder::memory_file file);

    // ok, no_stream when the file holds no pictures, or another failure.
    int open();
    void close();
    bool is_open() const;

    int get_width() const;
    int get_height() const;
    // The stream's own frame count, else its duration x frame rate.
    int64_t get_frame_count() const;
    // Seconds; the frames spread evenly over the movie's duration.
    double get_frame_duration() const;
    int get_frame_bytes() const;

    // Frame n into out (get_frame_bytes() bytes). A movie that ends early
    // repeats its last picture up to the frame count.
    int read_frame(int64_t n, unsigned char* out);
    // Seeks made since open: sequential reading needs none after the first.
    int get_seek_count() const;

private:
    int seek_to(double seconds);
    int decode_up_to(double seconds);
    void take_picture();
    void note_early_end(double seconds);

    std::string name;
    zvt_moviedecoder decoder;
    bool opened = false;
    int64_t frame_count = 0;
    double frame_duration = 0;
    int seeks = 0;
    // The picture delivered last, converted, and the one the decoder holds
    // beyond it, not yet converted.
    std::vector<unsigned char> held;
    double held_time = 0;
    bool has_held = false;
    bool has_ahead = false;
    double ahead_time = 0;
    // No picture follows the one ahead (or held).
    bool ended = false;
    // Known once decoding ran out of pictures; -1 before.
    double last_picture_time = -1;
    bool early_end_logged = false;
};
