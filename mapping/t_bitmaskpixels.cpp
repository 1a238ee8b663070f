#include "mapping/t_bitmaskpixels.h"

#include "core/zvt_base64.h"
#include "core/zvt_range.h"

#include <lzf.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr int bytes_per_pixel = 4;

bool is_white_space(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The stored text may have been wrapped by an editor; the decoder skips no
// white space itself. What the program wrote has none, and is decoded
// without a copy.
std::string decoded(const std::string& text) {
    if (std::none_of(text.begin(), text.end(), is_white_space))
        return base64_decode(text);
    std::string unwrapped = text;
    unwrapped.erase(std::remove_if(unwrapped.begin(), unwrapped.end(), is_white_space), unwrapped.end());
    return base64_decode(unwrapped);
}

// A missing side is 0; one that is not an integer is refused.
bool read_side(const TiXmlElement& element, const char* name, int& side) {
    side = 0;
    return element.QueryIntAttribute(name, &side) != TIXML_WRONG_TYPE;
}

} // namespace

void t_bitmaskpixels::resize(int new_width, int new_height) {
    width = std::max(new_width, 0);
    height = std::max(new_height, 0);
    bytes.clear();
    bytes.shrink_to_fit();
    if (width > 0 && height > 0)
        bytes.assign(std::size_t(width) * std::size_t(height) * bytes_per_pixel, 255);
}

void t_bitmaskpixels::clear() {
    std::fill(bytes.begin(), bytes.end(), 255);
}

bool t_bitmaskpixels::is_white() const {
    return !bytes.empty() &&
           std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 255; });
}

t_bitmaskpixels::t_rows t_bitmaskpixels::dab(float u, float v, const t_brush& brush) {
    const int size = brush.pen_size;
    if (bytes.empty() || size <= 0)
        return {};
    const int x0 = int(double(u * float(width)) - size / 2.0);
    const int y0 = int(double(v * float(height)) - size / 2.0);
    for (int j = 0; j < size; ++j) {
        const int x = x0 + j;
        if (x < 0 || x >= width)
            continue;
        for (int k = 0; k < size; ++k) {
            const int y = y0 + k;
            if (y >= 0 && y < height)
                brush_pixel(&bytes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * bytes_per_pixel],
                            j, k, brush);
        }
    }
    t_rows rows{std::max(y0, 0), std::min(y0 + size, height)};
    return rows.first_row < rows.end_row ? rows : t_rows{};
}

// (j, k) is the pixel's place in the dab's square; the disc's strength falls
// from the centre to the inscribed circle along half a sine wave.
void t_bitmaskpixels::brush_pixel(unsigned char* pixel, int j, int k, const t_brush& brush) const {
    const double c = (brush.pen_size - 1) / 2.0;
    const int old = pixel[0];
    int painted = old;
    if (brush.brush_mode == 1) {
        if (k == int(c) || j == int(c))
            painted = 0;
    } else {
        const double d = CLAMP(std::sqrt((c - j) * (c - j) + (c - k) * (c - k)), 0.0, c);
        const float t = brush.pen_size == 1 ? 0.0f : float(d / c);
        const float b = 0.5f * sinf(t * 3.1415927f - 1.5707964f) + 0.5f;
        const double g = std::pow(double(b), brush.sharpness * 0.1);
        const double kept = CLAMP(g, 1.0 - brush.pen_weight * 0.01, 1.0);
        painted = int(old * kept + (1.0 - kept) * brush.brightness);
    }
    pixel[0] = pixel[1] = pixel[2] = static_cast<unsigned char>(CLAMP(painted, 0, 255));
}

// Made in place and with the packed bytes let go before their text is
// stored: a large mask's data is hundreds of MiB.
void t_bitmaskpixels::save_xml(TiXmlNode* parent) const {
    TiXmlElement* element = parent->InsertEndChild(TiXmlElement("Bitmask"))->ToElement();
    element->SetAttribute("width", width);
    element->SetAttribute("height", height);
    std::string data;
    {
        std::vector<unsigned char> packed(compressed_room(bytes.size()));
        const unsigned packed_size = bytes.empty() ? 0
                                                   : lzf_compress(bytes.data(), unsigned(bytes.size()),
                                                                  packed.data(), unsigned(packed.size()));
        data = base64_encode_line(packed.data(), packed_size);
    }
    element->SetAttribute(std::string("data"), data);
}

std::string t_bitmaskpixels::load_xml(const TiXmlElement* element, int max_side) {
    const TiXmlElement* mask = element->FirstChildElement("Bitmask");
    if (!mask)
        return {};
    int w = 0, h = 0;
    const int longest = std::min(max_side, largest_side);
    if (!read_side(*mask, "width", w) || !read_side(*mask, "height", h) || w < 0 || h < 0 || w > longest ||
        h > longest)
        return "the size " + std::to_string(w) + " x " + std::to_string(h) +
               " is not one a mask can have (sides up to " + std::to_string(longest) + ")";
    resize(w, h);
    const std::string* data = mask->Attribute(std::string("data"));
    return read_data(data ? *data : std::string());
}

// The pixels are unpacked in place (data that would go on past them gives
// 0), and made white again when they do not fit exactly.
std::string t_bitmaskpixels::read_data(const std::string& text) {
    const std::string packed = decoded(text);
    const std::size_t size = bytes.size();
    const unsigned length =
        packed.empty() || bytes.empty()
            ? 0
            : lzf_decompress(packed.data(), unsigned(packed.size()), bytes.data(), unsigned(bytes.size()));
    if (length == size && packed.empty() == (size == 0))
        return {};
    clear();
    return "the data does not hold the mask's pixels";
}
