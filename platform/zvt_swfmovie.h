#pragma once
// A SWF movie read from its file: the header (FWS plain, CWS through zlib,
// ZWS through LZMA), the stage size from the twips rectangle, the 8.8 frame
// rate and the frame count, and from the tag list the background colour in
// effect at each frame. That is what the SWF media draws; shapes, sprites
// and ActionScript are not interpreted. Every read is bounded by the bytes
// the file holds, and a packed movie is unpacked as far as it is read; a
// file that is truncated, mislabelled, fails to inflate, claims an empty or
// oversized stage or shows more frames than a header can state yields no
// movie.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class zvt_swfmovie {
public:
    struct info {
        // 0 when the file is no readable SWF movie.
        int version = 0;
        int width = 0;
        int height = 0;
        float frames_per_second = 0.0f;
        int frame_count = 0;
    };

    // Stage sides beyond this many pixels are refused.
    static constexpr int max_stage_side = 8192;
    // The uncompressed movie may not claim more bytes than this.
    static constexpr uint32_t max_movie_bytes = 256u << 20;

    // ShowFrame tags kept: the most frames a header can state.
    static constexpr size_t max_shown_frames = 0xffff;

    // Null when the file is no readable SWF movie or no regular file
    // (zvt_regularfile: a pipe is not opened), with the reason in why when
    // asked for.
    static std::shared_ptr<const zvt_swfmovie> load(const std::string& path, std::string* why = nullptr);
    static std::shared_ptr<const zvt_swfmovie> parse(const std::string& bytes, std::string* why = nullptr);
    // Version 0 when the file is no readable SWF movie.
    static info get_movie_info(const std::string& path);

    const info& get_info() const { return header; }
    // The background colour (0xRRGGBB) the tags set up to and including frame
    // n, the last frame's for n past the tags; black before any is set.
    uint32_t background_at(int frame) const;
    // ShowFrame tags met before the End tag (or the end of the data).
    int get_shown_frames() const { return static_cast<int>(frame_backgrounds.size()); }

    // The movie's bytes after the file header, as the reader reads them.
    class body_stream;

private:
    zvt_swfmovie() = default;
    static std::shared_ptr<const zvt_swfmovie> refuse(std::string* why, const std::string& reason);
    // False when the body is refused; why then holds the reason, when it is
    // more than damage.
    bool read_body(body_stream& body, std::string& why);
    bool read_tags(body_stream& body, std::string& why);

    info header;
    std::vector<uint32_t> frame_backgrounds;
    uint32_t last_background = 0;
};
