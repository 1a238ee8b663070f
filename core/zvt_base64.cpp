#include "core/zvt_base64.h"

#include <array>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned stored_line_length = 72;
constexpr int not_in_alphabet = -1;

constexpr std::array<int, 256> make_positions() {
    std::array<int, 256> positions{};
    for (int& p : positions)
        p = not_in_alphabet;
    for (int i = 0; i < 64; ++i)
        positions[static_cast<unsigned char>(alphabet[i])] = i;
    return positions;
}

constexpr std::array<int, 256> positions = make_positions();

int position_of(char c) {
    return positions[static_cast<unsigned char>(c)];
}

// Writes the four characters at out: a mask's data runs to hundreds of MiB,
// so no character is appended alone.
void write_group(char* out, const unsigned char* group, unsigned count) {
    const unsigned b0 = group[0];
    const unsigned b1 = count > 1 ? group[1] : 0;
    const unsigned b2 = count > 2 ? group[2] : 0;
    out[0] = alphabet[b0 >> 2];
    out[1] = alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
    out[2] = count > 1 ? alphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
    out[3] = count > 2 ? alphabet[b2 & 0x3F] : '=';
}

// Reads the character at index i of the text as an alphabet position; false
// when the text ends there or the character is "=" or outside the alphabet,
// any of which ends decoding.
bool read_position(const std::string& text, std::size_t i, int& position) {
    if (i >= text.size())
        return false;
    position = position_of(text[i]);
    return position != not_in_alphabet;
}

// Decodes the group starting at index i into out, moving filled on; false
// when decoding ends inside it.
bool decode_group(const std::string& text, std::size_t i, char* out, std::size_t& filled) {
    int a = 0, b = 0, c = 0, d = 0;
    if (!read_position(text, i, a) || !read_position(text, i + 1, b))
        return false;
    out[filled++] = static_cast<char>((a << 2) | (b >> 4));
    if (!read_position(text, i + 2, c))
        return false;
    out[filled++] = static_cast<char>(((b << 4) | (c >> 2)) & 0xFF);
    if (!read_position(text, i + 3, d))
        return false;
    out[filled++] = static_cast<char>(((c << 6) | d) & 0xFF);
    return true;
}

// line_length 0 writes one line.
std::string encode(const unsigned char* bytes, unsigned length, unsigned line_length) {
    const std::size_t groups = (std::size_t(length) + 2) / 3;
    const std::size_t breaks = line_length ? groups * 4 / line_length : 0;
    std::string out(groups * 4 + breaks * 2, '\0');
    char* at = &out[0];
    std::size_t written = 0;
    for (unsigned i = 0; i < length; i += 3) {
        write_group(at, bytes + i, length - i < 3 ? length - i : 3);
        at += 4;
        written += 4;
        if (line_length != 0 && written % line_length == 0) {
            at[0] = '\r';
            at[1] = '\n';
            at += 2;
        }
    }
    return out;
}

} // namespace

std::string base64_encode(const unsigned char* bytes, unsigned length) {
    return encode(bytes, length, stored_line_length);
}

std::string base64_encode_line(const unsigned char* bytes, unsigned length) {
    return encode(bytes, length, 0);
}

std::string base64_decode(const std::string& text) {
    std::string out((text.size() + 3) / 4 * 3, '\0');
    std::size_t filled = 0;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        if (!decode_group(text, i, &out[0], filled))
            break;
    }
    out.resize(filled);
    return out;
}
