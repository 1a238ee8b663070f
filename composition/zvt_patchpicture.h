#pragma once
// A patch's snapshot picture as set documents keep it: the "data" text of
// its "PreviewPic" element, a JPEG in base64 with a line break every 72
// characters. The JPEG is made from the texture's red-green-blue bytes as if
// they were blue-green-red, so the stored picture has red and blue
// exchanged; decoding hands the bytes back the same way, which exchanges
// them again. Files written by every earlier version rely on both.

#include <optional>
#include <string>
#include <vector>

class zvt_patchpicture {
public:
    // Rows bottom first, three bytes a pixel, no padding between rows.
    struct t_pixels {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgb;
    };

    // The "data" text of width x height red-green-blue triples (rows bottom
    // first, no padding); empty when the picture cannot be made.
    static std::string encode(const unsigned char* rgb, int width, int height);
    // The picture of a "data" text, whatever its kind and depth, as 24-bit
    // rows cut to at most max_width x max_height. Blanks, tabs and line
    // breaks between the base64 pieces are skipped. Nothing when the bytes
    // are no picture or claim more than 4096 pixels on a side.
    static std::optional<t_pixels> decode(const std::string& data, int max_width, int max_height);
    // The base64 pieces of the text, decoded and joined.
    static std::string decode_base64_pieces(const std::string& data);
};
