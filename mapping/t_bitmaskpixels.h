#pragma once
// The pixels of the keystone2 bitmask without its texture: the size, the
// bytes (rows from the bottom row up, each left to right, blue, green, red
// and alpha), one dab of the brush or the crosshair pen, and the "Bitmask"
// element. No OpenGL here, so the stored element can be read and checked
// without a context.

#include <cstddef>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;

class t_bitmaskpixels {
public:
    // What the keystone2 editor's bitmap page sets before it paints.
    struct t_brush {
        // 0 the soft disc, 1 the crosshair pen.
        int brush_mode = 0;
        // Percent a dab moves the centre towards brightness.
        int pen_weight = 0;
        // Diameter of a dab in mask pixels.
        int pen_size = 0;
        // Ten times the exponent of the fall-off.
        int sharpness = 0;
        // 0..255, painted into blue, green and red.
        int brightness = 0;
    };

    // The rows a dab changed, first_row up to but not including end_row.
    struct t_rows {
        int first_row = 0;
        int end_row = 0;
    };

    // A side of 0 or below leaves no bytes at all; otherwise the mask is white.
    void resize(int new_width, int new_height);
    // Every byte 255: white and opaque.
    void clear();
    // One dab centred on (u, v), fractions 0..1 across and up the mask.
    // Alpha never changes.
    t_rows dab(float u, float v, const t_brush& brush);

    // Appends the "Bitmask" element to the parent.
    void save_xml(TiXmlNode* parent) const;
    // The longest side a mask may have, whatever a texture could hold: twice
    // the largest output window, and a 256 MB mask at most.
    static constexpr int largest_side = 8192;
    // Room for what LZF makes of bytes it cannot shrink (a literal run costs
    // one byte in 32), so the stored data is never empty.
    static constexpr std::size_t compressed_room(std::size_t byte_count) {
        return byte_count + byte_count / 16 + 64;
    }
    // The most a "Bitmask" element takes in a document: the largest mask's
    // packed bytes in Base64, and its attributes' names and numbers.
    static constexpr std::size_t largest_element_size() {
        return (compressed_room(std::size_t(largest_side) * largest_side * 4) + 2) / 3 * 4 + 256;
    }

    // Reads the "Bitmask" element inside the given one; without one nothing
    // changes. A side below 0 or above max_side or largest_side is refused
    // and the mask stays as it was; data that does not give exactly the
    // bytes of the stored size leaves a white mask of that size. The text
    // tells why; empty on success.
    std::string load_xml(const TiXmlElement* element, int max_side);

    int get_width() const { return width; }
    int get_height() const { return height; }
    // width x height x 4, 0 while a side is 0.
    int get_byte_count() const { return int(bytes.size()); }
    bool is_empty() const { return bytes.empty(); }
    // Some bytes, every one 255.
    bool is_white() const;
    unsigned char* data() { return bytes.data(); }
    const std::vector<unsigned char>& get_bytes() const { return bytes; }

private:
    void brush_pixel(unsigned char* pixel, int j, int k, const t_brush& brush) const;
    std::string read_data(const std::string& text);

    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
};
