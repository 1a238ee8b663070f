#pragma once
// A movie decoder over FFmpeg for the program's own movie path: pictures one
// at a time, forwards or backwards, as 32-bit BGRA or as unpadded planes of
// YUV 4:2:0, and the sound as interleaved signed 16-bit samples at the
// stream's rate, more than two channels mixed down to two; sound that changes
// its channels or rate midway keeps coming at those of the open. Seeks land
// on the frame or sample asked for, not on the key frame before it.
//
// Pictures and sound are read through two demuxers of the same file, so
// either side seeks and reads ahead without holding packets for the other.
//
// Result codes: ok (0), end_of_file (5), anything else a failure. One object
// serves one thread at a time; callers serialise their calls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class zvt_moviedecoder {
public:
    static constexpr int ok = 0;
    static constexpr int open_failed = 1;
    static constexpr int read_failed = 2;
    static constexpr int decode_failed = 3;
    static constexpr int seek_failed = 4;
    static constexpr int end_of_file = 5;
    static constexpr int not_open = 6;
    static constexpr int no_stream = 7;

    explicit zvt_moviedecoder(const std::string& path);
    // A movie held in memory, read as a file would be.
    struct memory_file {
        std::shared_ptr<const std::string> bytes;
    };
    explicit zvt_moviedecoder(memory_file file);
    ~zvt_moviedecoder();
    zvt_moviedecoder(const zvt_moviedecoder&) = delete;
    zvt_moviedecoder& operator=(const zvt_moviedecoder&) = delete;

    // ok when the file has a picture or a sound stream that decodes. A path
    // that names no regular file (zvt_regularfile) fails without being
    // opened. An open decoder stays open.
    int open();
    void close();
    bool is_open() const;

    // The picture size at open; 0 without a picture stream. Pictures of
    // another size later in the stream are scaled to it.
    int get_width() const;
    int get_height() const;
    // Frames per second; 0 without a picture stream.
    double get_frame_rate() const;
    // Seconds.
    double get_duration() const;
    // Pictures in the picture stream as the file states it; 0 when unknown.
    int64_t get_stated_frame_count() const;
    // FFmpeg's pixel format of the picture stream (an AVPixelFormat), -1 without one.
    int get_pixel_format() const;
    bool is_yuv420() const;

    // The next picture becomes the current one. After a seek the picture it
    // landed on comes first.
    int next_video_frame();
    // The picture one frame before the current one; end_of_file at the first.
    int previous_frame();
    // Seconds since the first picture timestamp, of the current picture.
    double get_video_time() const;
    uint64_t get_frame_number() const;
    // The next picture delivered is frame number n.
    int set_frame_number(uint64_t n);
    // The next picture delivered is the one shown at ms.
    int seek_video(double ms);

    // The current picture as width x height x 4 bytes B, G, R, A; null when
    // there is none.
    const unsigned char* get_bgra();
    // The current picture as the Y plane (width x height bytes), then the V
    // and U planes ((width x height) / 4 bytes each), without line padding;
    // null when there is none or its sides are odd.
    const unsigned char* get_yvu();
    int get_yvu_bytes() const;
    const unsigned char* get_y();
    const unsigned char* get_v();
    const unsigned char* get_u();

    bool has_audio() const;
    // 1 or 2: more channels are mixed down to two.
    int get_channels() const;
    int get_sample_rate() const;
    // Bits per second of the sound stream as the file states it; 0 when unknown.
    int64_t get_audio_bitrate() const;
    // Decodes the next block of sound into the audio buffer.
    int next_audio_frame();
    int get_audio_bytes() const;
    const unsigned char* get_audio_buffer() const;
    // Seconds since the first sound timestamp, up to which sound was delivered.
    double get_audio_time() const;
    // Reads the sound forward to ms; a failure when ms lies behind.
    int seek_audio_forward(double ms);
    // Moves the sound to ms, backwards or forwards.
    int seek_audio(double ms);

private:
    struct track;

    int land_video(double seconds);
    int decode_audio_block();
    int read_audio_to(double seconds);

    std::string path;
    std::shared_ptr<const std::string> memory;
    std::unique_ptr<track> video;
    std::unique_ptr<track> audio;
    struct pictures;
    std::unique_ptr<pictures> picture;
    struct sound;
    std::unique_ptr<sound> samples;
};
