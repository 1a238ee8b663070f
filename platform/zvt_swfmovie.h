#pragma once
// A SWF movie read from its file: the header (FWS plain, CWS through zlib,
// ZWS through LZMA), the stage size from the twips rectangle, the 8.8 frame
// rate and the frame count, and from the tag list the background colour in
// effect at each frame. That is what the SWF media draws; shapes, sprites
// and ActionScript are not interpreted. Every read is bounded by the bytes
// the file holds; a file that is truncated, mislabelled, fails to inflate,
// or claims an empty or oversized stage yields no movie.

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

    // Null when the file is no readable SWF movie.
    static std::shared_ptr<const zvt_swfmovie> load(const std::string& path);
    static std::shared_ptr<const zvt_swfmovie> parse(const std::string& bytes);
    // Version 0 when the file is no readable SWF movie.
    static info get_movie_info(const std::string& path);

    const info& get_info() const { return header; }
    // The background colour (0xRRGGBB) the tags set up to and including frame
    // n, the last frame's for n past the tags; black before any is set.
    uint32_t background_at(int frame) const;
    // ShowFrame tags met before the End tag (or the end of the data).
    int get_shown_frames() const { return static_cast<int>(frame_backgrounds.size()); }

private:
    zvt_swfmovie() = default;
    bool read_body(const std::string& body);
    bool read_tags(const std::string& body, size_t offset);

    info header;
    std::vector<uint32_t> frame_backgrounds;
    uint32_t last_background = 0;
};
